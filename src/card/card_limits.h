// A hunter's limits of a load: the least energy that kills cleanly and the least velocity
// at which the bullet still expands. The rows past them are marked, and the ranges where
// the bullet falls below them named.
#pragma once

#include <optional>

#include "card/card_model.h"

namespace quorvan {

// The limits asked for; one not given is none. In the program's units.
struct HuntingLimits {
    std::optional<float> energy;    // ft-lb, the least at the target
    std::optional<float> velocity;  // ft/s, the bullet's least expansion velocity
    bool operator==(const HuntingLimits&) const = default;
};

inline constexpr float lowest_limit_energy = 1;        // ft-lb
inline constexpr float highest_limit_energy = 10000;   // ft-lb
inline constexpr float lowest_limit_velocity = 100;    // ft/s
inline constexpr float highest_limit_velocity = 5000;  // ft/s

// Which of the limits a row is past: its energy below the least energy, its velocity
// below the least velocity.
struct PastLimits {
    bool energy = false;
    bool velocity = false;
    bool any() const { return energy || velocity; }
};
PastLimits past_limits(const CardRow& row, const HuntingLimits& limits);

// The velocity at which a bullet of `weight` grains has `energy` ft-lb.
double velocity_of_energy(double energy, double weight);

// The range in yards where the model's bullet falls below `velocity` ft/s (0 when it
// leaves the muzzle slower); none when it does not within the model's reach or within
// `farthest` yards.
std::optional<double> range_slower_than(CardFigures& figures, double velocity, double farthest);

// The farthest range the limits are looked for, yards.
inline constexpr double farthest_limit_range = 5000;

// Where the card's bullet falls below each limit, in yards; none for a limit not given
// or not reached (an energy limit needs the bullet's weight).
struct LimitRanges {
    std::optional<double> energy;
    std::optional<double> velocity;
};
LimitRanges limit_ranges(CardFigures& figures, const LoadData& load, const HuntingLimits& limits);

}  // namespace quorvan
