// The card's keys of a hunting load.
#include "card/card_hunting_settings.h"

#include <optional>
#include <string>

#include "card/card_point_blank.h"
#include "card/card_settings.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

// The word that leaves a figure out.
constexpr std::string_view none_word = "none";

// What one prompt took: a figure in the program's units, none (left out), or nothing at
// all (Escape, or a figure refused: the message says which).
struct Answer {
    bool taken = false;
    std::optional<float> value;
};

// Asks one figure of `quantity` in the card's units within the program's `lowest` and
// `highest`, `now` the value shown (none: left out); a figure refused says on row 23 what
// `what` takes and that the setting is `unchanged`.
Answer ask_figure(Console& console, CardView& view, std::string_view prompt, Quantity quantity, double lowest,
                  double highest, std::optional<float> now, std::string_view what, std::string_view unchanged) {
    const Units units = view.units;
    const Bounds bounds = bounds_in(lowest, highest, quantity, units);
    const std::string unit(unit_name(quantity, units));
    const std::string range = free_text(bounds.lowest) + " to " + free_text(bounds.highest) + " " + unit;
    const std::string kept = now ? free_text(in_units(*now, quantity, units)) : std::string(none_word);
    const std::optional<std::string> line =
        ask_card_setting(console, prompt, range + "; none leaves it out; Enter alone keeps " + kept);
    if (!line) return {};
    if (line->empty()) return {true, now};
    if (*line == none_word) return {true, std::nullopt};
    const std::optional<float> value = parse_float(*line);
    const float program = value ? from_units(*value, quantity, units) : 0;
    if (!value || !bounds.hold(*value) || !(program >= lowest && program <= highest)) {
        view.message = std::string(what) + " is " + range + ": " + std::string(unchanged) + ".";
        return {};
    }
    return {true, program};
}

}  // namespace

void next_card_click(CardView& view) {
    view.click = &next_click(*view.click);
    view.message = "Clicks of " + std::string(view.click->name) + ": C shows the come-ups in clicks.";
}

void ask_limits(Console& console, CardView& view) {
    const Answer energy =
        ask_figure(console, view, card_energy_prompt, Quantity::energy, lowest_limit_energy, highest_limit_energy,
                   view.limits.energy, "The least energy", "the limits are unchanged");
    if (!energy.taken) return;
    const Answer velocity =
        ask_figure(console, view, card_expansion_prompt, Quantity::velocity, lowest_limit_velocity,
                   highest_limit_velocity, view.limits.velocity, "The least velocity", "the limits are unchanged");
    if (!velocity.taken) return;
    view.limits = {energy.value, velocity.value};
}

void ask_vital(Console& console, CardView& view) {
    const Answer vital = ask_figure(console, view, card_vital_prompt, Quantity::length, lowest_vital_zone,
                                    highest_vital_zone, view.vital, "The vital zone", "it is unchanged");
    if (vital.taken) view.vital = vital.value;
}

}  // namespace quorvan
