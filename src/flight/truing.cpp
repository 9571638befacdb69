// Truing: a one-figure least-squares fit of the model's come-ups to the observed ones,
// by Gauss-Newton steps with the derivative taken by a small difference, each step held
// within the figure's bounds and halved until it fits better.
#include "flight/truing.h"

#include <algorithm>
#include <cmath>

#include "flight/angles.h"
#include "flight/figure_text.h"

namespace quorvan {

namespace {

constexpr int most_rounds = 40;
constexpr int most_halvings = 30;
// The relative change of the figure the derivative is taken over.
constexpr double derivative_step = 1e-5;
// A step moves the figure by at most half of itself.
constexpr double largest_step = 0.5;
// The fit is done when a step moves the figure by less than this.
constexpr double velocity_resolution = 1e-4;     // ft/s
constexpr double coefficient_resolution = 1e-8;  // lb/in^2

struct Bounds {
    double lowest;
    double highest;
    double resolution;
};

Bounds bounds_of(TruedFigure figure) {
    if (figure == TruedFigure::velocity) return {lowest_flight_velocity, highest_flight_velocity, velocity_resolution};
    return {lowest_solved_coefficient, highest_solved_coefficient, coefficient_resolution};
}

double value_of(const Shot& shot, TruedFigure figure) {
    return figure == TruedFigure::velocity ? shot.muzzle_velocity : shot.coefficient;
}

// The residuals of the observations for the figure at `value`, and the slowest Mach
// number among them; none when the model cannot fly the shot to every observed range.
struct Residuals {
    std::vector<double> moa;
    double slowest_mach = 0;

    double squares() const {
        double sum = 0;
        for (const double r : moa) sum += r * r;
        return sum;
    }
};

std::optional<Residuals> residuals_at(const Shot& base, TruedFigure figure, double value,
                                      std::span<const Observation> observations) {
    const Shot shot = with_trued(base, figure, value);
    if (!shot_is_valid(shot)) return std::nullopt;
    std::optional<FlightPath> path = zeroed_path(shot);
    if (!path) return std::nullopt;
    Residuals residuals;
    residuals.slowest_mach = highest_flight_velocity;
    for (const Observation& observation : observations) {
        const std::optional<FlightRow> row = path->at(observation.range);
        if (!row) return std::nullopt;
        residuals.moa.push_back(moa_of_path(row->path - observed_path(observation), observation.range));
        residuals.slowest_mach = std::min(residuals.slowest_mach, row->mach);
    }
    return residuals;
}

std::optional<TruingRefusal> check_observations(std::span<const Observation> observations) {
    if (observations.empty()) return TruingRefusal{true, "no observation to true to"};
    for (const Observation& observation : observations) {
        if (!std::isfinite(observation.range) || !(observation.range > 0)) {
            return TruingRefusal{true, "an observation's range must be ahead of the muzzle"};
        }
        if (!std::isfinite(observation.value)) return TruingRefusal{true, "an observation's value is not a number"};
    }
    return std::nullopt;
}

std::string no_fit_reason(TruedFigure figure) {
    if (figure == TruedFigure::velocity) {
        return "no velocity from " + figure_text(lowest_flight_velocity, 0) + " to " +
               figure_text(highest_flight_velocity, 0) + " ft/s fits the observations";
    }
    return "no coefficient above 0 and below 1 fits the observations";
}

// A first value the model can fly to every observation: the shot's own, or the first of
// a ladder from the top of the bounds down (more velocity, or less drag, reaches further).
std::optional<double> first_value(const Shot& shot, TruedFigure figure, const Bounds& bounds,
                                  std::span<const Observation> observations) {
    const double own = std::clamp(value_of(shot, figure), bounds.lowest, bounds.highest);
    if (std::isfinite(own) && residuals_at(shot, figure, own, observations)) return own;
    constexpr int rungs = 12;
    for (int rung = 0; rung <= rungs; ++rung) {
        const double value = bounds.highest * std::pow(bounds.lowest / bounds.highest, double(rung) / rungs);
        if (residuals_at(shot, figure, value, observations)) return value;
    }
    return std::nullopt;
}

// The value that fits the observations best, with its residuals; none when the model
// can fly no value within the bounds to every observed range.
struct Fitted {
    double value = 0;
    Residuals residuals;
};

std::optional<Fitted> best_fit(const Shot& shot, TruedFigure figure, const Bounds& bounds,
                               std::span<const Observation> observations) {
    const std::optional<double> first = first_value(shot, figure, bounds, observations);
    if (!first) return std::nullopt;
    double value = *first;
    Residuals residuals = *residuals_at(shot, figure, value, observations);
    for (int round = 0; round < most_rounds; ++round) {
        // The derivative of each residual, by a step into the bounds.
        double h = value * derivative_step;
        if (value + h > bounds.highest) h = -h;
        const std::optional<Residuals> nearby = residuals_at(shot, figure, value + h, observations);
        if (!nearby) break;
        double slope_squares = 0;
        double slope_residuals = 0;
        for (std::size_t i = 0; i < residuals.moa.size(); ++i) {
            const double slope = (nearby->moa[i] - residuals.moa[i]) / h;
            slope_squares += slope * slope;
            slope_residuals += slope * residuals.moa[i];
        }
        if (!(slope_squares > 0)) break;  // the observations say nothing of the figure
        double step = std::clamp(-slope_residuals / slope_squares, -largest_step * value, largest_step * value);
        bool moved = false;
        for (int halving = 0; halving < most_halvings; ++halving, step /= 2) {
            const double next = std::clamp(value + step, bounds.lowest, bounds.highest);
            if (next == value) break;
            std::optional<Residuals> tried = residuals_at(shot, figure, next, observations);
            if (tried && tried->squares() <= residuals.squares()) {
                moved = std::abs(next - value) > bounds.resolution;
                value = next;
                residuals = std::move(*tried);
                break;
            }
        }
        if (!moved) break;
    }
    return Fitted{value, std::move(residuals)};
}

std::size_t worst_of(const std::vector<double>& residuals) {
    std::size_t worst = 0;
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        if (std::abs(residuals[i]) > std::abs(residuals[worst])) worst = i;
    }
    return worst;
}

}  // namespace

