// The card's keys of the long-range forces.
#include "card/card_long_range_settings.h"

#include <cmath>
#include <optional>
#include <string>

#include "card/card_settings.h"
#include "console/number_format.h"
#include "flight/spin.h"

namespace quorvan {

namespace {

// Asks for the rifle, the place and the shot's angle at the console and writes the answers into
// view.model.forces. Each key first turns away a card without a point-mass model, then puts its
// prompts one after another through a shared routine that reports what was taken. The forces are
// written only once the last prompt a key needs is answered, so an Escape or a refused figure at
// the second prompt also drops the answer to the first.
constexpr float full_circle = 360;

// What one prompt took: a figure, none (the effect left out), or nothing at all (Escape,
// or a figure refused: the message says which).
struct Answer {
    // Keeps two empty outcomes apart: taken with no value means the effect is left out, while a
    // default Answer means the caller must return without touching the forces.
    bool taken = false;
    std::optional<float> value;
};

// Asks one figure. `now` is the value shown (none: left out), `shown` how it reads;
// `check` says whether a typed figure is taken; `leaves_out` whether "none" may be typed.
template <typename Check>
Answer ask_figure(Console& console, CardView& view, std::string_view prompt, const std::string& hint,
                  std::optional<float> now, bool leaves_out, Check check, const std::string& refusal) {
    const std::string kept = now ? free_text(*now) : std::string(card_none_word);
    const std::optional<std::string> line = ask_card_setting(console, prompt, hint + "; Enter alone keeps " + kept);
    if (!line) return {};
    // Enter alone hands back the value shown without parsing or checking it, so a stored figure is
    // kept even where `check` would refuse it.
    if (line->empty()) return {true, now};
    if (leaves_out && *line == card_none_word) return {true, std::nullopt};
    const std::optional<float> value = parse_float(*line);
    // The callers' checks are comparisons that must hold, so a NaN fails them and is refused like
    // text that is no number.
    if (!value || !check(*value)) {
        view.message = refusal;
        return {};
    }
    return {true, value};
}

// True means the key must stop: the card is on the closed form and the message is already set.
bool needs_point_mass(CardView& view) {
    if (view.model.kind.point_mass()) return false;
    view.message = std::string(forces_need_point_mass);
    return true;
}

}  // namespace

void ask_rifle(Console& console, const LoadData& load, CardView& view) {
    if (needs_point_mass(view)) return;
    const Units units = view.units;
    const std::string unit(unit_name(Quantity::twist, units));
    CardForces& forces = view.model.forces;
    // The twist and the length as the table of units shows them: inches, or mm on a metric
    // card, the bounds round numbers in the unit.
    const Bounds twists = bounds_in(fastest_twist_in, slowest_twist_in, Quantity::twist, units);
    const float fastest = twists.lowest;
    const float slowest = twists.highest;
    // The bounds apply to the size of the twist, which leaves its sign free to carry the hand. A
    // stored 0 is shown as none.
    const Answer twist = ask_figure(
        console, view, card_twist_prompt,
        "In " + unit + " per turn, " + free_text(fastest) + " to " + free_text(slowest) + ", - for a left hand; none",
        forces.twist != 0 ? std::optional<float>(in_units(forces.twist, Quantity::twist, units)) : std::nullopt, true,
        [&](float value) { return std::abs(value) >= fastest && std::abs(value) <= slowest; },
        "A twist is " + free_text(fastest) + " to " + free_text(slowest) + " " + unit +
            " per turn: the rifle is unchanged.");
    if (!twist.taken) return;
    // Only the upper bound is taken from here; the check itself asks for more than 0, because a
    // stored length of 0 stands for none.
    const float longest = bounds_in(0, longest_bullet_in, Quantity::bullet_length, units).highest;
    const Answer length = ask_figure(
        console, view, card_length_prompt,
        "In " + unit + ", above 0 to " + free_text(longest) + ", of a bullet of " + free_text(load.bullet_diameter) +
            " in; none",
        forces.length != 0 ? std::optional<float>(in_units(forces.length, Quantity::bullet_length, units))
                           : std::nullopt,
        true, [&](float value) { return value > 0 && value <= longest; },
        "A bullet's length is above 0 and at most " + free_text(longest) + " " + unit + ": the rifle is unchanged.");
    if (!length.taken) return;
    // Both figures are written together, converted back from the card's units, with none stored as
    // 0.
    forces.twist = twist.value ? from_units(*twist.value, Quantity::twist, units) : 0;
    forces.length = length.value ? from_units(*length.value, Quantity::bullet_length, units) : 0;
}

void ask_place(Console& console, CardView& view) {
    if (needs_point_mass(view)) return;
    CardForces& forces = view.model.forces;
    const auto highest = static_cast<float>(highest_latitude);
    const Answer latitude = ask_figure(
        console, view, card_latitude_prompt, "-90 to 90, + north; none: no rotation", forces.latitude, true,
        [&](float value) { return std::abs(value) <= highest; },
        "The latitude is -90 to 90 degrees: the place is unchanged.");
    if (!latitude.taken) return;
    // Without a latitude the azimuth is cleared as well and its prompt skipped, so no azimuth is
    // left standing on its own.
    if (!latitude.value) {
        forces.latitude.reset();
        forces.azimuth.reset();
        return;
    }
    const Answer azimuth = ask_figure(
        console, view, card_azimuth_prompt, "0 north, 90 east, to 360; none: flat-fire drift", forces.azimuth, true,
        [&](float value) { return value >= 0 && value <= full_circle; },
        "The azimuth is 0 to 360 degrees: the place is unchanged.");
    if (!azimuth.taken) return;
    forces.latitude = latitude.value;
    forces.azimuth = azimuth.value;
}

void ask_angle(Console& console, CardView& view) {
    if (needs_point_mass(view)) return;
    const auto steepest = static_cast<float>(steepest_shot_angle);
    const Answer angle = ask_figure(
        console, view, card_angle_prompt, "-60 to 60, + uphill; ranges along the line of sight",
        std::optional<float>(view.model.forces.angle), false, [&](float value) { return std::abs(value) <= steepest; },
        "The shot's angle is -60 to 60 degrees: it is unchanged.");
    // None cannot be typed for the angle, since 0 already means a level shot.
    if (angle.taken) view.model.forces.angle = angle.value.value_or(0);
}

}  // namespace quorvan
