// `quorvan card`'s options: what the command line asks for, read and checked one option
// at a time, and the help that lists them.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "card/card_model.h"
#include "card/card_solve.h"
#include "card/card_units.h"
#include "flight/drag_curve.h"

namespace quorvan {

// What the table is written as.
enum class CardFormat { text, csv, json, svg, pdf };

// The paper a PDF of the card is laid out for.
enum class PaperSize { a4, letter };

// The paper the locale's LC_PAPER names: A4, or US Letter for any other.
PaperSize locale_paper();

// The bounds of the load's figures a card takes, in the program's units.
inline constexpr float lowest_card_zero = 1;        // yards
inline constexpr float highest_card_zero = 5000;    // yards
inline constexpr float lowest_card_sight = -10;     // inches: a sight below the bore too
inline constexpr float highest_card_sight = 10;     // inches
inline constexpr float lowest_card_weight = 1;      // grains
inline constexpr float highest_card_weight = 1000;  // grains
inline constexpr float highest_card_wind = 100;     // mph (160 km/h, the whole km/h below it)

// What the command line asked for, each figure as typed, in the card's units (the unit
// of its option's quantity in the one table of units: metric ones with --units metric);
// an option not given is empty.
struct CardRequest {
    std::optional<float> velocity;               // ft/s (m/s)
    std::optional<float> zero;                   // yards (metres)
    std::optional<float> coefficient;            // typed
    std::optional<float> diameter;               // inches in both, with --type: the catalogue's coefficient
    std::optional<float> weight;                 // grains (g): the catalogue's weight entry and the energy
    std::optional<float> type;                   // the number the type menu would be answered with
    std::optional<float> sight;                  // inches (cm)
    std::optional<float> to;                     // the last range, yards (metres)
    std::optional<float> step;                   // yards (metres)
    std::optional<float> wind;                   // mph (km/h)
    std::optional<CardFormat> format;            // text, csv, json or svg
    std::optional<Units> units;                  // of the table and of every figure typed
    std::optional<CardModelKind> model;          // closed, g1 or g7
    std::optional<float> temperature;            // of the air, F (C with metric units)
    std::optional<float> pressure;               // station pressure, inHg (hPa)
    std::optional<float> altitude;               // ft (m), for the standard atmosphere's pressure
    std::optional<float> humidity;               // relative, percent
    std::optional<float> wind_angle;             // degrees from the line of fire the wind blows from
    std::optional<float> twist;                  // in per turn (mm), - for a left-hand twist
    std::optional<std::string> twist_direction;  // right or left
    std::optional<float> length;                 // of the bullet, in (mm)
    std::optional<float> latitude;               // degrees, + north
    std::optional<float> azimuth;                // degrees of fire, 0 north, 90 east
    std::optional<float> angle;                  // degrees of the shot, + uphill
    std::optional<std::string> bands;            // V1:C1,V2:C2,...
    std::optional<std::string> wind_zones;       // R1:MPH@DEG,...
    std::optional<std::string> drag_file;        // the bullet's own curve, in place of --model and --coefficient
    std::optional<DragCurve> drag_curve;         // the same by its points, as a load of the book keeps them
    CardSolveRequest solve;                      // the powder, truing and the hit chance
    std::optional<std::string> click;            // the scope's click value: "0.25moa", "0.1mil"
    std::optional<PaperSize> paper;              // of a PDF: a4 or letter
    std::optional<float> vital;                  // in (cm), the vital zone of the point-blank range
    std::optional<float> min_energy;             // ft-lb (J), a hunter's least energy
    std::optional<float> min_velocity;           // ft/s (m/s), the bullet's least expansion velocity
};

// Why the command line was refused; written to standard error with status 2.
struct Refusal {
    std::string message;
};

// The quantity of the one table of units a numeric option's figure is typed in ("--zero"
// a range, "--min-energy" an energy); none for a word, a count or a coefficient.
Quantity option_quantity(std::string_view option);

// A figure of `field` as typed, in the program's own unit; empty when it is not given.
std::optional<float> program_figure(const CardRequest& request, std::optional<float> CardRequest::*field);

// A figure of the program's own unit for `field`, as it is typed in `units` (the book's
// answers, kept in the program's units, given to a metric card).
float typed_figure(float program, std::optional<float> CardRequest::*field, Units units);

// The first figure typed outside the bounds its option takes, refused with the bounds
// named in the unit typed, round numbers in that unit ("--zero 0.5: the zero range must
// be 1 to 4572 metres").
std::optional<Refusal> outside_option_bounds(const CardRequest& request);

// Reads the options after "card" (e.g. {"--velocity", "2600", "--zero=100"}) into
// `request`; the first that is unknown, repeated, without a value or not a number
// refuses the whole line.
std::optional<Refusal> parse_card_args(std::span<const std::string_view> args, CardRequest& request);

// Whether the options ask for the help (which wins over any fault in the others).
bool asks_for_help(std::span<const std::string_view> args);

// The usage lines and a line for each option.
void write_card_help(std::ostream& out);

}  // namespace quorvan
