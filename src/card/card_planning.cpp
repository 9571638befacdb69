// `quorvan card`'s checks: a request made into the whole card, or refused.
#include "card/card_planning.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "card/card_drag_file.h"
#include "card/card_force_plan.h"
#include "card/card_solve_plan.h"
#include "catalogue/type_selection.h"
#include "console/printable.h"

namespace quorvan {

namespace {

// The air and the wind's direction of a request, each checked, into the plan's model in
// the program's units.
std::optional<Refusal> plan_air(const CardRequest& request, CardPlan& plan) {
    if (request.pressure && request.altitude) return Refusal{"give --pressure or --altitude, not both"};
    // Each pair ties an option's field in the request to the air figure it sets. All four go
    // through the one loop below, so another air option of this kind needs only a row here.
    const std::pair<std::optional<float> CardRequest::*, std::optional<double> AirSetting::*> figures[] = {
        {&CardRequest::temperature, &AirSetting::temperature_f},
        {&CardRequest::pressure, &AirSetting::pressure_inhg},
        {&CardRequest::altitude, &AirSetting::altitude_ft},
        {&CardRequest::humidity, &AirSetting::humidity_pct},
    };
    // An option not given yields no figure and leaves the model's own setting as it was, so a
    // partly described air keeps its defaults for the rest.
    for (const auto& [field, setting] : figures) {
        if (const std::optional<float> value = program_figure(request, field)) plan.model.air.*setting = *value;
    }
    if (request.wind_angle) {
        const float angle = *request.wind_angle;
        // Both 0 and 360 are taken. The test is written as a negated range so that a NaN, which
        // fails every comparison, is refused too.
        if (!(angle >= 0 && angle <= 360)) {
            return Refusal{"--wind-angle " + free_text(angle) + ": the wind's direction must be 0 to 360 degrees"};
        }
        plan.model.wind_angle = angle;
    }
    return std::nullopt;
}

// The muzzle velocity typed, checked against the model's bounds in the unit typed.
std::optional<Refusal> velocity_refusal(float typed, const CardPlan& plan) {
    // Reads the plan's units and model kind, so plan_card must set both before calling this.
    const Units units = plan.units;
    const bool point_mass = plan.model.kind.point_mass();
    // The bounds are brought into the typed unit, rather than the figure into ft/s, so that the
    // check and the message speak of the number the user gave.
    const auto bounds = [&](CardModelKind kind) {
        return bounds_in(lowest_card_velocity(kind), highest_card_velocity(kind), Quantity::velocity, units);
    };
    // G1's bounds stand for every drag model in the messages; a drag model with bounds of its own
    // would need its own text here.
    const std::string flight_velocities = bounds_text(bounds(CardModelKind::g1), Quantity::velocity, units);
    const std::string option = "--velocity " + free_text(typed) + ": ";
    if (point_mass && !bounds(plan.model.kind).hold(typed)) {
        return Refusal{option + "the " + drag_models_joined(&DragModel::name, ", ", " and ") + " models take " +
                       flight_velocities};
    }
    if (point_mass || bounds(plan.model.kind).hold(typed)) return std::nullopt;
    const std::string other_models =
        " (--model " + drag_models_joined(&DragModel::word, ", ", " or ") + " takes " + flight_velocities + ")";
    if (units == Units::metric) {
        return Refusal{option + "the closed form takes " +
                       bounds_text(bounds(plan.model.kind), Quantity::velocity, units) + other_models};
    }
    // Imperial only from here on: `typed` is already in ft/s, so it compares directly with
    // lowest_muzzle_velocity to choose between the two reasons.
    return Refusal{
        option +
        std::string(typed < lowest_muzzle_velocity ? velocity_below_minimum_reason : velocity_above_maximum_reason) +
        other_models};
}

// The scope's click, the vital zone and a hunter's limits, each checked; the point-blank
// range and where the bullet falls below the limits worked out.
std::optional<Refusal> plan_hunting(const CardRequest& request, CardPlan& plan) {
    if (request.click) {
        plan.click_asked = true;
        // This replaces the default click even when the word is unknown, leaving a null pointer;
        // the refusal below keeps such a plan from being returned.
        plan.click = click_of_word(*request.click);
        if (!plan.click) {
            return Refusal{"--click '" + printable(*request.click) + "': the clicks are " + click_words()};
        }
    }
    // A weight of 0 means none was given, and without one there is no energy to hold against the
    // limit. The load's weight must therefore be filled in before this runs.
    if (request.min_energy && plan.load.bullet_weight == 0) {
        return Refusal{"--min-energy needs the bullet's --weight"};
    }
    // The plan keeps the wind in the card's units, while the point-blank search and CardFigures
    // take mph.
    const float wind_mph = from_units(plan.wind, Quantity::wind, plan.units);
    plan.vital = program_figure(request, &CardRequest::vital);
    // No result here is not a refusal: `vital` stays set with `point_blank` empty when no zero
    // lifts the path to half the zone.
    if (plan.vital) plan.point_blank = card_point_blank(plan.load, plan.model, wind_mph, *plan.vital);
    plan.limits = {program_figure(request, &CardRequest::min_energy),
                   program_figure(request, &CardRequest::min_velocity)};
    if (request.min_energy || request.min_velocity) {
        CardFigures figures(plan.load, plan.model, wind_mph);
        plan.limit_ranges = limit_ranges(figures, plan.load, plan.limits);
    }
    return std::nullopt;
}

}  // namespace

// Fills one plan step by step and returns at the first refusal, so the order of the checks decides
// which message a request with several faults gets. Later steps read what earlier ones stored.
std::variant<CardPlan, Refusal> plan_card(const CardRequest& request) {
    CardPlan plan;
    if (!request.velocity) return Refusal{"--velocity is needed"};
    if (!request.zero) return Refusal{"--zero is needed"};
    plan.units = request.units.value_or(Units::imperial);
    plan.model.kind = request.model.value_or(CardModelKind::closed_form);
    if (auto refusal = plan_drag_file(request, plan)) return *refusal;
    if (auto refusal = velocity_refusal(*request.velocity, plan)) return *refusal;
    if (auto refusal = outside_option_bounds(request)) return *refusal;

    // A diameter beside a coefficient is the bullet's, for its spin.
    if (request.coefficient && request.type) {
        // Only --type clashes with a coefficient; a diameter or weight beside one is allowed.
        return Refusal{"give --coefficient, or --diameter with --weight and --type, not both"};
    }
    if (request.drag_file || request.drag_curve) {
        // The curve is the bullet's drag, flown with its weight and diameter.
    } else if (request.coefficient) {
        const float c = *request.coefficient;
        // Figures of 1 or more have a message of their own. A NaN passes this test but fails the
        // next one, which is negated for that reason.
        if (c >= 1)
            return Refusal{"--coefficient " + free_text(c) + ": " + std::string(coefficient_not_below_one_message)};
        if (!(c > 0)) return Refusal{"--coefficient " + free_text(c) + ": the coefficient must be above 0 and below 1"};
        plan.load.ballistic_coefficient = c;
        plan.model.g7_coefficient = c;
    } else if (request.diameter) {
        const std::optional<DragFunction>& drag = plan.model.kind.drag();
        // The closed form has no drag function, so `drag` is empty for it and the catalogue may
        // serve it.
        if (drag && asks_own_coefficient(drag_model(*drag))) {
            const DragModel& model = drag_model(*drag);
            return Refusal{"the catalogue's coefficients are G1 ones: --model " + std::string(model.word) +
                           " needs --coefficient with a " + std::string(model.name) + " one"};
        }
        // The catalogue's weights are whole grains: a weight typed in grams is taken to the nearest.
        std::optional<float> grains = program_figure(request, &CardRequest::weight);
        // For example, 9.7 g is about 149.7 grains and is looked up as 150. The rounding serves
        // the lookup only: the load's bullet_weight is set further down from the unrounded figure.
        if (grains && plan.units == Units::metric) grains = std::round(*grains);
        const auto chosen = catalogue_coefficient(*request.diameter, grains, request.type);
        if (const Refusal* refusal = std::get_if<Refusal>(&chosen)) return *refusal;
        plan.load.ballistic_coefficient = std::get<float>(chosen);
        plan.load.bullet_diameter = *request.diameter;
        plan.load.bullet_type_choice = *request.type;
    } else if (request.type) {
        return Refusal{"--type needs --diameter and --weight"};
    } else if (!request.bands) {
        return Refusal{"a coefficient is needed: --coefficient C, or --diameter D --weight GR --type N"};
    }

    plan.load.muzzle_velocity = *program_figure(request, &CardRequest::velocity);
    plan.load.zero_range = *program_figure(request, &CardRequest::zero);
    // The load needs a target range, but the card's rows come from plan.ranges, so the zero range
    // fills it, as in card_point_blank.
    plan.load.target_range = plan.load.zero_range;
    plan.load.sight_height = program_figure(request, &CardRequest::sight).value_or(default_sight_height);
    plan.load.bullet_weight = program_figure(request, &CardRequest::weight).value_or(0);
    // Taken back into the card's units to be compared with --to and placed among the ranges, which
    // are in those units.
    const float zero = in_units(plan.load.zero_range, Quantity::range, plan.units);
    plan.wind = request.wind.value_or(default_wind_in(plan.units));
    plan.step = request.step.value_or(default_step);
    // With no --to, a zero at 100 gives a card to 500 and a zero at 600 one to 600, so the default
    // card always includes its zero.
    plan.to = request.to.value_or(std::max(default_last_range, zero));
    plan.format = request.format.value_or(CardFormat::text);
    if (plan.format == CardFormat::pdf) plan.paper = request.paper.value_or(locale_paper());
    if (auto refusal = plan_air(request, plan)) return *refusal;
    if (auto refusal = plan_forces(request, plan)) return *refusal;
    // Must come before the ranges are counted, since a step of 0 would have no end of multiples.
    // The negated test also refuses a NaN.
    if (!(plan.step > 0)) return Refusal{"--step " + free_text(plan.step) + ": the step must be above 0"};
    if (!(plan.to > 0)) return Refusal{"--to " + free_text(plan.to) + ": the last range must be above 0"};

    // Every multiple of the step up to the last range (at most most_card_rows of them,
    // counted as they are made), and the zero range and the last range among them.
    if (multiples_up_to(plan.step, plan.to) > most_card_rows + 1 ||
        card_ranges(plan.step, plan.to, {}).size() > static_cast<std::size_t>(most_card_rows)) {
        return Refusal{"--to " + free_text(plan.to) + " at --step " + free_text(plan.step) + " makes more than " +
                       std::to_string(most_card_rows) + " rows"};
    }
    // The limit was checked on the multiples alone, so these extras can take the card slightly
    // past most_card_rows. With step 50, last range 275 and zero 110, they add 275 and 110 to 50,
    // 100 and so on to 250.
    std::vector<float> extra{plan.to};
    if (zero <= plan.to) extra.push_back(zero);
    plan.ranges = card_ranges(plan.step, plan.to, extra);
    if (auto refusal = plan_solve(request.solve, plan)) return *refusal;
    if (auto refusal = check_curve_reach(request, plan)) return *refusal;
    // Comes last because it computes trajectories from the finished load, wind and model.
    if (auto refusal = plan_hunting(request, plan)) return *refusal;
    return plan;
}

}  // namespace quorvan
