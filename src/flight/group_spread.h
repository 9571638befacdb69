// The rifle's precision from its groups: the extreme spread of a group of n shots (the
// widest distance between two of its holes) over the one-sigma spread per axis of shots
// from a circular normal distribution, as expected and as it varies from group to group.
#pragma once

#include <optional>

namespace quorvan {

inline constexpr int fewest_group_shots = 2;
inline constexpr int most_group_shots = 30;
inline constexpr int default_group_shots = 5;

// What the extreme spread of a group of so many shots is, in one-sigma spreads per axis.
struct ExtremeSpread {
    int shots = 0;
    double mean = 0;       // expected extreme spread
    double deviation = 0;  // its standard deviation from group to group
};

// The extreme spread of `shots` shots (2 to 30); none for another count.
std::optional<ExtremeSpread> extreme_spread_of(int shots);

// The one-sigma spread per axis that groups of `shots` with an extreme spread of
// `extreme_spread` (MOA, or any angle) come from; none for a count outside 2 to 30.
std::optional<double> group_sigma(double extreme_spread, int shots);

}  // namespace quorvan
