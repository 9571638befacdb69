// The long-range forces of the command line, checked.
#include "card/card_force_plan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "card/card_figures.h"

namespace quorvan {

namespace {

constexpr float full_circle = 360;

// A figure typed in the card's units, in the program's.
float program_of(float typed, Quantity quantity, Units units) { return from_units(typed, quantity, units); }

}  // namespace

// The order of the checks matters: --twist has to be stored before --twist-direction, which reads
// forces.twist and may negate it. Each option is written to `forces` as soon as it passes, so
// after a Refusal the plan may already hold the options ahead of the refused one.
std::optional<Refusal> plan_forces(const CardRequest& request, CardPlan& plan) {
    CardForces& forces = plan.model.forces;
    const Units units = plan.units;
    // Presence is tested, not value: an option typed as 0 still counts as given and still needs a
    // point-mass model.
    const bool any = request.twist || request.twist_direction || request.length || request.latitude ||
                     request.azimuth || request.angle || request.bands || request.wind_zones;
    if (!any) return std::nullopt;
    if (!plan.model.kind.point_mass()) {
        return Refusal{
            "--twist, --length, --latitude, --azimuth, --angle, --bands and --wind-zones need a "
            "point-mass --model (" +
            drag_models_joined(&DragModel::word, ", ", " or ") + ")"};
    }
    // The limits are turned into the card's units, so the typed figure is compared, and a refusal
    // worded, in the units the user typed. The sign only tells the hand, so it is dropped for the
    // comparison.
    if (request.twist) {
        const Bounds twists = bounds_in(fastest_twist_in, slowest_twist_in, Quantity::twist, units);
        if (!twists.hold(std::abs(*request.twist))) {
            return Refusal{"--twist " + free_text(*request.twist) + ": a twist is " +
                           bounds_text(twists, Quantity::twist, units) + " per turn, - for a left hand"};
        }
        // The sign is kept here: below zero is a left-hand twist.
        forces.twist = program_of(*request.twist, Quantity::twist, units);
    }
    // On an imperial card, --twist 10 with "left" stores -10. A negative twist has already named
    // its hand, so either direction word beside it is refused; otherwise "left" would turn -10
    // back into a right-hand 10.
    if (request.twist_direction) {
        if (!request.twist) return Refusal{"--twist-direction needs --twist"};
        if (*request.twist_direction == "left") {
            if (forces.twist < 0) return Refusal{"--twist-direction left with a negative --twist: give one of them"};
            forces.twist = -forces.twist;
        } else if (*request.twist_direction != "right") {
            return Refusal{"--twist-direction '" + *request.twist_direction + "': the directions are right and left"};
        } else if (forces.twist < 0) {
            return Refusal{"--twist-direction right with a negative --twist: give one of them"};
        }
    }
    if (request.length) {
        const float longest = bounds_in(0, longest_bullet_in, Quantity::bullet_length, units).highest;
        // Written as a negated range so that a NaN, which fails every comparison, is refused too.
        if (!(*request.length > 0 && *request.length <= longest)) {
            return Refusal{"--length " + free_text(*request.length) + ": a bullet's length is above 0 and at most " +
                           system_text(longest, Quantity::bullet_length, units) + " " +
                           std::string(unit_name(Quantity::bullet_length, units))};
        }
        forces.length = program_of(*request.length, Quantity::bullet_length, units);
    }
    // The diameter is stored only when a twist or a length asks for it; otherwise forces.diameter
    // stays 0 and the load's own is used. The weight is only required to be present here, since
    // add_forces reads it from the load.
    if (request.twist || request.length) {
        if (!request.diameter) return Refusal{"--twist and --length need --diameter (and --weight)"};
        if (!request.weight) return Refusal{"--twist and --length need --weight (and --diameter)"};
        // The diameter is checked and stored in inches whatever the card's units, unlike the
        // length above.
        if (!(*request.diameter > 0 && *request.diameter < 1)) {
            return Refusal{"--diameter " + free_text(*request.diameter) + ": the diameter is above 0 and below 1 in"};
        }
        forces.diameter = *request.diameter;
    }
    if (request.latitude) {
        if (!(std::abs(*request.latitude) <= highest_latitude)) {
            return Refusal{"--latitude " + free_text(*request.latitude) + ": the latitude is -90 to 90 degrees"};
        }
        forces.latitude = *request.latitude;
    }
    // An azimuth means nothing to the model without a place on the Earth, but a latitude alone is
    // accepted. Both 0 and 360 pass and are stored as typed.
    if (request.azimuth) {
        if (!request.latitude) return Refusal{"--azimuth needs --latitude"};
        if (!(*request.azimuth >= 0 && *request.azimuth <= full_circle)) {
            return Refusal{"--azimuth " + free_text(*request.azimuth) + ": the azimuth is 0 to 360 degrees"};
        }
        forces.azimuth = *request.azimuth;
    }
    if (request.angle) {
        if (!(std::abs(*request.angle) <= steepest_shot_angle)) {
            return Refusal{"--angle " + free_text(*request.angle) + ": the shot's angle is -60 to 60 degrees"};
        }
        forces.angle = *request.angle;
    }
    if (request.bands) {
        auto bands = parse_bands(*request.bands, units);
        // parse_bands gives either the list or a reason; the string alternative is the reason, and
        // the list is moved out only after that has been ruled out.
        if (const std::string* reason = std::get_if<std::string>(&bands)) {
            return Refusal{"--bands '" + *request.bands + "': " + *reason};
        }
        forces.bands = std::get<std::vector<CoefficientBand>>(std::move(bands));
        // The heading and the writers name the muzzle's band, the highest.
        if (!request.coefficient) {
            // Bands may be typed in any order, so the highest is searched for. The list cannot be
            // empty here, because parse_bands refuses an empty text. With 0:0.4,2000:0.45 the card
            // is headed by 0.45. A coefficient given by its own option is left alone.
            const auto highest = std::max_element(
                forces.bands.begin(), forces.bands.end(),
                [](const CoefficientBand& a, const CoefficientBand& b) { return a.above_velocity < b.above_velocity; });
            plan.load.ballistic_coefficient = static_cast<float>(highest->coefficient);
            plan.model.g7_coefficient = plan.load.ballistic_coefficient;
        }
    }
    // As with the bands, a refusal quotes the whole list as typed and adds the parser's reason.
    if (request.wind_zones) {
        auto zones = parse_wind_zones(*request.wind_zones, units);
        if (const std::string* reason = std::get_if<std::string>(&zones)) {
            return Refusal{"--wind-zones '" + *request.wind_zones + "': " + *reason};
        }
        forces.zones = std::get<std::vector<WindZone>>(std::move(zones));
    }
    return std::nullopt;
}

}  // namespace quorvan
