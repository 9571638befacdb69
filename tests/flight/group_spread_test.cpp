// The extreme spread of groups from a circular normal distribution: the table against a
// sampling of its own and against the two-shot closed form.
#include "flight/group_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace quorvan {
namespace {

// The mean and standard deviation of the extreme spread of `groups` sampled groups.
ExtremeSpread sampled(int shots, int groups) {
    std::mt19937_64 engine(static_cast<unsigned>(shots) * 7919u);
    std::normal_distribution<double> normal;
    std::vector<double> x(shots), y(shots);
    double sum = 0;
    double squares = 0;
    for (int group = 0; group < groups; ++group) {
        for (int i = 0; i < shots; ++i) {
            x[i] = normal(engine);
            y[i] = normal(engine);
        }
        double widest_squared = 0;
        for (int i = 0; i < shots; ++i) {
            for (int j = i + 1; j < shots; ++j) {
                const double dx = x[i] - x[j];
                const double dy = y[i] - y[j];
                widest_squared = std::max(widest_squared, dx * dx + dy * dy);
            }
        }
        const double widest = std::sqrt(widest_squared);
        sum += widest;
        squares += widest * widest;
    }
    const double mean = sum / groups;
    return {shots, mean, std::sqrt(squares / groups - mean * mean)};
}

TEST(GroupSpread, TheTableAgreesWithASamplingOfItsOwn) {
    constexpr int groups = 100'000;
    for (const int shots : {2, 3, 5, 10, 20, 30}) {
        SCOPED_TRACE(shots);
        const std::optional<ExtremeSpread> table = extreme_spread_of(shots);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->shots, shots);
        const ExtremeSpread sample = sampled(shots, groups);
        // Four standard errors of the sampling's mean and of its deviation.
        EXPECT_NEAR(table->mean, sample.mean, 4 * sample.deviation / std::sqrt(groups));
        EXPECT_NEAR(table->deviation, sample.deviation, 4 * sample.deviation / std::sqrt(2.0 * groups));
    }
}

TEST(GroupSpread, TwoShotsAreRayleighAndMoreShotsSpreadWider) {
    const ExtremeSpread two = *extreme_spread_of(2);
    EXPECT_NEAR(two.mean, std::sqrt(std::numbers::pi), 1e-4);
    EXPECT_NEAR(two.deviation, std::sqrt(4 - std::numbers::pi), 1e-4);
    for (int shots = fewest_group_shots + 1; shots <= most_group_shots; ++shots) {
        SCOPED_TRACE(shots);
        EXPECT_GT(extreme_spread_of(shots)->mean, extreme_spread_of(shots - 1)->mean);
        EXPECT_LT(extreme_spread_of(shots)->deviation / extreme_spread_of(shots)->mean,
                  extreme_spread_of(shots - 1)->deviation / extreme_spread_of(shots - 1)->mean);
    }
    // How little one 5-shot group says: its size varies by about 27 % from group to group.
    const ExtremeSpread five = *extreme_spread_of(5);
    EXPECT_NEAR(five.deviation / five.mean, 0.27, 0.005);
}

TEST(GroupSpread, TheSigmaOfAGroupAndTheCountsItTakes) {
    EXPECT_NEAR(*group_sigma(1.0, 5), 1.0 / 3.0658, 1e-9);
    EXPECT_NEAR(*group_sigma(2.5, 10), 2.5 / 3.8115, 1e-9);
    EXPECT_FALSE(group_sigma(1.0, 1));
    EXPECT_FALSE(group_sigma(1.0, 0));
    EXPECT_FALSE(group_sigma(1.0, most_group_shots + 1));
    EXPECT_FALSE(extreme_spread_of(-5));
}

}  // namespace
}  // namespace quorvan
