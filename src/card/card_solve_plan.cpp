// The card's rifle's own figures and hit chance in its plan: the options checked into
// the plan in the program's units, solved, and said in the headings.
#include "card/card_solve_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "card/card_solve.h"
#include "console/number_format.h"
#include "console/printable.h"
#include "flight/group_spread.h"
#include "flight/velocity_pair.h"

namespace quorvan {

namespace {

// The bounds the options are checked against: beyond them a figure says nothing of a
// rifle, a range finder or a day on a range.
constexpr double most_sensitivity = 20;     // ft/s per F, either way
constexpr double most_velocity_sd = 500;    // ft/s
constexpr double most_coefficient_sd = 50;  // %
constexpr double most_wind_sd = 100;        // mph
constexpr double most_wind_angle_sd = 180;  // degrees
constexpr double most_range_sd = 1000;      // yd
constexpr double most_group = 100;          // MOA
constexpr double most_target = 10000;       // in
// A figure in the program's unit from one in the card's.
double imperial(float value, Quantity quantity, Units units) { return from_units(value, quantity, units); }

std::string unit_of(Quantity quantity, Units units) { return std::string(unit_name(quantity, units)); }

// A figure in the card's units with its unit: "2674 ft/s", "815 m/s".
std::string card_figure(double imperial_value, Quantity quantity, Units units, int decimals) {
    return decimals_text(in_units(static_cast<float>(imperial_value), quantity, units), decimals) + " " +
           unit_of(quantity, units);
}

// The velocity is put right for the powder's temperature, and the load's muzzle velocity is
// overwritten with the result. The later steps read that velocity, so this has to run before them.
// With none of the three options given, the plan is left as it was and `solve.powder` stays empty.
std::optional<Refusal> plan_powder(const CardSolveRequest& request, CardPlan& plan) {
    if (!request.velocity_temperature && !request.powder_temperature && !request.sensitivity) return std::nullopt;
    const Units units = plan.units;
    PowderCorrection powder;
    powder.measured_velocity = plan.load.muzzle_velocity;
    // Each option may be given without the others. An untold measuring temperature takes the stock
    // figure, an untold powder temperature takes that of the card's air, and an untold sensitivity
    // is 0.
    powder.measured_at_f = request.velocity_temperature
                               ? imperial(*request.velocity_temperature, Quantity::temperature, units)
                               : unknown_powder_temperature_f;
    powder.fired_at_f = request.powder_temperature ? imperial(*request.powder_temperature, Quantity::temperature, units)
                                                   : air_of(plan.model.air).temperature_f;
    powder.sensitivity = imperial(request.sensitivity.value_or(0), Quantity::sensitivity, units);
    // Each typed in the card's units, within the air's bounds as round numbers in them.
    const Bounds temperatures = bounds_in(lowest_temperature_f, highest_temperature_f, Quantity::temperature, units);
    for (const auto& [option, typed] : {std::pair{"--velocity-temperature", request.velocity_temperature},
                                        std::pair{"--powder-temperature", request.powder_temperature}}) {
        if (typed && !temperatures.hold(*typed)) {
            return Refusal{std::string(option) + ": the powder's temperature must be " +
                           bounds_text(temperatures, Quantity::temperature, units)};
        }
    }
    // The sensitivity may be negative, for a powder that slows as it warms. The bounds are the
    // same on both sides of 0, so the message needs only the upper one and "either way".
    if (const Bounds within = bounds_in(-most_sensitivity, most_sensitivity, Quantity::sensitivity, units);
        request.sensitivity && !within.hold(*request.sensitivity)) {
        return Refusal{"--sensitivity " + free_text(*request.sensitivity) + ": the sensitivity must be within " +
                       decimals_text(within.highest, 0) + " " + unit_of(Quantity::sensitivity, units) + " either way"};
    }
    const double velocity = corrected_velocity(powder);
    const CardModelKind kind = plan.model.kind;
    // Written as a negated "inside the bounds" so that a velocity that isn't a number is refused
    // too: each comparison with it is false. The bounds are in ft/s whatever the card's units, and
    // the message says so.
    if (!(velocity >= lowest_card_velocity(kind) && velocity <= highest_card_velocity(kind))) {
        return Refusal{"the velocity at the powder's temperature, " +
                       card_figure(velocity, Quantity::velocity, units, 0) + ", is outside the model's " +
                       free_text(lowest_card_velocity(kind)) + " to " + free_text(highest_card_velocity(kind)) +
                       " ft/s"};
    }
    // Nothing is written to the plan until all the checks have passed. From here the load holds
    // the velocity at the powder's temperature today, and the one measured lives on only in
    // `powder.measured_velocity`, where the heading finds it.
    plan.load.muzzle_velocity = static_cast<float>(velocity);
    plan.solve.powder = powder;
    return std::nullopt;
}

// The options are first sorted into one of two kinds of truing, by observations or by a second
// velocity down range, and only then are the figures themselves checked and converted.
std::optional<Refusal> plan_truing(const CardSolveRequest& request, CardPlan& plan) {
    const bool observing = !request.observed.empty();
    if (!request.solve && !observing && !request.velocity_at) return std::nullopt;
    if (!plan.model.kind.point_mass()) {
        return Refusal{"truing needs a point-mass model (--model " +
                       drag_models_joined(&DragModel::word, ", ", " or ") + "): the closed form has no such inputs"};
    }
    if (observing && request.velocity_at) return Refusal{"give --observed or --velocity-at, not both"};
    if (!request.solve) {
        return Refusal{std::string(observing ? "--observed" : "--velocity-at") +
                       " needs --solve velocity or --solve coefficient"};
    }
    // Past this check `solve` is set and exactly one of the two sources is given, which the rest
    // of this function and the choice in solve_card both build on.
    if (!observing && !request.velocity_at) return Refusal{"--solve needs --observed or --velocity-at"};
    // The muzzle's velocity is one of the two velocities here and so is taken as known. That
    // leaves the coefficient as the only figure to solve for.
    if (request.velocity_at && *request.solve != TruedFigure::coefficient) {
        return Refusal{"two velocities give the coefficient: --velocity-at needs --solve coefficient"};
    }
    // This also keeps solve_card's storing of a coefficient away from models flown on a bullet's
    // own curve.
    if (plan.model.kind.curve() && *request.solve == TruedFigure::coefficient) {
        return Refusal{"a bullet's own curve has no coefficient to solve: --drag-file takes --solve velocity"};
    }
    const Units units = plan.units;
    // Both the range typed and `plan.to` are in the card's units, so they are compared without
    // conversion. On a table ending at 1000, a range of 1000 passes, while 0 and 1001 are refused.
    const auto check_range = [&](std::string_view option, float range) -> std::optional<Refusal> {
        if (range > 0 && range <= plan.to) return std::nullopt;
        return Refusal{std::string(option) + " at " + free_text(range) + " " + unit_of(Quantity::range, units) +
                       ": the range must be above 0 and within the table's (" + free_text(plan.to) + " " +
                       unit_of(Quantity::range, units) + ")"};
    };
    plan.solve.solve = request.solve;
    if (request.velocity_at) {
        if (auto refusal = check_range("--velocity-at", request.velocity_at->range)) return refusal;
        const double velocity = imperial(request.velocity_at->velocity, Quantity::velocity, units);
        // The muzzle velocity compared with is the one plan_powder may have just corrected. The
        // bounds themselves are left out: with 2650 ft/s at the muzzle, 1800 passes and 2650 is
        // refused, as a bullet that lost no speed tells nothing of its drag.
        if (!(velocity > 0 && velocity < plan.load.muzzle_velocity)) {
            return Refusal{"--velocity-at: the velocity down range must be above 0 and below the muzzle's (" +
                           card_figure(plan.load.muzzle_velocity, Quantity::velocity, units, 1) + ")"};
        }
        // These two are set together. solve_card and the heading test only the range and then read
        // the velocity without asking, so neither may be set alone.
        plan.solve.velocity_at_range = imperial(request.velocity_at->range, Quantity::range, units);
        plan.solve.velocity_at_velocity = velocity;
        return std::nullopt;
    }
    // The order typed is kept, because the heading pairs each residual with the observation at the
    // same index. Only the range is converted; the rest of each observation is passed on as typed.
    for (const Observation& typed : request.observed) {
        if (auto refusal = check_range("--observed", static_cast<float>(typed.range))) return refusal;
        Observation observation = typed;
        observation.range = model_range(plan.load, static_cast<float>(typed.range), units);
        plan.solve.observed.push_back(observation);
    }
    return std::nullopt;
}

// The zero's own day: each figure checked against the air's bounds, in the program's units.
std::optional<Refusal> plan_zero_day(const CardSolveRequest& request, CardPlan& plan) {
    // One row for each option, so that a single loop can check and store them all. `value` refers
    // to the request's own optional and copies nothing, `field` says which member of ZeroDay the
    // figure goes to, and the bounds are in the program's units whatever the card's.
    struct Figure {
        std::string_view option;
        const std::optional<float>& value;
        Quantity quantity;
        std::optional<double> ZeroDay::*field;
        double lowest;
        double highest;
    };
    const Figure figures[] = {
        {"--zero-temperature", request.zero_temperature, Quantity::temperature, &ZeroDay::temperature_f,
         lowest_temperature_f, highest_temperature_f},
        {"--zero-pressure", request.zero_pressure, Quantity::pressure, &ZeroDay::pressure_inhg, lowest_pressure_inhg,
         highest_pressure_inhg},
        {"--zero-altitude", request.zero_altitude, Quantity::altitude, &ZeroDay::altitude_ft, lowest_altitude_ft,
         highest_altitude_ft},
        {"--zero-humidity", request.zero_humidity, Quantity::none, &ZeroDay::humidity_pct, 0, 100},
        {"--zero-powder-temperature", request.zero_powder_temperature, Quantity::temperature,
         &ZeroDay::powder_temperature_f, lowest_temperature_f, highest_temperature_f},
    };
    // With no figure given `solve.zero_day` stays empty, and that is what later steps test to
    // leave the zero day out altogether.
    if (std::none_of(std::begin(figures), std::end(figures), [](const Figure& f) { return f.value.has_value(); })) {
        return std::nullopt;
    }
    if (!plan.model.kind.point_mass()) {
        return Refusal{"the zero's own day flies the point-mass model: --model " +
                       drag_models_joined(&DragModel::word, ", ", " or ")};
    }
    if (request.zero_pressure && request.zero_altitude)
        return Refusal{"give --zero-pressure or --zero-altitude, not both"};
    const Units units = plan.units;
    // Filled apart from the plan and stored only once every figure has passed. A figure not typed
    // is left unset in it rather than given a value here.
    ZeroDay day;
    for (const Figure& figure : figures) {
        if (!figure.value) continue;
        // Checked in the unit typed against the bounds as round numbers in it.
        const Bounds bounds = bounds_in(figure.lowest, figure.highest, figure.quantity, units);
        if (!bounds.hold(*figure.value)) {
            // The humidity is the one figure in the table without a quantity, so its sign is
            // supplied here instead of being looked up.
            const auto bound = [&](float value) {
                return free_text(value) + " " +
                       (figure.quantity == Quantity::none ? "%" : unit_of(figure.quantity, units));
            };
            return Refusal{std::string(figure.option) + " " + free_text(*figure.value) + ": the figure must be " +
                           bound(bounds.lowest) + " to " + bound(bounds.highest)};
        }
        day.*figure.field = imperial(*figure.value, figure.quantity, units);
    }
    plan.solve.zero_day = day;
    return std::nullopt;
}

// The zero day's velocity, its powder's sensitivity moving it, within the model's bounds.
std::optional<Refusal> check_zero_day_velocity(const CardPlan& plan) {
    const CardSolve& solve = plan.solve;
    // Without a powder correction there is no sensitivity to move the velocity between the two
    // days, so there is nothing more to check.
    if (!solve.zero_day || !solve.powder) return std::nullopt;
    // The load's velocity already belongs to the powder as fired today, so the change is counted
    // from `fired_at_f` and not from the measuring temperature. With 2674 ft/s at 79 F, 1.2 ft/s
    // per F and a zero day powder at 20 F: 2674 + 1.2 x (20 - 79) = 2603.2 ft/s.
    const double velocity =
        plan.load.muzzle_velocity +
        solve.powder->sensitivity * (zero_day_powder_f(*solve.zero_day, plan.model.air) - solve.powder->fired_at_f);
    const CardModelKind kind = plan.model.kind;
    if (velocity >= lowest_card_velocity(kind) && velocity <= highest_card_velocity(kind)) return std::nullopt;
    return Refusal{"the velocity on the zero day, " + card_figure(velocity, Quantity::velocity, plan.units, 0) +
                   ", is outside the model's " + free_text(lowest_card_velocity(kind)) + " to " +
                   free_text(highest_card_velocity(kind)) + " ft/s"};
}

// The zero day's shift at the zero range of the plan's load as it now stands.
void work_out_zero_shift(CardPlan& plan, const Shot& today) {
    // `today` must be made from the load as it finally stands, after any truing, because both
    // days' shots start from it.
    CardSolve& solve = plan.solve;
    if (!solve.zero_day) return;
    const AirSetting& air = plan.model.air;
    // With no powder options, today's powder is taken at the temperature that a zero day with no
    // figures of its own gets from the card's air. The sensitivity is then 0.
    const double today_powder = solve.powder ? solve.powder->fired_at_f : *zero_day_air({}, air).temperature_f;
    const double sensitivity = solve.powder ? solve.powder->sensitivity : 0;
    // The zero day's shot goes first and today's second: the shift is told as today's departure
    // from the zero day, and swapping them would turn it round.
    solve.zero_shift = zero_shift(zero_day_shot(today, *solve.zero_day, air, today_powder, sensitivity), today);
}

std::optional<Refusal> plan_hit(const CardSolveRequest& request, CardPlan& plan) {
    // Pointers to the request's optionals, so that the loop below can name the first option given
    // without a target.
    const std::pair<std::string_view, const std::optional<float>*> spreads[] = {
        {"--velocity-sd", &request.velocity_sd}, {"--coefficient-sd", &request.coefficient_sd},
        {"--wind-sd", &request.wind_sd},         {"--wind-angle-sd", &request.wind_angle_sd},
        {"--range-sd", &request.range_sd},       {"--group", &request.group},
    };
    // Without a target there is no hit chance to work out. Options that only serve it are refused
    // instead of being quietly dropped, and `solve.hit` stays empty.
    if (!request.target) {
        for (const auto& [option, value] : spreads) {
            if (value->has_value()) return Refusal{std::string(option) + " needs --target WxH or --target-circle D"};
        }
        if (request.group_shots || request.samples || request.seed) {
            return Refusal{"--group-shots, --samples and --seed need --target WxH or --target-circle D"};
        }
        return std::nullopt;
    }
    if (!plan.model.kind.point_mass()) {
        return Refusal{"the chance of a hit flies the point-mass model: --model " +
                       drag_models_joined(&DragModel::word, ", ", " or ")};
    }
    const Units units = plan.units;
    HitSetting hit;
    hit.target = *request.target;
    hit.target.width = imperial(static_cast<float>(hit.target.width), Quantity::target, units);
    hit.target.height = imperial(static_cast<float>(hit.target.height), Quantity::target, units);
    // A circle keeps its diameter in `width`, so its height is not checked here, nor shown in the
    // heading.
    const bool circle = hit.target.shape == TargetShape::circle;
    if (!(hit.target.width > 0 && hit.target.width <= most_target) ||
        (!circle && !(hit.target.height > 0 && hit.target.height <= most_target))) {
        return Refusal{std::string(circle ? "--target-circle" : "--target") +
                       ": the target's size must be above 0 and "
                       "at most " +
                       card_figure(most_target, Quantity::target, units, 0)};
    }
    // Each spread in the card's units, checked against its bound in the program's.
    const auto spread = [&](std::string_view option, const std::optional<float>& value, Quantity quantity, double most,
                            std::string_view what, double& into) -> std::optional<Refusal> {
        // An option not given leaves `into` at the value it already had. A given one is converted
        // and stored before its check, which does no harm because `hit` reaches the plan only at
        // the end.
        if (!value) return std::nullopt;
        into = imperial(*value, quantity, units);
        if (into >= 0 && into <= most) return std::nullopt;
        return Refusal{std::string(option) + " " + free_text(*value) + ": " + std::string(what) + " must be 0 to " +
                       card_figure(most, quantity, units, 0)};
    };
    ShotUncertainty& u = hit.uncertainty;
    if (auto r = spread("--velocity-sd", request.velocity_sd, Quantity::velocity, most_velocity_sd,
                        "the velocity's standard deviation", u.velocity))
        return r;
    if (request.coefficient_sd && plan.model.kind.curve()) {
        return Refusal{"--coefficient-sd: a bullet's own curve has no coefficient to spread"};
    }
    if (auto r = spread("--coefficient-sd", request.coefficient_sd, Quantity::none, most_coefficient_sd,
                        "the coefficient's uncertainty in %", u.coefficient))
        return r;
    if (auto r = spread("--wind-sd", request.wind_sd, Quantity::wind, most_wind_sd, "the wind's uncertainty", u.wind))
        return r;
    if (auto r = spread("--wind-angle-sd", request.wind_angle_sd, Quantity::none, most_wind_angle_sd,
                        "the uncertainty of the wind's direction in degrees", u.wind_angle))
        return r;
    if (auto r =
            spread("--range-sd", request.range_sd, Quantity::range, most_range_sd, "the range's uncertainty", u.range))
        return r;
    // The group is not itself one of the uncertainties. It is held here until group_sigma turns it
    // and its count of shots into the one-sigma precision.
    double group = 0;
    if (auto r =
            spread("--group", request.group, Quantity::none, most_group, "the group's extreme spread in MOA", group))
        return r;
    hit.group = static_cast<float>(group);
    hit.group_shots = request.group_shots.value_or(default_group_shots);
    const std::optional<double> sigma = group_sigma(group, hit.group_shots);
    // The extreme spread has already been checked by now, so a missing sigma is laid to the number
    // of shots.
    if (!sigma) {
        return Refusal{"--group-shots " + std::to_string(hit.group_shots) + ": a group has " +
                       std::to_string(fewest_group_shots) + " to " + std::to_string(most_group_shots) + " shots"};
    }
    u.precision = *sigma;
    hit.sampling.samples = request.samples.value_or(default_hit_samples);
    // The message spells these bounds out in figures, so it has to be changed together with the
    // two constants.
    if (hit.sampling.samples < fewest_hit_samples || hit.sampling.samples > most_hit_samples) {
        return Refusal{"--samples " + std::to_string(hit.sampling.samples) + ": the samples must be 100 to 1000000"};
    }
    hit.sampling.seed = request.seed.value_or(default_hit_seed);
    plan.solve.hit = hit;
    return std::nullopt;
}
}  // namespace

// The order matters. The powder comes first because it rewrites the muzzle velocity that the
// others compare with, and the zero day's velocity can be checked only once both the powder and
// the zero day are in the plan. The first refusal ends the work and may leave earlier figures in
// the plan, so a refused plan is not one to go on with.
std::optional<Refusal> plan_solve(const CardSolveRequest& request, CardPlan& plan) {
    if (auto refusal = plan_powder(request, plan)) return refusal;
    if (auto refusal = plan_truing(request, plan)) return refusal;
    if (auto refusal = plan_zero_day(request, plan)) return refusal;
    if (auto refusal = check_zero_day_velocity(plan)) return refusal;
    return plan_hit(request, plan);
}

std::optional<std::string> solve_card(CardPlan& plan) {
    CardSolve& solve = plan.solve;
    // A function and not a value, because the shot has to be made afresh from the load after
    // truing has changed it.
    const auto today = [&] {
        return point_mass_shot(plan.load, plan.model, from_units(plan.wind, Quantity::wind, plan.units));
    };
    // No truing was asked for: the zero day's shift is all there is to work out, and the empty
    // return means success.
    if (!solve.solve) {
        if (solve.zero_day) work_out_zero_shift(plan, today());
        return std::nullopt;
    }
    const Shot shot = today();
    const TruingOutcome outcome = solve.velocity_at_range ? coefficient_from_velocities(shot, *solve.velocity_at_range,
                                                                                        *solve.velocity_at_velocity)
                                                          : true_to_observations(shot, *solve.solve, solve.observed);
    // When nothing fits, the load is left untouched and only the reason is handed back.
    if (!outcome.fit) return outcome.refusal.reason;
    solve.trued = outcome.fit;
    const float value = static_cast<float>(outcome.fit->value);
    // The trued figure replaces the one the model flies on. A drag model that asks for a
    // coefficient of its own takes it in the model's settings, and the others take it in the load.
    // The drag model can be read without a test because plan_truing lets a coefficient be solved
    // for only with a point-mass model that has no curve of its own.
    if (outcome.fit->solved == TruedFigure::velocity) {
        plan.load.muzzle_velocity = value;
    } else if (asks_own_coefficient(drag_model(*plan.model.kind.drag()))) {
        plan.model.g7_coefficient = value;
    } else {
        plan.load.ballistic_coefficient = value;
    }
    // Worked out last, with a new shot, so that the shift belongs to the trued load. The shot used
    // for truing still holds the figure from before.
    if (solve.zero_day) work_out_zero_shift(plan, today());
    return std::nullopt;
}

// To be called after solve_card, since the shot is made from the load as it stands and should
// carry the trued figure.
void work_out_hits(CardPlan& plan, const std::vector<float>& ranges) {
    if (!plan.solve.hit) return;
    const HitSetting& hit = *plan.solve.hit;
    std::vector<double> yards;
    yards.reserve(ranges.size());
    for (const float range : ranges) yards.push_back(model_range(plan.load, range, plan.units));
    const Shot shot = point_mass_shot(plan.load, plan.model, from_units(plan.wind, Quantity::wind, plan.units));
    // If no chances come back the list is left empty, and the chart then draws no hit line or
    // right-hand axis.
    plan.solve.hits =
        hit_chance(shot, yards, hit.target, hit.uncertainty, hit.sampling).value_or(std::vector<HitRow>{});
}

// Only for a plan with a zero day: the optional is read here without a test.
std::string zero_day_line(const CardPlan& plan) {
    return zero_day_text(*plan.solve.zero_day, plan.model.air, plan.solve.zero_shift, plan.load.zero_range, plan.units);
}

std::vector<std::string> solve_heading(const CardPlan& plan) {
    const Units units = plan.units;
    const CardSolve& solve = plan.solve;
    std::vector<std::string> lines;
    if (solve.powder) {
        const PowderCorrection& p = *solve.powder;
        const double per_degree = in_units(static_cast<float>(p.sensitivity), Quantity::sensitivity, units);
        const std::string degree = unit_of(Quantity::temperature, units);
        const double measured_at = in_units(static_cast<float>(p.measured_at_f), Quantity::temperature, units);
        const double fired_at = in_units(static_cast<float>(p.fired_at_f), Quantity::temperature, units);
        // The sum is written out from the powder's own record, not from the load, whose velocity
        // truing may have replaced since. For example 2650 at 59 F + 1.2 x 20 F gives 2674 ft/s.
        // The two temperatures are converted before they are subtracted, so that the offset
        // between the scales drops out: 79 F and 59 F are 26.1 C and 15 C, a difference of 11.1 C.
        lines.push_back("Velocity " + card_figure(corrected_velocity(p), Quantity::velocity, units, 0) + ": " +
                        decimals_text(in_units(static_cast<float>(p.measured_velocity), Quantity::velocity, units), 0) +
                        " at " + decimals_text(measured_at, 1) + " " + degree + " + " +
                        system_text(per_degree, Quantity::sensitivity, units) + " " +
                        unit_of(Quantity::sensitivity, units) + " x " + decimals_text(fired_at - measured_at, 1) + " " +
                        degree);
    }
    if (solve.trued) {
        const TruingFit& fit = *solve.trued;
        const bool velocity = fit.solved == TruedFigure::velocity;
        const auto shown = [&](double value) {
            return velocity ? card_figure(value, Quantity::velocity, units, 1) : significant_text(value);
        };
        std::string line = "Trued " + std::string(trued_figure_name(fit.solved)) + " " + shown(fit.value) +
                           " (before " + shown(fit.before) + ")";
        // Residuals come from truing to observations and share their order and count, hence the
        // common index. Truing from two velocities names the velocity and range it was given
        // instead.
        if (!fit.residuals_moa.empty()) {
            line += ", residuals";
            for (std::size_t i = 0; i < fit.residuals_moa.size(); ++i) {
                line += (i == 0 ? " " : ", ") + decimals_text(fit.residuals_moa[i], 2) + " MOA at " +
                        card_figure(solve.observed[i].range, Quantity::range, units, 1);
            }
        } else if (solve.velocity_at_range) {
            line += ", from " + card_figure(*solve.velocity_at_velocity, Quantity::velocity, units, 1) + " at " +
                    card_figure(*solve.velocity_at_range, Quantity::range, units, 1);
        }
        lines.push_back(line);
    }
    if (solve.zero_day) lines.push_back(zero_day_line(plan));
    if (solve.hit) {
        const HitSetting& hit = *solve.hit;
        const ShotUncertainty& u = hit.uncertainty;
        const std::string target =
            hit.target.shape == TargetShape::circle
                ? card_figure(hit.target.width, Quantity::target, units, 2) + " circle"
                : decimals_text(in_units(static_cast<float>(hit.target.width), Quantity::target, units), 2) + " x " +
                      card_figure(hit.target.height, Quantity::target, units, 2) + " target";
        lines.push_back("Chance of a first hit on a " + target + " held at its centre, " +
                        std::to_string(hit.sampling.samples) + " samples, seed " + std::to_string(hit.sampling.seed));
        std::vector<std::string> given;
        // A spread of 0 reads the same as one not given, so only those that widen the shots are
        // listed.
        if (u.velocity > 0) given.push_back("velocity SD " + card_figure(u.velocity, Quantity::velocity, units, 1));
        if (u.coefficient > 0) given.push_back("coefficient " + decimals_text(u.coefficient, 2) + " %");
        if (u.wind > 0) given.push_back("wind " + card_figure(u.wind, Quantity::wind, units, 1));
        if (u.wind_angle > 0) given.push_back("wind direction " + decimals_text(u.wind_angle, 1) + " degrees");
        if (u.range > 0) given.push_back("range " + card_figure(u.range, Quantity::range, units, 1));
        // A group is shown as typed, with the sigma worked out from it in brackets, so that a
        // reader can see both what was measured and what the samples were drawn with.
        if (hit.group > 0) {
            given.push_back("group " + decimals_text(hit.group, 2) + " MOA of " + std::to_string(hit.group_shots) +
                            " shots (" + decimals_text(u.precision, 3) + " MOA one sigma)");
        } else if (u.precision > 0) {
            given.push_back("precision " + decimals_text(u.precision, 3) + " MOA");
        }
        std::string line = "  one sigma: ";
        for (std::size_t i = 0; i < given.size(); ++i) line += (i == 0 ? "" : ", ") + given[i];
        // With nothing listed, the line begun above holds only its opening words and is dropped
        // for a plain statement.
        lines.push_back(given.empty() ? "  nothing uncertain" : line);
    }
    return lines;
}

}  // namespace quorvan
