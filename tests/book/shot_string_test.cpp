// A chronograph string's figures against values worked out beside each case with
// arbitrary-precision arithmetic (the chi-square quantiles found by bisection on the
// regularised incomplete gamma function), apart from the program's own library.
#include "book/shot_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorvan {
namespace {

// Checks the figures drawn from one string of velocities, the refusal of strings that cannot be
// measured, and the pooling of several strings' deviations. A case here pairs a string with the
// figures expected of it, its last two members bounding the deviation at 90 %. The refusal is
// asked first and the figures after it, and the figures of several strings then feed the pooling.
// What needs two shots is optional, so a lone shot leaves it empty.
struct StringCase {
    std::vector<double> velocities;
    double mean, deviation, extreme_spread, lowest, highest, deviation_low, deviation_high;
};

TEST(ShotString, FiguresAgreeWithAnIndependentReckoning) {
    // The squares are divided by the shots less one: 2640 and 2660 lie 10 either side of 2650, so
    // they sum to 200, over 1 is 200, and the root is 14.142.
    const StringCase cases[] = {
        // two shots: one degree of freedom, a very wide interval
        {{2640, 2660}, 2650, 14.14213562, 20, 2640, 2660, 7.215507905, 225.5280224},
        // five shots with a deviation of exactly 10 ft/s: 6.49 to 23.72 ft/s
        {{2640, 2640, 2650, 2660, 2660}, 2650, 10, 20, 2640, 2660, 6.493051674, 23.72355691},
        {{2631, 2644, 2650, 2652, 2655, 2648, 2661, 2639, 2666, 2654},
         2650,
         10.24152766,
         35,
         2631,
         2666,
         7.469627409,
         16.84933647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocities.size());
        ASSERT_FALSE(refuse_shots(c.velocities));
        const auto figures = shot_string_figures(c.velocities);
        EXPECT_EQ(figures.shots, static_cast<int>(c.velocities.size()));
        EXPECT_NEAR(figures.mean, c.mean, 1e-9);
        // The optional figures are read without a check, which holds because these cases have two
        // shots or more.
        EXPECT_NEAR(*figures.deviation, c.deviation, 1e-7);
        EXPECT_NEAR(*figures.extreme_spread, c.extreme_spread, 1e-9);
        EXPECT_EQ(*figures.lowest, c.lowest);
        EXPECT_EQ(*figures.highest, c.highest);
        EXPECT_NEAR(*figures.deviation_low, c.deviation_low, 1e-6);
        EXPECT_NEAR(*figures.deviation_high, c.deviation_high, 1e-5);
    }
}

TEST(ShotString, OneShotGivesItsMeanAlone) {
    const std::vector<double> one{2651.5};
    const auto figures = shot_string_figures(one);
    EXPECT_EQ(figures.shots, 1);
    EXPECT_EQ(figures.mean, 2651.5);
    EXPECT_FALSE(figures.deviation);
    EXPECT_FALSE(figures.extreme_spread);
    EXPECT_FALSE(figures.lowest);
    EXPECT_FALSE(figures.highest);
    EXPECT_FALSE(figures.deviation_low);
    EXPECT_FALSE(figures.deviation_high);
}

TEST(ShotString, AVelocityOutsideAChronographsReachIsRefusedWithIt) {
    const struct {
        std::vector<double> velocities;
        const char* reason;
    } cases[] = {
        {{}, "a string needs at least one shot"},
        {{2650, 99.5}, "a velocity of 99.5 ft/s is outside 100 to 6000 ft/s"},
        {{6000.5}, "a velocity of 6000.5 ft/s is outside 100 to 6000 ft/s"},
        {{2650, std::numeric_limits<double>::quiet_NaN()},
         "a velocity that is not a number is outside 100 to 6000 ft/s"},
    };
    for (const auto& c : cases) {
        const auto refusal = refuse_shots(c.velocities);
        // Stops the test when there is no refusal, because the next line reads through it.
        ASSERT_TRUE(refusal) << c.reason;
        EXPECT_EQ(refusal->reason, c.reason);
    }
    EXPECT_FALSE(refuse_shots(std::vector<double>{100, 6000}));
}

TEST(ShotString, PooledDeviationWeighsEachStringByItsFreedom) {
    const std::vector<double> five{2640, 2640, 2650, 2660, 2660};  // deviation 10, 4 degrees
    const std::vector<double> two{2600, 2620};                     // deviation 14.14, 1 degree
    const std::vector<double> one{2700};                           // no deviation
    const std::vector<ShotStringFigures> strings{shot_string_figures(five), shot_string_figures(two),
                                                 shot_string_figures(one)};
    // (400 + 200) / 5 is 120, whose root is 10.954; the lone shot adds nothing to either sum.
    EXPECT_NEAR(*pooled_deviation(strings), std::sqrt((4 * 100.0 + 1 * 200.0) / 5), 1e-9);
    const std::vector<ShotStringFigures> single{shot_string_figures(one)};
    // One shot leaves no degree of freedom to divide by, so there is no pooled deviation to give.
    EXPECT_FALSE(pooled_deviation(single));
}

}  // namespace
}  // namespace quorvan
