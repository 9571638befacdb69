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

// The air and the wind's direction of a request, each checked, into the plan's model.
std::optional<Refusal> plan_air(const CardRequest& request, CardPlan& plan) {
    if (request.pressure && request.altitude) return Refusal{"give --pressure or --altitude, not both"};
    struct Figure {
        std::string_view option;
        const std::optional<float>& value;
        Quantity quantity;
        std::optional<double> AirSetting::*field;
        double lowest;
        double highest;
        std::string_view unit;
    };
    const Figure figures[] = {
        {"--temperature", request.temperature, Quantity::temperature, &AirSetting::temperature_f, lowest_temperature_f,
         highest_temperature_f, " F"},
        {"--pressure", request.pressure, Quantity::pressure, &AirSetting::pressure_inhg, lowest_pressure_inhg,
         highest_pressure_inhg, " inHg"},
        {"--altitude", request.altitude, Quantity::altitude, &AirSetting::altitude_ft, lowest_altitude_ft,
         highest_altitude_ft, " ft"},
        {"--humidity", request.humidity, Quantity::none, &AirSetting::humidity_pct, 0, 100, " %"},
    };
    for (const Figure& figure : figures) {
        if (!figure.value) continue;
        const double value = from_units(*figure.value, figure.quantity, plan.units);
        if (!(value >= figure.lowest && value <= figure.highest)) {
            return Refusal{std::string(figure.option) + " " + free_text(*figure.value) + ": the air's figure must be " +
                           free_text(static_cast<float>(figure.lowest)) + " to " +
                           free_text(static_cast<float>(figure.highest)) + std::string(figure.unit) +
                           (plan.units == Units::metric && figure.quantity != Quantity::none ? " (converted)" : "")};
        }
        plan.model.air.*figure.field = value;
    }
    if (request.wind_angle) {
        const float angle = *request.wind_angle;
        if (!(angle >= 0 && angle <= 360)) {
            return Refusal{"--wind-angle " + free_text(angle) + ": the wind's direction must be 0 to 360 degrees"};
        }
        plan.model.wind_angle = angle;
    }
    return std::nullopt;
}

// The figures of the load a card takes, each with its range: a figure outside it (a
// sight a mile high, a zero a thousandth of a yard off the muzzle, a bullet of a
// million grains) is refused with the range named, not answered with figures that say
// nothing.
struct InputRange {
    std::string_view option;
    const std::optional<float> CardRequest::*field;
    std::string_view what;  // "the zero range"
    float lowest;
    float highest;
    std::string_view unit;  // " yards"
};
constexpr InputRange input_ranges[] = {
    {"--zero", &CardRequest::zero, "the zero range", lowest_card_zero, highest_card_zero, " yards"},
    {"--sight", &CardRequest::sight, "the sight height", lowest_card_sight, highest_card_sight, " in"},
    {"--weight", &CardRequest::weight, "the bullet weight", lowest_card_weight, highest_card_weight, " grains"},
};

std::optional<Refusal> outside_its_range(const CardRequest& request) {
    for (const InputRange& input : input_ranges) {
        const std::optional<float>& value = request.*input.field;
        if (!value || (*value >= input.lowest && *value <= input.highest)) continue;
        return Refusal{std::string(input.option) + " " + free_text(*value) + ": " + std::string(input.what) +
                       " must be " + free_text(input.lowest) + " to " + free_text(input.highest) +
                       std::string(input.unit)};
    }
    return std::nullopt;
}

// The scope's click, the vital zone and a hunter's limits, each checked; the point-blank
// range and where the bullet falls below the limits worked out.
std::optional<Refusal> plan_hunting(const CardRequest& request, CardPlan& plan) {
    if (request.click) {
        plan.click_asked = true;
        plan.click = click_of_word(*request.click);
        if (!plan.click) {
            return Refusal{"--click '" + printable(*request.click) + "': the clicks are " + click_words()};
        }
    }
    struct Limit {
        std::string_view option;
        const std::optional<float>& value;
        float lowest;
        float highest;
        std::string_view unit;
    };
    for (const Limit& limit :
         {Limit{"--vital", request.vital, lowest_vital_zone, highest_vital_zone, " in"},
          Limit{"--min-energy", request.min_energy, lowest_limit_energy, highest_limit_energy, " ft-lb"},
          Limit{"--min-velocity", request.min_velocity, lowest_limit_velocity, highest_limit_velocity, " ft/s"}}) {
        if (!limit.value || (*limit.value >= limit.lowest && *limit.value <= limit.highest)) continue;
        return Refusal{std::string(limit.option) + " " + free_text(*limit.value) + ": it must be " +
                       free_text(limit.lowest) + " to " + free_text(limit.highest) + std::string(limit.unit)};
    }
    if (request.min_energy && plan.load.bullet_weight == 0) {
        return Refusal{"--min-energy needs the bullet's --weight"};
    }
    const float wind_mph = from_units(plan.wind, Quantity::wind, plan.units);
    plan.vital = request.vital;
    if (request.vital) plan.point_blank = card_point_blank(plan.load, plan.model, wind_mph, *request.vital);
    plan.limits = {request.min_energy, request.min_velocity};
    if (request.min_energy || request.min_velocity) {
        CardFigures figures(plan.load, plan.model, wind_mph);
        plan.limit_ranges = limit_ranges(figures, plan.load, plan.limits);
    }
    return std::nullopt;
}

}  // namespace

