// A hunter's limits: the rows past them and the ranges where the bullet falls below them.
#include "card/card_limits.h"

#include <cmath>

namespace quorvan {

namespace {

constexpr double energy_divisor = 450240;  // 2 x 32.16 ft/s^2 x 7000 grains per pound
constexpr double range_tolerance = 1e-3;   // yards
constexpr double first_range_tried = 100;  // yards, doubled until the bullet is slower

// Whether the bullet at `range` is slower than `velocity`; a range the model does not
// reach counts as slower, so that the search ends at the model's reach.
bool slower_at(CardFigures& figures, double range, double velocity, bool& reached) {
    const CardRow row = figures.row(static_cast<float>(range));
    reached = row.reach == Reach::within;
    return !reached || row.velocity < velocity;
}

}  // namespace

PastLimits past_limits(const CardRow& row, const HuntingLimits& limits) {
    PastLimits past;
    past.energy = limits.energy && row.energy && *row.energy < *limits.energy;
    past.velocity = limits.velocity && row.velocity < *limits.velocity;
    return past;
}

double velocity_of_energy(double energy, double weight) { return std::sqrt(energy * energy_divisor / weight); }

std::optional<double> range_slower_than(CardFigures& figures, double velocity, double farthest) {
    bool reached = false;
    // At the muzzle the bullet has the load's velocity: a row a hair beyond it says it.
    if (slower_at(figures, range_tolerance, velocity, reached))
        return reached ? std::optional<double>(0) : std::nullopt;
    double low = range_tolerance;
    double high = first_range_tried;
    while (!slower_at(figures, high, velocity, reached)) {
        if (high >= farthest) return std::nullopt;
        low = high;
        high = std::min(2 * high, farthest);
    }
    while (high - low > range_tolerance) {
        const double middle = (low + high) / 2;
        if (slower_at(figures, middle, velocity, reached)) {
            high = middle;
        } else {
            low = middle;
        }
    }
    // Where the model stops before the bullet is slower, the limit is not reached.
    slower_at(figures, high, velocity, reached);
    if (!reached) return std::nullopt;
    return (low + high) / 2;
}

LimitRanges limit_ranges(CardFigures& figures, const LoadData& load, const HuntingLimits& limits) {
    LimitRanges ranges;
    if (limits.energy && load.bullet_weight > 0) {
        ranges.energy =
            range_slower_than(figures, velocity_of_energy(*limits.energy, load.bullet_weight), farthest_limit_range);
    }
    if (limits.velocity) ranges.velocity = range_slower_than(figures, *limits.velocity, farthest_limit_range);
    return ranges;
}

}  // namespace quorvan
