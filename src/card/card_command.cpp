// `quorvan card`: the options, their checks, and the table as text, CSV or JSON.
#include "card/card_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>
#include <vector>

#include "card/card_figures.h"
#include "catalogue/bullet_catalogue.h"
#include "catalogue/type_selection.h"
#include "load/load_data.h"

namespace quorvan {

namespace {

// ---------------------------------------------------------------- the options

// What the command line asked for; an option not given is empty.
struct CardRequest {
    std::optional<float> velocity;      // ft/s
    std::optional<float> zero;          // yards
    std::optional<float> coefficient;   // typed
    std::optional<float> diameter;      // inches, with --type: the catalogue's coefficient
    std::optional<float> weight;        // grains: the catalogue's weight entry and the energy
    std::optional<float> type;          // the number the type menu would be answered with
    std::optional<float> sight;         // inches
    std::optional<float> to;            // yards, the last range
    std::optional<float> step;          // yards
    std::optional<float> wind;          // mph
    std::optional<std::string> format;  // text, csv or json
};

struct CardOption {
    std::string_view name;                      // "--velocity"
    std::string_view placeholder;               // "FPS", shown in the help
    std::string_view help;                      // one line
    std::optional<float> CardRequest::*number;  // where its number goes; null for --format
};

constexpr CardOption card_options[] = {
    {"--velocity", "FPS", "muzzle velocity, 1400 to 4000 ft/s (needed)", &CardRequest::velocity},
    {"--zero", "YARDS", "zero range, above 0 (needed)", &CardRequest::zero},
    {"--coefficient", "C", "ballistic coefficient, above 0 and below 1", &CardRequest::coefficient},
    {"--diameter", "IN", "bullet diameter: with --weight and --type, the catalogue's coefficient",
     &CardRequest::diameter},
    {"--weight", "GR", "bullet weight in grains, above 0 (the energy needs it)", &CardRequest::weight},
    {"--type", "N", "the number of the bullet type in the catalogue's menu for that weight", &CardRequest::type},
    {"--sight", "IN", "height of the sight above the bore (default 1.5)", &CardRequest::sight},
    {"--to", "YARDS", "last range (default 500 or the zero range, whichever is more)", &CardRequest::to},
    {"--step", "YARDS", "step of range, above 0 (default 50)", &CardRequest::step},
    {"--wind", "MPH", "full-value crosswind for the drift (default 10)", &CardRequest::wind},
    {"--format", "text|csv|json", "the output (default text, an aligned table)", nullptr},
};

constexpr float default_sight_height = 1.5f;  // inches
constexpr float default_last_range = 500;     // yards, unless the zero range is farther
constexpr float default_step = 50;            // yards

constexpr std::string_view usage_line =
    "Usage: quorvan card --velocity FPS --zero YARDS (--coefficient C | --diameter IN --weight GR --type N)\n"
    "                    [--sight IN] [--weight GR] [--to YARDS] [--step YARDS] [--wind MPH]\n"
    "                    [--format text|csv|json]\n";

void write_help(std::ostream& out) {
    out << usage_line
        << "The range card of one load: velocity, energy, path, come-up, time of flight and wind drift\n"
           "at every step of range, from the program's trajectory model. Status 0 for the whole table,\n"
           "1 when it stops before a range beyond the model's reach, 2 for bad input.\n\n";
    for (const CardOption& option : card_options) {
        std::string left = "  " + std::string(option.name) + " " + std::string(option.placeholder);
        left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
        out << left << option.help << "\n";
    }
}

// Why the command line was refused; written to standard error with status 2.
struct Refusal {
    std::string message;
};

const CardOption* find_option(std::string_view name) {
    for (const CardOption& option : card_options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// A number as typed, to the nearest single-precision value; a text that is not wholly a
// finite number is refused.
std::optional<float> parse_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Refusal> parse_args(std::span<const std::string_view> args, CardRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const CardOption* option = find_option(name);
        if (!option) return Refusal{"unknown option '" + std::string(args[i]) + "' (see quorvan card --help)"};
        if (!value) {
            if (i + 1 == args.size()) return Refusal{std::string(name) + " needs a value"};
            value = args[++i];
        }
        if (option->number == nullptr) {
            if (request.format) return Refusal{std::string(name) + " is given twice"};
            if (*value != "text" && *value != "csv" && *value != "json") {
                return Refusal{std::string(name) + " '" + std::string(*value) +
                               "': the formats are text, csv and json"};
            }
            request.format = std::string(*value);
            continue;
        }
        std::optional<float>& field = request.*option->number;
        if (field) return Refusal{std::string(name) + " is given twice"};
        field = parse_number(*value);
        if (!field) return Refusal{std::string(name) + " '" + std::string(*value) + "' is not a number"};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the catalogue

// The names a type menu gives its numbers: "1) Blitz  2) SP ..." gives {1, "Blitz"}, ...
std::string type_name(std::string_view menu, int number) {
    const std::string mark = std::to_string(number) + ") ";
    for (std::size_t at = menu.find(mark); at != std::string_view::npos; at = menu.find(mark, at + 1)) {
        if (at > 0 && menu[at - 1] != ' ') continue;
        std::string_view rest = menu.substr(at + mark.size());
        const std::size_t end = std::min(rest.find("  "), rest.find('#'));
        rest = rest.substr(0, std::min(end, rest.size()));
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        return std::string(rest);
    }
    return {};
}

std::string weights_of(const WeightEntry& entry) {
    switch (entry.rule) {
    case WeightRule::exact:
        return free_text(entry.low) + " grains";
    case WeightRule::range:
        return free_text(entry.low) + " to " + free_text(entry.high) + " grains";
    case WeightRule::over:
        break;
    }
    return "over " + free_text(entry.low) + " grains";
}

// The weights and types the catalogue has for one diameter, a line for each weight entry.
std::string catalogue_listing(const DiameterEntry& diameter) {
    std::string listing;
    for (const WeightEntry& entry : diameter.weights) {
        listing += "  " + weights_of(entry) + ":";
        const char* separator = " ";
        for (const TypeEntry& type : entry.types) {
            listing += separator + std::to_string(type.number) + " " + type_name(entry.menu_prompt, type.number);
            if (type.required_weight) listing += " (" + free_text(*type.required_weight) + " grains)";
            separator = ", ";
        }
        listing += "\n";
    }
    return listing;
}

std::string catalogue_diameters() {
    std::string list;
    for (const DiameterEntry& entry : bullet_catalogue().diameters) {
        list += (list.empty() ? "" : " ") + free_text(entry.diameter);
    }
    return list;
}

// The coefficient the type menu would choose for the diameter, weight and number.
std::variant<float, Refusal> catalogue_coefficient(float diameter, std::optional<float> weight,
                                                   std::optional<float> type) {
    if (!weight || !type) return Refusal{"--diameter needs --weight and --type, as the catalogue's menu does"};
    const DiameterEntry* entry = find_diameter(diameter);
    if (!entry) {
        return Refusal{"--diameter " + free_text(diameter) +
                       ": the catalogue has no bullets of this diameter; it has " + catalogue_diameters()};
    }
    if (const WeightEntry* weights = find_weight_entry(*entry, *weight)) {
        if (const auto coefficient = find_coefficient(*weights, *weight, *type)) return *coefficient;
    }
    return Refusal{"the catalogue has no type " + free_text(*type) + " for a " + free_text(diameter) +
                   " inch bullet of " + free_text(*weight) + " grains (give its --coefficient instead); for " +
                   free_text(diameter) + " inch it has:\n" + catalogue_listing(*entry)};
}

// ---------------------------------------------------------------- the checks

// The whole card as asked for: the load, the wind, the ranges and the output.
struct CardPlan {
    LoadData load;
    float wind = default_wind_speed;
    float to = 0;
    float step = default_step;
    std::string format = "text";
    std::vector<float> ranges;
};

std::variant<CardPlan, Refusal> plan_of(const CardRequest& request) {
    CardPlan plan;
    if (!request.velocity) return Refusal{"--velocity is needed"};
    if (!request.zero) return Refusal{"--zero is needed"};
    const float velocity = *request.velocity;
    if (velocity < lowest_muzzle_velocity) {
        return Refusal{"--velocity " + free_text(velocity) + ": " + std::string(velocity_below_minimum_reason)};
    }
    if (velocity > highest_muzzle_velocity) {
        return Refusal{"--velocity " + free_text(velocity) + ": " + std::string(velocity_above_maximum_reason)};
    }
    if (!(*request.zero > 0)) return Refusal{"--zero " + free_text(*request.zero) + ": the zero range must be above 0"};
    if (request.weight && !(*request.weight > 0)) {
        return Refusal{"--weight " + free_text(*request.weight) + ": the bullet weight must be above 0"};
    }

    if (request.coefficient && (request.diameter || request.type)) {
        return Refusal{"give --coefficient, or --diameter with --weight and --type, not both"};
    }
    if (request.coefficient) {
        const float c = *request.coefficient;
        if (c >= 1)
            return Refusal{"--coefficient " + free_text(c) + ": " + std::string(coefficient_not_below_one_message)};
        if (!(c > 0)) return Refusal{"--coefficient " + free_text(c) + ": the coefficient must be above 0 and below 1"};
        plan.load.ballistic_coefficient = c;
    } else if (request.diameter) {
        const auto chosen = catalogue_coefficient(*request.diameter, request.weight, request.type);
        if (const Refusal* refusal = std::get_if<Refusal>(&chosen)) return *refusal;
        plan.load.ballistic_coefficient = std::get<float>(chosen);
        plan.load.bullet_diameter = *request.diameter;
        plan.load.bullet_type_choice = *request.type;
    } else if (request.type) {
        return Refusal{"--type needs --diameter and --weight"};
    } else {
        return Refusal{"a coefficient is needed: --coefficient C, or --diameter D --weight GR --type N"};
    }

    plan.load.muzzle_velocity = velocity;
    plan.load.zero_range = *request.zero;
    plan.load.target_range = *request.zero;
    plan.load.sight_height = request.sight.value_or(default_sight_height);
    plan.load.bullet_weight = request.weight.value_or(0);
    plan.wind = request.wind.value_or(default_wind_speed);
    plan.step = request.step.value_or(default_step);
    plan.to = request.to.value_or(std::max(default_last_range, *request.zero));
    plan.format = request.format.value_or("text");
    if (!(plan.step > 0)) return Refusal{"--step " + free_text(plan.step) + ": the step must be above 0"};
    if (!(plan.to > 0)) return Refusal{"--to " + free_text(plan.to) + ": the last range must be above 0"};

    // Every multiple of the step up to the last range, the zero range and the last range.
    if (multiples_up_to(plan.step, plan.to) > most_card_rows) {
        return Refusal{"--to " + free_text(plan.to) + " at --step " + free_text(plan.step) + " makes more than " +
                       std::to_string(most_card_rows) + " rows"};
    }
    std::vector<float> extra{plan.to};
    if (plan.load.zero_range <= plan.to) extra.push_back(plan.load.zero_range);
    plan.ranges = card_ranges(plan.step, plan.to, extra);
    if (plan.ranges.size() > static_cast<std::size_t>(most_card_rows)) {
        return Refusal{"the table would have more than " + std::to_string(most_card_rows) + " rows"};
    }
    return plan;
}

// ---------------------------------------------------------------- the outputs

// A number as CSV and JSON take it: the shortest text that reads back as the same float.
std::string number_text(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string load_line(const CardPlan& plan) {
    const LoadData& load = plan.load;
    std::string line = "Muzzle velocity " + free_text(load.muzzle_velocity) + " ft/s, coefficient " +
                       free_text(load.ballistic_coefficient);
    if (load.bullet_diameter != 0) {
        line += " (" + free_text(load.bullet_diameter) + " inch, type " + free_text(load.bullet_type_choice) + ")";
    }
    line += ", sight " + free_text(load.sight_height) + " in, zero " + free_text(load.zero_range) + " yd, ";
    line += load.bullet_weight != 0 ? "bullet " + free_text(load.bullet_weight) + " gr" : "no bullet weight";
    return line + ", wind " + free_text(plan.wind) + " mph";
}

void write_text(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    out << "Range card\n" << load_line(plan) << "\n\n";
    std::vector<std::pair<int, std::string>> headings;
    std::vector<std::pair<int, std::string>> units;
    for (const CardColumn& column : card_columns) {
        headings.emplace_back(column.right_edge, std::string(column.heading));
        units.emplace_back(column.right_edge, std::string(column.unit));
    }
    out << right_aligned(headings) << "\n" << right_aligned(units) << "\n";
    for (const CardRow& row : rows) {
        std::vector<std::string> figures = row_figures(row);
        if (!row.energy) figures[2] = "-";
        std::vector<std::pair<int, std::string>> items;
        for (std::size_t i = 0; i < figures.size(); ++i) items.emplace_back(card_columns[i].right_edge, figures[i]);
        std::string line = right_aligned(items);
        if (row.range == plan.load.zero_range) {
            line.resize(static_cast<std::size_t>(card_mark_column - 1), ' ');
            line += "zero";
        }
        out << line << "\n";
    }
}

void write_csv(std::ostream& out, const std::vector<CardRow>& rows) {
    const char* separator = "";
    for (const CardColumn& column : card_columns) {
        out << separator << column.key;
        separator = ",";
    }
    out << "\n";
    for (const CardRow& row : rows) {
        std::vector<std::string> figures = row_figures(row);
        figures[0] = number_text(row.range);
        separator = "";
        for (const std::string& figure : figures) {
            out << separator << figure;
            separator = ",";
        }
        out << "\n";
    }
}

void write_json(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const LoadData& load = plan.load;
    out << "{\n  \"load\": {\"velocity_fps\": " << number_text(load.muzzle_velocity)
        << ", \"coefficient\": " << number_text(load.ballistic_coefficient);
    if (load.bullet_diameter != 0) {
        out << ", \"diameter_in\": " << number_text(load.bullet_diameter)
            << ", \"type\": " << number_text(load.bullet_type_choice);
    }
    out << ", \"sight_in\": " << number_text(load.sight_height) << ", \"zero_yd\": " << number_text(load.zero_range)
        << ", \"weight_gr\": " << (load.bullet_weight != 0 ? number_text(load.bullet_weight) : "null")
        << ", \"wind_mph\": " << number_text(plan.wind) << ", \"to_yd\": " << number_text(plan.to)
        << ", \"step_yd\": " << number_text(plan.step) << "},\n  \"rows\": [";
    const char* row_separator = "\n";
    for (const CardRow& row : rows) {
        std::vector<std::string> figures = row_figures(row);
        figures[0] = number_text(row.range);
        if (!row.energy) figures[2] = "null";
        out << row_separator << "    {";
        const char* separator = "";
        for (std::size_t i = 0; i < figures.size(); ++i) {
            out << separator << "\"" << card_columns[i].key << "\": " << figures[i];
            separator = ", ";
        }
        out << "}";
        row_separator = ",\n";
    }
    out << (rows.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace

int run_card_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    for (std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            write_help(out);
            return card_status::done;
        }
    }
    CardRequest request;
    std::variant<CardPlan, Refusal> planned = Refusal{};
    if (auto refusal = parse_args(args, request)) {
        planned = *refusal;
    } else {
        planned = plan_of(request);
    }
    if (const Refusal* refusal = std::get_if<Refusal>(&planned)) {
        err << "quorvan card: " << refusal->message << (refusal->message.ends_with('\n') ? "" : "\n");
        return card_status::bad_input;
    }
    const CardPlan& plan = std::get<CardPlan>(planned);

    // The table ends before the first range the model does not reach.
    std::vector<CardRow> rows;
    std::optional<CardRow> unreached;
    for (float range : plan.ranges) {
        CardRow row = card_row(plan.load, range, plan.wind);
        if (row.reach != Reach::within) {
            unreached = row;
            break;
        }
        rows.push_back(row);
    }
    if (plan.format == "csv") {
        write_csv(out, rows);
    } else if (plan.format == "json") {
        write_json(out, plan, rows);
    } else {
        write_text(out, plan, rows);
    }
    out.flush();
    if (unreached) {
        err << "quorvan card: the table stops before " << free_text(unreached->range)
            << " yards, beyond the model's reach: " << reach_reason(plan.load, *unreached) << "\n";
        return card_status::cut_short;
    }
    return card_status::done;
}

}  // namespace quorvan