std::string_view trued_figure_name(TruedFigure figure) {
    return figure == TruedFigure::velocity ? "velocity" : "coefficient";
}

double observed_path(const Observation& observation) {
    switch (observation.unit) {
    case ObservedUnit::moa:
        return -inches_of_moa(observation.value, observation.range);
    case ObservedUnit::mil:
        return -inches_of_mil(observation.value, observation.range);
    case ObservedUnit::inches:
        break;
    }
    return observation.value;
}

Shot with_trued(const Shot& shot, TruedFigure figure, double value) {
    Shot trued = shot;
    (figure == TruedFigure::velocity ? trued.muzzle_velocity : trued.coefficient) = value;
    return trued;
}

TruingOutcome true_to_observations(const Shot& shot, TruedFigure figure, std::span<const Observation> observations) {
    if (auto refusal = check_observations(observations)) return {std::nullopt, *refusal};
    const Bounds bounds = bounds_of(figure);
    std::optional<Fitted> fitted = best_fit(shot, figure, bounds, observations);
    if (!fitted) return {std::nullopt, {false, no_fit_reason(figure)}};
    TruingFit fit{figure, value_of(shot, figure), fitted->value, fitted->residuals.moa, fitted->residuals.slowest_mach};
    const std::size_t worst = worst_of(fit.residuals_moa);
    if (std::abs(fit.residuals_moa[worst]) <= truing_tolerance_moa) return {std::move(fit), {}};
    const double value = fitted->value;
    const bool at_bound = value - bounds.lowest <= bounds.resolution || bounds.highest - value <= bounds.resolution;
    if (at_bound || observations.size() < 2) return {std::nullopt, {false, no_fit_reason(figure)}};

    // How far each observation is from what the others say at its range: the one
    // furthest from the rest is named.
    double furthest = 0;
    std::size_t named = worst;
    for (std::size_t left_out = 0; left_out < observations.size(); ++left_out) {
        std::vector<Observation> others(observations.begin(), observations.end());
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(left_out));
        const std::optional<Fitted> without = best_fit(shot, figure, bounds, others);
        if (!without) continue;
        const std::optional<Residuals> all = residuals_at(shot, figure, without->value, observations);
        if (!all) continue;
        if (std::abs(all->moa[left_out]) > furthest) {
            furthest = std::abs(all->moa[left_out]);
            named = left_out;
        }
    }
    furthest = std::max(furthest, std::abs(fit.residuals_moa[worst]));
    return {std::nullopt,
            {false, "the observations disagree by " + figure_text(furthest, 1) + " MOA at " +
                        figure_text(observations[named].range, 1) + " yd"}};
}

}  // namespace quorvan
