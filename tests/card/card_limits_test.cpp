// A hunter's limits: the rows past them, and the ranges where the bullet falls below
// them against a scan of the model's rows.
#include "card/card_limits.h"

#include <gtest/gtest.h>

#include "support/example_load.h"

namespace quorvan {
namespace {

using testing::example_load;

TEST(HuntingLimits, ARowIsPastTheLimitsItFallsBelow) {
    CardRow row;
    row.velocity = 1800;
    row.energy = 400;
    EXPECT_FALSE(past_limits(row, {}).any());
    EXPECT_TRUE(past_limits(row, {401.0f, {}}).energy);
    EXPECT_FALSE(past_limits(row, {400.0f, {}}).any());  // exactly the limit is not past it
    EXPECT_TRUE(past_limits(row, {{}, 1800.5f}).velocity);
    EXPECT_FALSE(past_limits(row, {{}, 1800.0f}).velocity);
    row.energy.reset();  // no weight: no energy to fall below
    EXPECT_FALSE(past_limits(row, {1000.0f, {}}).any());
}

TEST(HuntingLimits, TheEnergyLimitIsAVelocityForTheWeight) {
    // 55 gr at 3200 ft/s: 55 x 3200^2 / 450240 = 1250.89 ft-lb.
    EXPECT_NEAR(velocity_of_energy(55.0 * 3200 * 3200 / 450240, 55), 3200, 1e-9);
}

// The scan: the first range a tenth of a yard apart where the row's velocity is below.
double scanned(CardFigures& figures, double velocity) {
    for (double x = 0.1;; x += 0.1) {
        if (figures.row(static_cast<float>(x)).velocity < velocity) return x;
    }
}

TEST(HuntingLimits, TheRangesAgreeWithAScanForBothModels) {
    const LoadData load = example_load();
    for (const CardModelKind kind : {CardModelKind::closed_form, CardModelKind::g1}) {
        CardFigures figures(load, {kind, 0, {}, 90}, 10);
        const LimitRanges ranges = limit_ranges(figures, load, {500.0f, 2000.0f});
        ASSERT_TRUE(ranges.energy && ranges.velocity);
        EXPECT_NEAR(*ranges.energy, scanned(figures, velocity_of_energy(500, 55)), 0.1);
        EXPECT_NEAR(*ranges.velocity, scanned(figures, 2000), 0.1);
        EXPECT_LT(*ranges.energy, *ranges.velocity);  // 500 ft-lb is 2023 ft/s for 55 gr
    }
}

TEST(HuntingLimits, ALimitAboveTheMuzzleIsAtItAndOneBeyondReachIsNone) {
    const LoadData load = example_load();
    CardFigures closed(load, {}, 10);
    EXPECT_EQ(range_slower_than(closed, 3300, farthest_limit_range), 0);
    // The closed form ends below Mach 0.9, long before 500 ft/s.
    EXPECT_FALSE(range_slower_than(closed, 500, farthest_limit_range));
    LoadData weightless = load;
    weightless.bullet_weight = 0;
    EXPECT_FALSE(limit_ranges(closed, weightless, {500.0f, {}}).energy);
}

}  // namespace
}  // namespace quorvan
