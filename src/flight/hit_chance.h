// The chance of a first-round hit: many shots flown through the point-mass model, each
// with its muzzle velocity, coefficient and wind drawn from their uncertainties, at a
// range misjudged by the range finder's error and from a rifle with its own precision,
// held at the target's centre with the come-ups and the wind hold of the nominal shot.
// The fraction of them within the target at each range is the chance; the spread of their
// impacts says why.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "flight/point_mass.h"

namespace quorvan {

// The target, held at its centre.
enum class TargetShape { rectangle, circle };

struct Target {
    TargetShape shape = TargetShape::rectangle;
    double width = 0;   // in; a circle's diameter
    double height = 0;  // in; for a rectangle
};

// One sigma of each uncertainty of a shot; 0 where it is not known.
struct ShotUncertainty {
    double velocity = 0;     // ft/s, the muzzle velocity's standard deviation
    double coefficient = 0;  // % of the coefficient
    double wind = 0;         // mph on the wind's speed
    double wind_angle = 0;   // degrees on the direction it blows from
    double range = 0;        // yd, the range finder's error
    double precision = 0;    // MOA per axis, the rifle's own (see group_spread.h)
};

inline constexpr int fewest_hit_samples = 100;
inline constexpr int most_hit_samples = 1'000'000;
inline constexpr int default_hit_samples = 10'000;
inline constexpr std::uint64_t default_hit_seed = 1;

// How many shots are drawn, and the seed of their draws: the same seed and inputs give
// the same figures, however many threads fly them.
struct HitSampling {
    int samples = default_hit_samples;  // held within fewest_hit_samples and most_hit_samples
    std::uint64_t seed = default_hit_seed;
    unsigned threads = 0;  // at most; 0: one per core of the machine
};

// The chance and the spread at one range.
struct HitRow {
    double range = 0;      // yd
    bool figured = false;  // false at a range not ahead or beyond the nominal shot's reach
    double hit_pct = 0;    // % of the shots within the target
    double spread_v = 0;   // in, one sigma of the impacts up and down
    double spread_h = 0;   // in, one sigma of the impacts to the sides
};

// The rows at `ranges` (yd) for `shot` as zeroed; none when its zero cannot be reached.
// A drawn shot that the model cannot fly to a range (too slow) misses there.
std::optional<std::vector<HitRow>> hit_chance(const Shot& shot, std::span<const double> ranges, const Target& target,
                                              const ShotUncertainty& uncertainty, const HitSampling& sampling);

// Whether an impact (in from the target's centre, + up, + to the side) is within it.
bool within_target(const Target& target, double up, double side);

}  // namespace quorvan
