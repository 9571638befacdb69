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

// What the command line asked for; an option not given is empty.
struct CardRequest {
    std::optional<float> velocity;               // ft/s
    std::optional<float> zero;                   // yards
    std::optional<float> coefficient;            // typed
    std::optional<float> diameter;               // inches, with --type: the catalogue's coefficient
    std::optional<float> weight;                 // grains: the catalogue's weight entry and the energy
    std::optional<float> type;                   // the number the type menu would be answered with
    std::optional<float> sight;                  // inches
    std::optional<float> to;                     // the last range, yards (metres with metric units)
    std::optional<float> step;                   // yards (metres)
    std::optional<float> wind;                   // mph (km/h)
    std::optional<CardFormat> format;            // text, csv, json or svg
    std::optional<Units> units;                  // of the table, and of --to, --step and --wind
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
    std::optional<float> vital;                  // in, the vital zone of the point-blank range
    std::optional<float> min_energy;             // ft-lb, a hunter's least energy
    std::optional<float> min_velocity;           // ft/s, the bullet's least expansion velocity
};

// Why the command line was refused; written to standard error with status 2.
struct Refusal {
    std::string message;
};

// Reads the options after "card" (e.g. {"--velocity", "2600", "--zero=100"}) into
// `request`; the first that is unknown, repeated, without a value or not a number
// refuses the whole line.
std::optional<Refusal> parse_card_args(std::span<const std::string_view> args, CardRequest& request);

// Whether the options ask for the help (which wins over any fault in the others).
bool asks_for_help(std::span<const std::string_view> args);

// The usage lines and a line for each option.
void write_card_help(std::ostream& out);

}  // namespace quorvan
