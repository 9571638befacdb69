// G on the range card: the target and the shot's uncertainties.
#include "card/card_hit_settings.h"

#include <optional>
#include <string>
#include <utility>

#include "card/card_figures.h"
#include "card/card_long_range_settings.h"
#include "card/card_settings.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

// The bounds the figures are checked against, as `quorvan card` checks its options:
// beyond them a figure says nothing of a target, a rifle, a range finder or a day.
constexpr double most_target = 10000;       // in
constexpr double most_velocity_sd = 500;    // ft/s
constexpr double most_coefficient_sd = 50;  // %
constexpr double most_wind_sd = 100;        // mph
constexpr double most_wind_angle_sd = 180;  // degrees
constexpr double most_range_sd = 1000;      // yd
constexpr double most_group = 100;          // MOA
constexpr std::string_view nothing_changed = "nothing is changed.";
constexpr char circle_mark = 'c';  // "c10": a circle 10 across
constexpr char by_mark = 'x';      // "12x18": 12 wide, 18 high

std::string length_text(double inches, Units units) {
    return free_text(in_units(static_cast<float>(inches), Quantity::length, units));
}

// The target as it is typed: "12x18", "c10".
std::string typed_target(const Target& target, Units units) {
    if (target.shape == TargetShape::circle) return circle_mark + length_text(target.width, units);
    return length_text(target.width, units) + by_mark + length_text(target.height, units);
}

// A size typed in the card's units, in inches within the bounds; none where it is not.
std::optional<double> target_size(std::string_view typed, Units units) {
    const auto first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    const std::optional<float> value = parse_float(typed);
    if (!value) return std::nullopt;
    const double inches = from_units(*value, Quantity::length, units);
    if (!(inches > 0 && inches <= most_target)) return std::nullopt;
    return inches;
}

// "12x18" (or "12 X 18") a rectangle, "c10" a circle; none for anything else.
std::optional<Target> target_of(std::string_view typed, Units units) {
    if (!typed.empty() && (typed.front() == circle_mark || typed.front() == circle_mark - 'a' + 'A')) {
        const std::optional<double> diameter = target_size(typed.substr(1), units);
        if (!diameter) return std::nullopt;
        return Target{TargetShape::circle, *diameter, 0};
    }
    const auto by = typed.find_first_of("xX");
    if (by == std::string_view::npos) return std::nullopt;
    const std::optional<double> width = target_size(typed.substr(0, by), units);
    const std::optional<double> height = target_size(typed.substr(by + 1), units);
    if (!width || !height) return std::nullopt;
    return Target{TargetShape::rectangle, *width, *height};
}

// One uncertainty as the G key asks it: its prompt, its quantity (none: `words` say its
// unit), what a refusal calls it, and its bound in the program's units.
struct Spread {
    std::string_view prompt;
    Quantity quantity;
    std::string_view unit;   // for a quantity of none: "degrees"
    std::string_view words;  // what row 24 says it is: "One sigma"
    std::string_view name;   // what a refusal calls it: "The velocity SD"
    double most;
};

// Asks `spread`: `now` in the program's units is shown and kept by Enter alone; a figure
// typed in the card's units is taken within 0 and the bound. False for Escape, or for a
// figure refused (the message says so).
bool ask_spread(Console& console, CardView& view, const Spread& spread, double& now) {
    const Units units = view.units;
    const Quantity quantity = spread.quantity;
    const Bounds bounds = bounds_in(0, spread.most, quantity, units);
    const std::string unit(quantity == Quantity::none ? spread.unit : unit_name(quantity, units));
    const std::string kept = free_text(in_units(static_cast<float>(now), quantity, units));
    const std::optional<std::string> line =
        ask_card_setting(console, spread.prompt,
                         std::string(spread.words) + " in " + unit + ", 0 to " + free_text(bounds.highest) +
                             "; Enter alone keeps " + kept);
    if (!line) return false;
    if (line->empty()) return true;
    const std::optional<float> value = parse_float(*line);
    const double program = value ? from_units(*value, quantity, units) : -1;
    if (!value || !bounds.hold(*value) || !(program >= 0 && program <= spread.most)) {
        view.message = std::string(spread.name) + " is 0 to " + free_text(bounds.highest) + " " + unit + ": " +
                       std::string(nothing_changed);
        return false;
    }
    now = program;
    return true;
}

}  // namespace

void ask_hit(Console& console, CardView& view) {
    const Units units = view.units;
    CardHit hit = view.hit;
    const std::string unit(unit_name(Quantity::length, units));
    const std::string kept = hit.target ? typed_target(*hit.target, units) : std::string(card_none_word);
    const std::optional<std::string> typed =
        ask_card_setting(console, card_target_prompt,
                         "In " + unit + ": 12x18, or c10 a circle 10 across; none; Enter alone keeps " + kept);
    if (!typed) return;
    if (*typed == card_none_word) {
        view.hit.target.reset();
        return;
    }
    if (!typed->empty()) {
        hit.target = target_of(*typed, units);
        if (!hit.target) {
            view.message = "A target is WxH or cD, each above 0 and at most " +
                           free_text(in_units(static_cast<float>(most_target), Quantity::length, units)) + " " + unit +
                           ": " + std::string(nothing_changed);
            return;
        }
    }
    if (!hit.target) return;
    ShotUncertainty& u = hit.uncertainty;
    double group = hit.group;
    const std::pair<Spread, double*> spreads[] = {
        {{card_velocity_sd_prompt, Quantity::velocity, "", "One sigma", "The velocity SD", most_velocity_sd},
         &u.velocity},
        {{card_coefficient_sd_prompt, Quantity::none, "%", "One sigma", "The coefficient SD", most_coefficient_sd},
         &u.coefficient},
        {{card_wind_sd_prompt, Quantity::wind, "", "One sigma", "The wind speed SD", most_wind_sd}, &u.wind},
        {{card_wind_angle_sd_prompt, Quantity::none, "degrees", "One sigma", "The wind direction SD",
          most_wind_angle_sd},
         &u.wind_angle},
        {{card_range_sd_prompt, Quantity::range, "", "One sigma", "The range SD", most_range_sd}, &u.range},
        {{card_group_prompt, Quantity::none, "MOA", "The extreme spread of the rifle's groups", "A group", most_group},
         &group},
    };
    for (const auto& [spread, figure] : spreads) {
        if (!ask_spread(console, view, spread, *figure)) return;
    }
    hit.group = static_cast<float>(group);
    if (hit.group > 0) {
        const std::optional<std::string> shots =
            ask_card_setting(console, card_group_shots_prompt,
                             std::to_string(fewest_group_shots) + " to " + std::to_string(most_group_shots) +
                                 "; Enter alone keeps " + std::to_string(hit.group_shots));
        if (!shots) return;
        if (!shots->empty()) {
            const std::optional<float> value = parse_float(*shots);
            if (!value || *value != static_cast<float>(static_cast<int>(*value)) ||
                !group_sigma(hit.group, static_cast<int>(*value))) {
                view.message = "A group has " + std::to_string(fewest_group_shots) + " to " +
                               std::to_string(most_group_shots) + " shots: " + std::string(nothing_changed);
                return;
            }
            hit.group_shots = static_cast<int>(*value);
        }
    }
    u.precision = hit.group > 0 ? group_sigma(hit.group, hit.group_shots).value_or(0) : 0;
    view.hit = hit;
}

}  // namespace quorvan
