// The coefficient from two velocities: the velocity down range grows with the coefficient
// (less drag, less slowing), so the coefficient is bracketed between the bounds and found
// by regula falsi (the Illinois variant, which halves the weight of an end kept twice), in
// the coefficient's logarithm, where the velocity is nearly straight.
#include "flight/velocity_pair.h"

#include <cmath>

#include "flight/figure_text.h"

namespace quorvan {

namespace {

constexpr int most_rounds = 100;

// The velocity at `range` for a coefficient; a bullet that slows below the usable
// velocity before it (or never reaches the zero) counts as stopped.
double velocity_at(const Shot& shot, double coefficient, double range) {
    const Shot tried = with_trued(shot, TruedFigure::coefficient, coefficient);
    if (!shot_is_valid(tried)) return 0;
    std::optional<FlightPath> path = zeroed_path(tried);
    if (!path) return 0;
    const std::optional<FlightRow> row = path->at(range);
    return row ? row->velocity : 0;
}

}  // namespace

TruingOutcome coefficient_from_velocities(const Shot& shot, double range, double velocity) {
    if (!std::isfinite(range) || !(range > 0)) return {std::nullopt, {true, "the range of a velocity must be ahead"}};
    if (!std::isfinite(velocity) || !(velocity > 0) || !(velocity < shot.muzzle_velocity)) {
        return {std::nullopt, {true, "a velocity down range must be above 0 and below the muzzle velocity"}};
    }
    const std::string no_fit = "no coefficient above 0 and below 1 slows the bullet from " +
                               figure_text(shot.muzzle_velocity, 1) + " to " + figure_text(velocity, 1) + " ft/s at " +
                               figure_text(range, 1) + " yd";
    double low = std::log(lowest_solved_coefficient);
    double high = std::log(highest_solved_coefficient);
    double low_miss = velocity_at(shot, std::exp(low), range) - velocity;
    double high_miss = velocity_at(shot, std::exp(high), range) - velocity;
    if (!(low_miss < 0) || !(high_miss > 0)) return {std::nullopt, {false, no_fit}};
    int kept = 0;  // which end was kept last: -1 low, +1 high
    for (int round = 0; round < most_rounds; ++round) {
        const double middle = high - high_miss * (high - low) / (high_miss - low_miss);
        const double miss = velocity_at(shot, std::exp(middle), range) - velocity;
        if (std::abs(miss) < velocity_pair_tolerance_fps || high - low < 1e-12) {
            return {TruingFit{TruedFigure::coefficient, shot.coefficient, std::exp(middle), {}, 0}, {}};
        }
        if (miss < 0) {
            low = middle;
            low_miss = miss;
            if (kept == 1) high_miss /= 2;
            kept = 1;
        } else {
            high = middle;
            high_miss = miss;
            if (kept == -1) low_miss /= 2;
            kept = -1;
        }
    }
    return {std::nullopt, {false, no_fit}};
}

}  // namespace quorvan
