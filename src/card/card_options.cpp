// `quorvan card`'s options and their help.
#include "card/card_options.h"

#include <algorithm>

#include "card/card_limits.h"
#include "card/card_point_blank.h"
#include "card/card_wind_direction.h"
#include "console/number_format.h"
#include "console/printable.h"

namespace quorvan {

namespace {

// An option, its figure's quantity in the one table of units, and for one that takes a
// figure within fixed bounds, the bounds in the program's units and what it is called.
// The help's "{}" stands for the bounds in both systems.
struct CardOption {
    // Matched whole and with its dashes by find_option, and quoted back to the user in the
    // refusals, so it has to be exactly what is typed.
    std::string_view name;                      // "--velocity"
    std::string_view placeholder;               // "FPS", shown in the help
    // write_card_help fills in the first "{}" and no other, with the row's own bounds, so a text
    // with the marker needs them set. A help that runs on to a second line carries its own 24
    // spaces to stay in the help's column.
    std::string_view help;                      // one line
    // Doubles as the key option_of_field finds the row by, so two rows must not share a field: the
    // first would answer for both.
    std::optional<float> CardRequest::*number;  // where its number goes; null for a word
    Quantity quantity = Quantity::none;         // what its figure is typed in
    // Empty leaves the row out of outside_option_bounds, as for "--to" and "--step". A row that
    // sets it must have a number too, because the check reads that field without testing the
    // pointer.
    std::string_view what = {};                 // "the zero range": it has the bounds below
    // Both bounds are in the program's units whatever the user types in; option_bounds turns them
    // into the card's units. They mean nothing while `what` is empty.
    double lowest = 0;
    double highest = 0;
    std::string_view unit = {};  // for a quantity of none: "%"
};

// The order here is the order of the help and of the bounds check. A new numeric option needs a
// row and a field of CardRequest; a new word option, with null for its number, also needs its own
// branch in take_word.
constexpr CardOption card_options[] = {
    {"--velocity", "FPS",
     "muzzle velocity, 1400 to 4000 ft/s (427 to 1219 m/s); 500 to 5000 ft/s (153 to\n"
     "                        1524 m/s) with a point-mass --model (needed)",
     &CardRequest::velocity, Quantity::velocity},
    {"--zero", "YARDS", "zero range, {} (needed)", &CardRequest::zero, Quantity::range, "the zero range",
     lowest_card_zero, highest_card_zero},
    {"--coefficient", "C", "ballistic coefficient, above 0 and below 1 (the model's own with --model g7 and after)",
     &CardRequest::coefficient},
    {"--diameter", "IN", "bullet diameter in inches: with --weight and --type, the catalogue's coefficient",
     &CardRequest::diameter},
    {"--weight", "GR", "bullet weight, {} (the energy needs it)", &CardRequest::weight, Quantity::weight,
     "the bullet weight", lowest_card_weight, highest_card_weight},
    {"--type", "N", "the number of the bullet type in the catalogue's menu for that weight", &CardRequest::type},
    {"--sight", "IN", "height of the sight above the bore, {} (default 1.5 in)", &CardRequest::sight, Quantity::sight,
     "the sight height", lowest_card_sight, highest_card_sight},
    {"--to", "YARDS", "last range (default 500 or the zero range, whichever is more)", &CardRequest::to,
     Quantity::range},
    {"--step", "YARDS", "step of range, above 0 (default 50)", &CardRequest::step, Quantity::range},
    {"--wind", "MPH", "wind speed, {} (default 10 mph, 16.1 km/h)", &CardRequest::wind, Quantity::wind, "the wind", 0,
     highest_card_wind},
    {"--format", "text|csv|json|svg|pdf", "the output (default text, an aligned table; svg a chart; pdf pages)",
     nullptr},
    {"--units", "imperial|metric", "of the table and of every figure typed (default imperial): see the README's table",
     nullptr},
    {"--model", "closed|g1|g7|...",
     "the closed form (default), or the point-mass model with G1, G7, G2, G5, G6, G8,\n"
     "                        GI, GS or RA4 drag",
     nullptr},
    {"--wind-angle", "DEG", "where the wind blows from, 0 to 360 degrees (0 behind, 90 right: the default) or 12h",
     &CardRequest::wind_angle},
    {"--temperature", "F", "of the air, {} (default 59 F)", &CardRequest::temperature, Quantity::temperature,
     "the air's figure", lowest_temperature_f, highest_temperature_f},
    {"--pressure", "INHG", "station pressure, {} (default 29.92 inHg)", &CardRequest::pressure, Quantity::pressure,
     "the air's figure", lowest_pressure_inhg, highest_pressure_inhg},
    {"--altitude", "FT", "in place of --pressure: the standard atmosphere's, {}", &CardRequest::altitude,
     Quantity::altitude, "the air's figure", lowest_altitude_ft, highest_altitude_ft},
    {"--humidity", "PCT", "relative humidity, {} (default 0)", &CardRequest::humidity, Quantity::none,
     "the air's figure", 0, 100, "%"},
    {"--paper", "a4|letter", "the paper of --format pdf (default the locale's LC_PAPER, or letter)", nullptr},
    {"--click", "0.25moa|0.1mil", "the scope's click: 0.25, 0.125, 0.5 moa, 0.1, 0.05 mil (default 0.25moa)", nullptr},
    {"--vital", "IN", "a vital zone, {}: the maximum point-blank range and its zeros", &CardRequest::vital,
     Quantity::vital, "the vital zone", lowest_vital_zone, highest_vital_zone},
    {"--min-energy", "FTLB", "a hunter's least energy, {}: the rows past it marked", &CardRequest::min_energy,
     Quantity::energy, "the least energy", lowest_limit_energy, highest_limit_energy},
    {"--min-velocity", "FPS", "the bullet's least expansion velocity, {}: the rows past it marked",
     &CardRequest::min_velocity, Quantity::velocity, "the least velocity", lowest_limit_velocity,
     highest_limit_velocity},
    {"--twist", "IN", "the rifle's twist per turn, in (mm), - for a left hand: spin drift and stability",
     &CardRequest::twist, Quantity::twist},
    {"--twist-direction", "right|left", "the hand of the twist (default right)", nullptr},
    {"--length", "IN", "the bullet's length, in (mm); with --twist and --diameter", &CardRequest::length,
     Quantity::bullet_length},
    {"--latitude", "DEG", "-90 to 90, + north: the Earth's rotation (flat fire without --azimuth)",
     &CardRequest::latitude},
    {"--azimuth", "DEG", "of the line of fire, 0 north, 90 east: the rotation in the model", &CardRequest::azimuth},
    {"--angle", "DEG", "of the shot, -60 to 60, + uphill; ranges along the line of sight", &CardRequest::angle},
    {"--bands", "V1:C1,...", "up to 5 coefficients, each above its velocity (ft/s, m/s)", nullptr},
    {"--wind-zones", "R1:MPH@DEG,...", "up to 3 winds, each up to its range (yd and mph, m and km/h)", nullptr},
    {"--drag-file", "FILE",
     "the bullet's own drag curve (mach cd, or a radar file) in place of --model and\n"
     "                        --coefficient; needs --weight and --diameter, Mach 0.5 to the muzzle's",
     nullptr},
};

// A word an option takes, and what it stands for.
template <typename Value>
struct Named {
    // Compared exactly, so case counts: "pdf" is a format and "PDF" is refused.
    std::string_view name;
    Value value;
};

// The same words are spelled out in the option's placeholder, the usage line and take_word's
// refusal; a new format has to be added to those by hand.
constexpr Named<CardFormat> format_names[] = {
    {"text", CardFormat::text}, {"csv", CardFormat::csv}, {"json", CardFormat::json},
    {"svg", CardFormat::svg},   {"pdf", CardFormat::pdf},
};

constexpr Named<PaperSize> paper_names[] = {
    {"a4", PaperSize::a4},
    {"letter", PaperSize::letter},
};

constexpr Named<Units> units_names[] = {
    {"imperial", Units::imperial},
    {"metric", Units::metric},
};

// Kept by hand, apart from the tables the option lines below it are printed from, so an option
// added to card_options does not show up here by itself.
constexpr std::string_view usage_line =
    "Usage: quorvan card --velocity FPS --zero YARDS (--coefficient C | --diameter IN --weight GR --type N)\n"
    "                    [--sight IN] [--weight GR] [--to YARDS] [--step YARDS] [--wind MPH]\n"
    "                    [--format text|csv|json|svg|pdf] [--paper a4|letter] [--units imperial|metric] [--model "
    "closed|g1|g7|...]\n"
    "                    [--wind-angle DEG] [--temperature F] [--pressure INHG | --altitude FT] [--humidity PCT]\n"
    "                    [--twist IN [--twist-direction right|left] --length IN --diameter IN]\n"
    "                    [--latitude DEG [--azimuth DEG]] [--angle DEG] [--bands V1:C1,...]\n"
    "                    [--wind-zones R1:MPH@DEG,...] [--drag-file FILE]\n"
    "                    [--velocity-temperature F] [--powder-temperature F] [--sensitivity FPS_PER_F]\n"
    "                    [--zero-temperature F] [--zero-pressure INHG | --zero-altitude FT] [--zero-humidity PCT]\n"
    "                    [--zero-powder-temperature F]\n"
    "                    [--observed RANGE:VALUE[moa|mil|in] ... | --velocity-at RANGE:FPS] [--solve "
    "velocity|coefficient]\n"
    "                    [--target WxH | --target-circle D] [--velocity-sd FPS] [--coefficient-sd PCT]\n"
    "                    [--wind-sd MPH] [--wind-angle-sd DEG] [--range-sd YD] [--group MOA] [--group-shots N]\n"
    "                    [--samples N] [--seed N]\n"
    "                    [--click 0.25moa|0.1mil] [--vital IN] [--min-energy FTLB] [--min-velocity FPS]\n";

// Counts the two leading spaces: "  --zero YARDS" is 14 characters and is padded with 10 more. The
// continuation lines inside the help texts are indented to this width and must change with it.
constexpr std::size_t help_left_width = 24;  // the option and its placeholder, then the help

// The pointer is into the constant table, so it stays good for the whole run. The options of
// card_solve_options have no row here, which is why callers ask is_solve_option as well.
const CardOption* find_option(std::string_view name) {
    for (const CardOption& option : card_options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The array's length is deduced from the argument, so one function serves the formats, papers and
// units, and a longer table needs no change here.
template <typename Value, std::size_t count>
std::optional<Value> named(const Named<Value> (&names)[count], std::string_view word) {
    for (const Named<Value>& name : names) {
        if (name.name == word) return name.value;
    }
    return std::nullopt;
}

// A word-valued option into its place in the request.
std::optional<Refusal> take_word(std::string_view name, std::string_view value, CardRequest& request) {
    // Gives messages such as "--paper 'a5': the papers are a4 and letter"; `choices` therefore
    // starts with the plural noun that follows "the". The typed word goes through printable before
    // it is quoted.
    const auto refused = [&](const std::string& choices) {
        return Refusal{std::string(name) + " '" + printable(value) + "': the " + std::string(choices)};
    };
    if (name == "--model") {
        // A field already filled means an earlier argument set it: a word that names nothing
        // leaves the field empty, but it also ends the parse, so it can't be mistaken for a first
        // use.
        if (request.model) return Refusal{std::string(name) + " is given twice"};
        request.model = model_of_word(value);
        if (!request.model) return refused("models are " + model_words());
        return std::nullopt;
    }
    // These words are kept as typed, with no look at their form: any text is accepted here, and
    // even an empty one counts as given when the option comes again.
    const std::pair<std::string_view, std::optional<std::string> CardRequest::*> texts[] = {
        {"--twist-direction", &CardRequest::twist_direction},
        {"--bands", &CardRequest::bands},
        {"--wind-zones", &CardRequest::wind_zones},
        {"--drag-file", &CardRequest::drag_file},
        {"--click", &CardRequest::click},
    };
    for (const auto& [text_name, field] : texts) {
        if (name != text_name) continue;
        if (request.*field) return Refusal{std::string(name) + " is given twice"};
        // The request gets a copy of its own, so it does not depend on the argument text the view
        // points into.
        request.*field = std::string(value);
        return std::nullopt;
    }
    if (name == "--paper") {
        if (request.paper) return Refusal{std::string(name) + " is given twice"};
        request.paper = named(paper_names, value);
        if (!request.paper) return refused("papers are a4 and letter");
        return std::nullopt;
    }
    if (name == "--units") {
        if (request.units) return Refusal{std::string(name) + " is given twice"};
        request.units = named(units_names, value);
        if (!request.units) return refused("units are imperial and metric");
        return std::nullopt;
    }
    // Whatever no branch above has taken is read as "--format", without a look at the name. A word
    // option added to the table but not to this function would have its value judged as a format.
    if (request.format) return Refusal{std::string(name) + " is given twice"};
    request.format = named(format_names, value);
    if (!request.format) return refused("formats are text, csv, json, svg and pdf");
    return std::nullopt;
}

// A number as typed, to the nearest single-precision value; a text that is not wholly a
// finite number is refused.
std::optional<float> parse_number(std::string_view text) {
    // Signed figures such as the latitude may be typed with a plus: "+45" goes on as "45". One
    // sign is dropped, so "++45" goes on as "+45". The test for empty comes first because front()
    // on an empty view is undefined.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parse_float(text);
}

// An option's bounds as a system states them: "1 to 4572 metres", "0 to 100 %".
Bounds option_bounds(const CardOption& option, Units units) {
    // The bounds are converted rather than the typed figure, so a figure is compared in the unit
    // the user sees: the zero range's 1 to 5000 yards are 1 to 4572 for a card in metres.
    return bounds_in(option.lowest, option.highest, option.quantity, units);
}

// A quantity of none has no unit of its own to print, so the row's is added after a space: the
// humidity's 0 and 100 end in " %".
std::string option_bounds_text(const CardOption& option, Units units) {
    const std::string text = bounds_text(option_bounds(option, units), option.quantity, units);
    return option.unit.empty() ? text : text + " " + std::string(option.unit);
}

// The way back from a field to its row, for callers that hold a field and not a name. The field
// must not be null: null equals the number of the word options, and the first of them would be
// returned.
const CardOption* option_of_field(std::optional<float> CardRequest::*field) {
    for (const CardOption& option : card_options) {
        if (option.number == field) return &option;
    }
    return nullptr;
}

// None is also the answer for fields whose row leaves the quantity out, such as the coefficient,
// the diameter and the angles.
Quantity field_quantity(std::optional<float> CardRequest::*field) {
    const CardOption* option = option_of_field(field);
    return option ? option->quantity : Quantity::none;
}

}  // namespace

// The name is given with its dashes and without "=value". An option of card_solve_options gives
// none here, as an unknown name does, since card_options alone is searched.
Quantity option_quantity(std::string_view name) {
    const CardOption* option = find_option(name);
    return option ? option->quantity : Quantity::none;
}

// Conversion waits until the figure is read, because "--units" may come after it on the command
// line. With metric units a zero typed as 100 is metres and comes back as about 109.4 yards;
// without "--units" it is taken as yards already.
std::optional<float> program_figure(const CardRequest& request, std::optional<float> CardRequest::*field) {
    const std::optional<float>& typed = request.*field;
    if (!typed) return std::nullopt;
    return from_units(*typed, field_quantity(field), request.units.value_or(Units::imperial));
}

// The reverse of program_figure: a zero range kept as 100 yards becomes 91.44 for a metric card.
// What it returns can be put into a request of those units, where program_figure turns it back.
float typed_figure(float program, std::optional<float> CardRequest::*field, Units units) {
    return in_units(program, field_quantity(field), units);
}

// Meant for a request that is fully parsed, since the units decide the bounds and may be typed
// last. With several figures out of bounds, the one whose row comes first in the table is named,
// not the first typed.
std::optional<Refusal> outside_option_bounds(const CardRequest& request) {
    const Units units = request.units.value_or(Units::imperial);
    for (const CardOption& option : card_options) {
        if (option.what.empty()) continue;
        const std::optional<float>& typed = request.*option.number;
        // A figure that was not given passes, so a needed option left out is not noticed here.
        if (!typed || option_bounds(option, units).hold(*typed)) continue;
        return Refusal{std::string(option.name) + " " + free_text(*typed) + ": " + std::string(option.what) +
                       " must be " + option_bounds_text(option, units)};
    }
    return std::nullopt;
}

// Scans the arguments by itself, without parse_card_args, which stops at the first fault and would
// miss a "--help" after it.
bool asks_for_help(std::span<const std::string_view> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") return true;
        // The skip is for a value in the next argument. "--zero=100" as a whole matches no row, so
        // nothing after it is skipped: "--zero=100 -h" asks for help, while in "--zero -h" the
        // "-h" is the zero's value. An unknown option skips nothing either.
        if (find_option(args[i]) || is_solve_option(args[i])) ++i;  // its value, "-h" too, is no option
    }
    return false;
}

void write_card_help(std::ostream& out) {
    out << usage_line
        << "The range card of one load: velocity, energy, path, come-up, time of flight, wind drift and\n"
           "the wind's come-up at every step of range, from the program's trajectory model. Status 0\n"
           "for the whole table, 1 when it stops before a range beyond the model's reach, 2 for bad input.\n"
           "The closed form is the results' own model: its rows below Mach 1.2 are marked * (past its\n"
           "measured reach), and its table ends below Mach 0.9, where its figures say nothing; the\n"
           "point-mass models (--model g1, g7, g2, g5, g6, g8, gi, gs, ra4) go on until the bullet's\n"
           "forward speed falls below 100 ft/s. The air is the standard air (59 F, 29.92 inHg, sea\n"
           "level) unless given.\n\n";
    // Shared by both tables of options, so that their help lines up in one column.
    const auto line = [&](std::string_view name, std::string_view placeholder, std::string_view help) {
        std::string left = "  " + std::string(name) + " " + std::string(placeholder);
        // A left part too long for the column still gets one space before its help: "  --format
        // text|csv|json|svg|pdf" is 32 characters and becomes 33.
        left.resize(std::max(left.size() + 1, help_left_width), ' ');
        out << left << help << "\n";
    };
    for (const CardOption& option : card_options) {
        std::string help(option.help);
        if (const auto marker = help.find("{}"); marker != std::string::npos) {
            // Without a quantity the bounds read the same in both systems and are written once, as
            // for the humidity; otherwise the metric ones follow in brackets.
            const bool same = option.quantity == Quantity::none;
            help.replace(marker, 2,
                         option_bounds_text(option, Units::imperial) +
                             (same ? "" : " (" + option_bounds_text(option, Units::metric) + ")"));
        }
        line(option.name, option.placeholder, help);
    }
    out << "\nThe rifle's own figures and the chance of a hit (point-mass models; metric units with --units metric):\n";
    // These help texts are printed as they stand: the "{}" marker is filled in for card_options
    // alone.
    for (const CardSolveOption& option : card_solve_options) line(option.name, option.placeholder, option.help);
}

// Takes "--zero 100" and "--zero=100" alike. The request is filled as the arguments are read, so
// after a refusal it holds the options before the fault and should not be used. Bounds are left to
// outside_option_bounds, and options that were not given are not reported.
std::optional<Refusal> parse_card_args(std::span<const std::string_view> args, CardRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // The split is at the first "=", so a value may hold others: "--drag-file=a=b.txt" gives
        // "a=b.txt". An empty value, as in "--zero=", still counts as one and does not take the
        // next argument.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            // The value has to be cut before the name, which is shortened in place on the next
            // line.
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // These options keep their figures in request.solve and have their own reader, whose text
        // of refusal is passed on unchanged.
        if (is_solve_option(name)) {
            if (!value) {
                if (i + 1 == args.size()) return Refusal{std::string(name) + " needs a value"};
                value = args[++i];
            }
            if (auto refused = take_solve_option(name, *value, request.solve)) return Refusal{*refused};
            continue;
        }
        const CardOption* option = find_option(name);
        // args[i] is still the option here, as `i` has not moved on to a value, and it is quoted
        // whole, with any "=value" part.
        if (!option) return Refusal{"unknown option '" + printable(args[i]) + "' (see quorvan card --help)"};
        if (!value) {
            if (i + 1 == args.size()) return Refusal{std::string(name) + " needs a value"};
            // The next argument is the value whatever it looks like, which lets "--sight -1"
            // through; it also means that "--zero --to" tries to read "--to" as the zero range.
            value = args[++i];
        }
        if (option->number == nullptr) {
            if (auto refusal = take_word(name, *value, request)) return refusal;
            continue;
        }
        // A reference into the request, so the assignments below fill the field itself.
        std::optional<float>& field = request.*option->number;
        if (field) return Refusal{std::string(name) + " is given twice"};
        // The wind's direction may be in a shooter's clock hours: 12h from the target.
        if (option->number == &CardRequest::wind_angle && (value->ends_with('h') || value->ends_with('H'))) {
            // Reached for a value that ends in h or H; a plain figure of degrees goes to
            // parse_number like other numbers, and its range is not looked at in this function.
            field = wind_direction_of(*value);
            if (!field) {
                return Refusal{std::string(name) + " '" + printable(*value) +
                               "': the wind's direction is 0 to 360 degrees or 0 to 12h"};
            }
            continue;
        }
        // Stored in the unit typed, not converted, because the units may not be known yet at this
        // point of the line.
        field = parse_number(*value);
        if (!field) return Refusal{std::string(name) + " '" + printable(*value) + "' is not a number"};
    }
    return std::nullopt;
}

}  // namespace quorvan
