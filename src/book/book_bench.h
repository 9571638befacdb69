// What the bench keeps with a load: its recipe, its chronograph strings and its groups,
// and the bounds of what each may hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight/drag_function.h"
#include "flight/powder_temperature.h"
#include "flight/truing.h"

namespace quorvan {

// A load's recipe. Its texts are code page 437 bytes, as the book keeps every text; a
// number not known is none. Two loads with the same answers and another recipe (a step
// of a ladder) are two loads; the notes are not part of what makes a load.
struct BookRecipe {
    std::string powder;
    std::optional<double> charge;  // grains
    std::string primer;
    std::string cartridge_case;            // make, times fired
    std::string bullet;                    // make, name
    std::optional<double> overall_length;  // cartridge overall length, in
    std::optional<double> base_to_ogive;   // cartridge base to ogive, in
    std::string rifle;
    std::string notes;

    bool operator==(const BookRecipe&) const = default;
};

// A chronograph string: the day it was shot, the powder's temperature when known, and
// its shots' velocities in the order fired.
struct BookString {
    std::int64_t id = 0;                       // the book's number for it, 0 before it is kept
    std::string date;                          // YYYY-MM-DD
    std::optional<double> powder_temperature;  // F
    std::vector<double> velocities;            // ft/s

    bool operator==(const BookString&) const = default;
};

// A group: the day, the distance, its shots, its size centre to centre.
struct BookGroup {
    std::int64_t id = 0;
    std::string date;     // YYYY-MM-DD
    double distance = 0;  // yd
    int shots = 0;        //
    double size = 0;      // in

    bool operator==(const BookGroup&) const = default;
};

// The air and the powder of the day the rifle was zeroed; a figure not known is none.
struct BookZeroDay {
    std::optional<double> temperature;         // of the air, F
    std::optional<double> pressure;            // station pressure, inHg
    std::optional<double> humidity;            // relative, percent
    std::optional<double> altitude;            // ft
    std::optional<double> powder_temperature;  // F

    bool operator==(const BookZeroDay&) const = default;
};

// What a load flies with beyond its answers: the rifle's twist, the bullet's length and
// its own drag curve, the powder's temperature and sensitivity, and the zero's day. Not
// part of what makes a load; a figure not known is none.
struct BookFlight {
    std::optional<double> twist;                 // in per turn, - for a left twist
    std::optional<double> length;                // of the bullet, in
    std::string curve_name;                      // the curve's own name of the bullet, code page 437
    std::vector<DragPoint> curve;                // the bullet's drag by Mach number; empty: none
    std::optional<double> velocity_temperature;  // F of the powder when the velocity was measured
    std::optional<double> sensitivity;           // ft/s per F
    BookZeroDay zero_day;

    bool operator==(const BookFlight& other) const;
    bool empty() const { return *this == BookFlight{}; }
};

// A truing kept with the load: what was solved, its value before and the trued one, the
// observations it was trued to and each one's residual.
struct BookTruing {
    TruedFigure solved = TruedFigure::velocity;
    double before = 0;  // ft/s, or the coefficient
    double value = 0;
    std::vector<Observation> observations;  // ranges in yd
    std::vector<double> residuals_moa;      // one for each observation

    bool operator==(const BookTruing& other) const;
};

// ---------------------------------------------------------------- the bounds

// A recipe's text holds at most an entry's line; its notes more.
inline constexpr std::size_t most_recipe_text = 255;
inline constexpr std::size_t most_recipe_notes = 4000;
inline constexpr double most_charge_gr = 1000;
inline constexpr double most_cartridge_length_in = 10;
inline constexpr double lowest_powder_temperature_f = -60;
inline constexpr double highest_powder_temperature_f = 160;
inline constexpr std::size_t most_string_shots = 1000;
inline constexpr double most_group_distance_yd = 5000;
inline constexpr double most_group_size_in = 1000;
inline constexpr int fewest_shots_in_a_group = 2;
inline constexpr int most_shots_in_a_group = 100;
inline constexpr int usual_shots_in_a_group = 5;
inline constexpr double most_powder_sensitivity = 20;  // ft/s per F, either way
inline constexpr std::size_t most_observations = 10;
inline constexpr double most_observed_range_yd = 5000;
inline constexpr double most_observed_value = 1000;  // MOA, MIL or inches, either way

// Why the recipe, string or group is not one the book keeps (a field too long or
// holding a control code, a number out of its bounds, a date that is no day), or none.
std::optional<std::string> recipe_refusal(const BookRecipe& recipe);
std::optional<std::string> string_refusal(const BookString& string);
std::optional<std::string> group_refusal(const BookGroup& group);
std::optional<std::string> flight_refusal(const BookFlight& flight);
std::optional<std::string> truing_refusal(const BookTruing& truing);

// The word of an observation's unit, "moa", "mil" or "in", and the unit of such a word.
std::string_view observed_unit_word(ObservedUnit unit);
std::optional<ObservedUnit> observed_unit_of(std::string_view word);
// The figure of a truing's word, "velocity" or "coefficient".
std::optional<TruedFigure> trued_figure_of(std::string_view word);

// The sensitivity the strings give: those shot at a known powder temperature, when they
// span at least 10 F (the least-squares slope of their means), or none.
std::optional<SensitivityFit> strings_sensitivity(const std::vector<BookString>& strings);

// Whether `text` is a day, YYYY-MM-DD.
bool is_day(std::string_view text);
// Today in the local time zone, YYYY-MM-DD.
std::string today_text();

// A group's size as the angle it is at its distance.
double group_moa(const BookGroup& group);
double group_mil(const BookGroup& group);

// A number as short as it reads back (2650, 2650.5): the book's and the files' text of
// the bench's numbers.
std::string bench_number_text(double value);
// The number of such a text (a decimal number, nothing after it), or none.
std::optional<double> parse_bench_number(std::string_view text);

}  // namespace quorvan