std::variant<CardPlan, Refusal> plan_card(const CardRequest& request) {
    CardPlan plan;
    if (!request.velocity) return Refusal{"--velocity is needed"};
    if (!request.zero) return Refusal{"--zero is needed"};
    const float velocity = *request.velocity;
    plan.model.kind = request.model.value_or(CardModelKind::closed_form);
    if (auto refusal = plan_drag_file(request, plan)) return *refusal;
    const bool point_mass = plan.model.kind.point_mass();
    const std::string flight_velocities = free_text(lowest_card_velocity(CardModelKind::g1)) + " to " +
                                          free_text(highest_card_velocity(CardModelKind::g1)) + " ft/s";
    if (point_mass &&
        !(velocity >= lowest_card_velocity(plan.model.kind) && velocity <= highest_card_velocity(plan.model.kind))) {
        return Refusal{"--velocity " + free_text(velocity) + ": the " +
                       drag_models_joined(&DragModel::name, ", ", " and ") + " models take " + flight_velocities};
    }
    const std::string other_models =
        " (--model " + drag_models_joined(&DragModel::word, ", ", " or ") + " takes " + flight_velocities + ")";
    if (velocity < lowest_muzzle_velocity && !point_mass) {
        return Refusal{"--velocity " + free_text(velocity) + ": " + std::string(velocity_below_minimum_reason) +
                       other_models};
    }
    if (velocity > highest_muzzle_velocity && !point_mass) {
        return Refusal{"--velocity " + free_text(velocity) + ": " + std::string(velocity_above_maximum_reason) +
                       other_models};
    }
    if (auto refusal = outside_its_range(request)) return *refusal;

    // A diameter beside a coefficient is the bullet's, for its spin.
    if (request.coefficient && request.type) {
        return Refusal{"give --coefficient, or --diameter with --weight and --type, not both"};
    }
    if (request.drag_file || request.drag_curve) {
        // The curve is the bullet's drag, flown with its weight and diameter.
    } else if (request.coefficient) {
        const float c = *request.coefficient;
        if (c >= 1)
            return Refusal{"--coefficient " + free_text(c) + ": " + std::string(coefficient_not_below_one_message)};
        if (!(c > 0)) return Refusal{"--coefficient " + free_text(c) + ": the coefficient must be above 0 and below 1"};
        plan.load.ballistic_coefficient = c;
        plan.model.g7_coefficient = c;
    } else if (request.diameter) {
        const std::optional<DragFunction>& drag = plan.model.kind.drag();
        if (drag && asks_own_coefficient(drag_model(*drag))) {
            const DragModel& model = drag_model(*drag);
            return Refusal{"the catalogue's coefficients are G1 ones: --model " + std::string(model.word) +
                           " needs --coefficient with a " + std::string(model.name) + " one"};
        }
        const auto chosen = catalogue_coefficient(*request.diameter, request.weight, request.type);
        if (const Refusal* refusal = std::get_if<Refusal>(&chosen)) return *refusal;
        plan.load.ballistic_coefficient = std::get<float>(chosen);
        plan.load.bullet_diameter = *request.diameter;
        plan.load.bullet_type_choice = *request.type;
    } else if (request.type) {
        return Refusal{"--type needs --diameter and --weight"};
    } else if (!request.bands) {
        return Refusal{"a coefficient is needed: --coefficient C, or --diameter D --weight GR --type N"};
    }

    plan.load.muzzle_velocity = velocity;
    plan.load.zero_range = *request.zero;
    plan.load.target_range = *request.zero;
    plan.load.sight_height = request.sight.value_or(default_sight_height);
    plan.load.bullet_weight = request.weight.value_or(0);
    plan.units = request.units.value_or(Units::imperial);
    const float zero = in_units(plan.load.zero_range, Quantity::range, plan.units);
    plan.wind = request.wind.value_or(default_wind_in(plan.units));
    plan.step = request.step.value_or(default_step);
    plan.to = request.to.value_or(std::max(default_last_range, zero));
    plan.format = request.format.value_or(CardFormat::text);
    if (plan.format == CardFormat::pdf) plan.paper = request.paper.value_or(locale_paper());
    if (auto refusal = plan_air(request, plan)) return *refusal;
    if (auto refusal = plan_forces(request, plan)) return *refusal;
    if (!(plan.step > 0)) return Refusal{"--step " + free_text(plan.step) + ": the step must be above 0"};
    if (!(plan.to > 0)) return Refusal{"--to " + free_text(plan.to) + ": the last range must be above 0"};
    const float most_wind = in_units(highest_card_wind, Quantity::wind, plan.units);
    if (!(plan.wind >= 0 && plan.wind <= std::floor(most_wind))) {
        return Refusal{"--wind " + free_text(plan.wind) + ": the wind must be 0 to " +
                       free_text(std::floor(most_wind)) + " " + std::string(unit_name(Quantity::wind, plan.units))};
    }

    // Every multiple of the step up to the last range (at most most_card_rows of them,
    // counted as they are made), and the zero range and the last range among them.
    if (multiples_up_to(plan.step, plan.to) > most_card_rows + 1 ||
        card_ranges(plan.step, plan.to, {}).size() > static_cast<std::size_t>(most_card_rows)) {
        return Refusal{"--to " + free_text(plan.to) + " at --step " + free_text(plan.step) + " makes more than " +
                       std::to_string(most_card_rows) + " rows"};
    }
    std::vector<float> extra{plan.to};
    if (zero <= plan.to) extra.push_back(zero);
    plan.ranges = card_ranges(plan.step, plan.to, extra);
    if (auto refusal = plan_solve(request.solve, plan)) return *refusal;
    if (auto refusal = check_curve_reach(request, plan)) return *refusal;
    if (auto refusal = plan_hunting(request, plan)) return *refusal;
    return plan;
}

}  // namespace quorvan
