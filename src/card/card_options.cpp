// `quorvan card`'s options and their help.
#include "card/card_options.h"

#include <algorithm>

#include "card/card_wind_direction.h"
#include "console/number_format.h"
#include "console/printable.h"

namespace quorvan {

namespace {

struct CardOption {
    std::string_view name;                      // "--velocity"
    std::string_view placeholder;               // "FPS", shown in the help
    std::string_view help;                      // one line
    std::optional<float> CardRequest::*number;  // where its number goes; null for a word
};

constexpr CardOption card_options[] = {
    {"--velocity", "FPS", "muzzle velocity, 1400 to 4000 ft/s; 500 to 5000 with a point-mass --model (needed)",
     &CardRequest::velocity},
    {"--zero", "YARDS", "zero range, 1 to 5000 yards (needed)", &CardRequest::zero},
    {"--coefficient", "C", "ballistic coefficient, above 0 and below 1 (the model's own with --model g7 and after)",
     &CardRequest::coefficient},
    {"--diameter", "IN", "bullet diameter: with --weight and --type, the catalogue's coefficient",
     &CardRequest::diameter},
    {"--weight", "GR", "bullet weight, 1 to 1000 grains (the energy needs it)", &CardRequest::weight},
    {"--type", "N", "the number of the bullet type in the catalogue's menu for that weight", &CardRequest::type},
    {"--sight", "IN", "height of the sight above the bore, -10 to 10 in (default 1.5)", &CardRequest::sight},
    {"--to", "YARDS", "last range (default 500 or the zero range, whichever is more)", &CardRequest::to},
    {"--step", "YARDS", "step of range, above 0 (default 50)", &CardRequest::step},
    {"--wind", "MPH", "wind speed, 0 to 100 mph or 160 km/h (default 10 mph, 16.1 km/h)", &CardRequest::wind},
    {"--format", "text|csv|json|svg|pdf", "the output (default text, an aligned table; svg a chart; pdf pages)",
     nullptr},
    {"--units", "imperial|metric", "of the table (default imperial); metric: --to, --step in m, --wind in km/h",
     nullptr},
    {"--model", "closed|g1|g7|...",
     "the closed form (default), or the point-mass model with G1, G7, G2, G5, G6, G8,\n"
     "                        GI, GS or RA4 drag",
     nullptr},
    {"--wind-angle", "DEG", "where the wind blows from, 0 to 360 degrees (0 behind, 90 right: the default) or 12h",
     &CardRequest::wind_angle},
    {"--temperature", "F", "of the air, -60 to 140 F (C with metric units; default 59 F)", &CardRequest::temperature},
    {"--pressure", "INHG", "station pressure, 15 to 32 inHg (hPa; default 29.92 inHg)", &CardRequest::pressure},
    {"--altitude", "FT", "in place of --pressure: the standard atmosphere's, -1500 to 20000 ft (m)",
     &CardRequest::altitude},
    {"--humidity", "PCT", "relative humidity, 0 to 100 % (default 0)", &CardRequest::humidity},
    {"--paper", "a4|letter", "the paper of --format pdf (default the locale's LC_PAPER, or letter)", nullptr},
    {"--click", "0.25moa|0.1mil", "the scope's click: 0.25, 0.125, 0.5 moa, 0.1, 0.05 mil (default 0.25moa)", nullptr},
    {"--vital", "IN", "a vital zone, 1 to 24 in: the maximum point-blank range and its zeros", &CardRequest::vital},
    {"--min-energy", "FTLB", "a hunter's least energy, 1 to 10000 ft-lb: the rows past it marked",
     &CardRequest::min_energy},
    {"--min-velocity", "FPS", "the bullet's least expansion velocity, 100 to 5000 ft/s: the rows past it marked",
     &CardRequest::min_velocity},
    {"--twist", "IN", "the rifle's twist, inches (mm) per turn, - for a left hand: spin drift and stability",
     &CardRequest::twist},
    {"--twist-direction", "right|left", "the hand of the twist (default right)", nullptr},
    {"--length", "IN", "the bullet's length, inches (mm); with --twist and --diameter", &CardRequest::length},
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
    std::string_view name;
    Value value;
};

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

constexpr std::size_t help_left_width = 24;  // the option and its placeholder, then the help

const CardOption* find_option(std::string_view name) {
    for (const CardOption& option : card_options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

template <typename Value, std::size_t count>
std::optional<Value> named(const Named<Value> (&names)[count], std::string_view word) {
    for (const Named<Value>& name : names) {
        if (name.name == word) return name.value;
    }
    return std::nullopt;
}

// A word-valued option into its place in the request.
std::optional<Refusal> take_word(std::string_view name, std::string_view value, CardRequest& request) {
    const auto refused = [&](const std::string& choices) {
        return Refusal{std::string(name) + " '" + printable(value) + "': the " + std::string(choices)};
    };
    if (name == "--model") {
        if (request.model) return Refusal{std::string(name) + " is given twice"};
        request.model = model_of_word(value);
        if (!request.model) return refused("models are " + model_words());
        return std::nullopt;
    }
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
    if (request.format) return Refusal{std::string(name) + " is given twice"};
    request.format = named(format_names, value);
    if (!request.format) return refused("formats are text, csv, json, svg and pdf");
    return std::nullopt;
}

// A number as typed, to the nearest single-precision value; a text that is not wholly a
// finite number is refused.
std::optional<float> parse_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parse_float(text);
}

}  // namespace

bool asks_for_help(std::span<const std::string_view> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") return true;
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
    const auto line = [&](std::string_view name, std::string_view placeholder, std::string_view help) {
        std::string left = "  " + std::string(name) + " " + std::string(placeholder);
        left.resize(std::max(left.size() + 1, help_left_width), ' ');
        out << left << help << "\n";
    };
    for (const CardOption& option : card_options) line(option.name, option.placeholder, option.help);
    out << "\nThe rifle's own figures and the chance of a hit (point-mass models; metric units with --units metric):\n";
    for (const CardSolveOption& option : card_solve_options) line(option.name, option.placeholder, option.help);
}

std::optional<Refusal> parse_card_args(std::span<const std::string_view> args, CardRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (is_solve_option(name)) {
            if (!value) {
                if (i + 1 == args.size()) return Refusal{std::string(name) + " needs a value"};
                value = args[++i];
            }
            if (auto refused = take_solve_option(name, *value, request.solve)) return Refusal{*refused};
            continue;
        }
        const CardOption* option = find_option(name);
        if (!option) return Refusal{"unknown option '" + printable(args[i]) + "' (see quorvan card --help)"};
        if (!value) {
            if (i + 1 == args.size()) return Refusal{std::string(name) + " needs a value"};
            value = args[++i];
        }
        if (option->number == nullptr) {
            if (auto refusal = take_word(name, *value, request)) return refusal;
            continue;
        }
        std::optional<float>& field = request.*option->number;
        if (field) return Refusal{std::string(name) + " is given twice"};
        // The wind's direction may be in a shooter's clock hours: 12h from the target.
        if (option->number == &CardRequest::wind_angle && (value->ends_with('h') || value->ends_with('H'))) {
            field = wind_direction_of(*value);
            if (!field) {
                return Refusal{std::string(name) + " '" + printable(*value) +
                               "': the wind's direction is 0 to 360 degrees or 0 to 12h"};
            }
            continue;
        }
        field = parse_number(*value);
        if (!field) return Refusal{std::string(name) + " '" + printable(*value) + "' is not a number"};
    }
    return std::nullopt;
}

}  // namespace quorvan
