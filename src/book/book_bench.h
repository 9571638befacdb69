// What the bench keeps with a load: its recipe, its chronograph strings and its groups,
// and the bounds of what each may hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Why the recipe, string or group is not one the book keeps (a field too long or
// holding a control code, a number out of its bounds, a date that is no day), or none.
std::optional<std::string> recipe_refusal(const BookRecipe& recipe);
std::optional<std::string> string_refusal(const BookString& string);
std::optional<std::string> group_refusal(const BookGroup& group);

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
