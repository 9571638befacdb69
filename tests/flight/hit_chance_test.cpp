// The chance of a hit by Monte Carlo against the closed-form probability of a normal
// spread over the target, its convergence, and what each uncertainty does to it.
#include "flight/hit_chance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flight/angles.h"
#include "flight/group_spread.h"

namespace quorvan {
namespace {

const Shot calm_load{DragFunction::g1, 0.5, 2700, 1.5, 100, air_of({}), {0, 90}};

// The chance that a normal spread of one sigma `up` and `side` (in), centred, falls in
// a rectangle `width` x `height`.
double rectangle_chance(double width, double height, double up, double side) {
    return std::erf(height / 2 / (up * std::sqrt(2.0))) * std::erf(width / 2 / (side * std::sqrt(2.0)));
}

// The path's change per ft/s of muzzle velocity at `range`, at the load's own launch
// angle (the rifle's zero), by a central difference.
double path_per_fps(const Shot& shot, double range) {
    const double angle = *solve_zero(shot);
    const auto path = [&](double velocity) {
        Shot other = shot;
        other.muzzle_velocity = velocity;
        return FlightPath(other, angle).at(range)->path;
    };
    constexpr double step = 1;  // ft/s
    return (path(shot.muzzle_velocity + step) - path(shot.muzzle_velocity - step)) / (2 * step);
}

// The closed form for the velocity SD and the group alone, at `range`.
double expected_pct(const Shot& shot, const Target& target, const ShotUncertainty& u, double range) {
    const double precision = inches_of_moa(u.precision, range);
    const double up = std::hypot(path_per_fps(shot, range) * u.velocity, precision);
    return 100 * rectangle_chance(target.width, target.height, up, precision);
}

TEST(HitChance, VelocityAndGroupAloneAgreeWithTheNormalSpreadOverTheTarget) {
    struct Case {
        const char* what;
        double range;
        Target target;
        double velocity_sd;
        double group_moa;
    };
    const Case cases[] = {
        {"a 10 in plate at 800 yd, SD 15", 800, {TargetShape::rectangle, 10, 10}, 15, 1.0},
        {"the same plate, SD 8", 800, {TargetShape::rectangle, 10, 10}, 8, 1.0},
        {"a tall target at 1000 yd", 1000, {TargetShape::rectangle, 12, 24}, 12, 0.8},
        {"a wide one at 500 yd", 500, {TargetShape::rectangle, 20, 6}, 20, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShotUncertainty u;
        u.velocity = c.velocity_sd;
        u.precision = *group_sigma(c.group_moa, 5);
        const double ranges[] = {c.range};
        const auto rows = hit_chance(calm_load, ranges, c.target, u, {100'000, 7});
        ASSERT_TRUE(rows);
        ASSERT_TRUE((*rows)[0].figured);
        const double expected = expected_pct(calm_load, c.target, u, c.range);
        EXPECT_NEAR((*rows)[0].hit_pct, expected, 1.0);
        const double precision = inches_of_moa(u.precision, c.range);
        EXPECT_NEAR((*rows)[0].spread_v, std::hypot(path_per_fps(calm_load, c.range) * u.velocity, precision),
                    0.01 * (*rows)[0].spread_v);
        EXPECT_NEAR((*rows)[0].spread_h, precision, 0.01 * precision);
    }
}

TEST(HitChance, TheDifferenceFromTheClosedFormFallsWithTheRootOfTheSamples) {
    const Target plate{TargetShape::rectangle, 10, 10};
    ShotUncertainty u;
    u.velocity = 15;
    u.precision = *group_sigma(1.0, 5);
    const double ranges[] = {800};
    const double expected = expected_pct(calm_load, plate, u, 800);
    // The root mean square difference over many seeds, at N and at 16 N samples.
    const auto rms_difference = [&](int samples) {
        constexpr int seeds = 24;
        double squares = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            const double pct = (*hit_chance(calm_load, ranges, plate, u, {samples, std::uint64_t(seed)}))[0].hit_pct;
            squares += (pct - expected) * (pct - expected);
        }
        return std::sqrt(squares / seeds);
    };
    const double few = rms_difference(400);
    const double many = rms_difference(6400);
    // sqrt(16) = 4; the binomial spread at about 50 % is 50 / sqrt(N) points.
    EXPECT_GT(few / many, 2.5);
    EXPECT_LT(few / many, 6.5);
    EXPECT_NEAR(few, 50 / std::sqrt(400.0), 0.5 * 50 / std::sqrt(400.0));
}

TEST(HitChance, TheSameSeedGivesTheSameFiguresOnAnyThreadsAndAnotherSeedOthers) {
    ShotUncertainty u{10, 1, 2, 10, 5, 0.3};
    const Shot windy{DragFunction::g7, 0.25, 2800, 1.5, 100, air_of({}), {10, 90}};
    std::vector<double> ranges;
    for (int range = 0; range <= 1000; range += 100) ranges.push_back(range);
    const Target plate{TargetShape::circle, 12, 0};
    const auto first = hit_chance(windy, ranges, plate, u, {3000, 5});
    const auto again = hit_chance(windy, ranges, plate, u, {3000, 5, 1});
    const auto other = hit_chance(windy, ranges, plate, u, {3000, 6});
    ASSERT_TRUE(first && again && other);
    bool differs = false;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ((*first)[i].hit_pct, (*again)[i].hit_pct);
        EXPECT_EQ((*first)[i].spread_v, (*again)[i].spread_v);
        EXPECT_EQ((*first)[i].spread_h, (*again)[i].spread_h);
        differs |= (*first)[i].hit_pct != (*other)[i].hit_pct;
    }
    EXPECT_TRUE(differs);
    EXPECT_FALSE((*first)[0].figured);  // the muzzle
    // Farther, the chance falls.
    for (std::size_t i = 2; i < ranges.size(); ++i) EXPECT_LE((*first)[i].hit_pct, (*first)[i - 1].hit_pct + 2);
    EXPECT_LT((*first)[10].hit_pct, 60);
}

TEST(HitChance, EachUncertaintySpreadsTheImpactsItShould) {
    const Shot windy{DragFunction::g1, 0.5, 2700, 1.5, 100, air_of({}), {10, 90}};
    const double ranges[] = {600};
    const Target plate{TargetShape::rectangle, 10, 10};
    struct Case {
        const char* what;
        ShotUncertainty u;
        bool up;    // spreads the impacts up and down
        bool side;  // and to the sides
    };
    const Case cases[] = {
        {"nothing uncertain", {}, false, false},
        // In a crosswind a slower bullet drifts further too.
        {"the velocity", {20, 0, 0, 0, 0, 0}, true, true},
        {"the coefficient", {0, 3, 0, 0, 0, 0}, true, true},
        {"the wind's speed", {0, 0, 3, 0, 0, 0}, false, true},
        {"the wind's direction", {0, 0, 0, 20, 0, 0}, true, true},
        {"the range", {0, 0, 0, 0, 15, 0}, true, true},
        {"the rifle", {0, 0, 0, 0, 0, 0.5}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HitRow row = (*hit_chance(windy, ranges, plate, c.u, {2000, 3}))[0];
        EXPECT_EQ(row.spread_v > 0.05, c.up) << row.spread_v;
        EXPECT_EQ(row.spread_h > 0.05, c.side) << row.spread_h;
        if (!c.up && !c.side) {
            EXPECT_EQ(row.hit_pct, 100);
        }
    }
}

TEST(HitChance, TargetsAndTheirEdges) {
    const Target rectangle{TargetShape::rectangle, 10, 4};
    const Target circle{TargetShape::circle, 10, 0};
    EXPECT_TRUE(within_target(rectangle, 2, 5));
    EXPECT_TRUE(within_target(rectangle, -2, -5));
    EXPECT_FALSE(within_target(rectangle, 2.01, 0));
    EXPECT_FALSE(within_target(rectangle, 0, 5.01));
    EXPECT_TRUE(within_target(circle, 3, 4));
    EXPECT_FALSE(within_target(circle, 3, 4.01));
}

TEST(HitChance, AShotWhoseZeroCannotBeReachedHasNoChance) {
    const Shot slow{DragFunction::g1, 0.01, 600, 1.5, 1000, air_of({}), {0, 90}};
    const double ranges[] = {100};
    EXPECT_FALSE(hit_chance(slow, ranges, {TargetShape::circle, 10, 0}, {}, {}));
}

}  // namespace
}  // namespace quorvan
