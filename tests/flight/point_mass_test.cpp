// The point-mass model against published point-mass tables, a bullet in a vacuum, the
// zero solve, the wind and the end of usable flight.
#include "flight/point_mass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "flight/flight_tables.h"
#include "flight/flown_table.h"

namespace quorvan {
namespace {

using testing::Flight;
using testing::fly;
using testing::fly_zeroed;

constexpr double inches_per_moa_per_yard = 1.047 / 100;

Shot shot_of(DragFunction drag, double coefficient, double velocity, double sight, double zero,
             const AirSetting& air = {}, Wind wind = {0, 90}) {
    return Shot{drag, coefficient, velocity, sight, zero, air_of(air), wind};
}

std::vector<double> every_yard(int last) {
    std::vector<double> ranges;
    for (int range = 0; range <= last; ++range) ranges.push_back(range);
    return ranges;
}

// ------------------------------------------------------------ published tables --

// Each file's load, rifle, wind and air, as its header states them.
struct PublishedTable {
    const char* file;
    Shot shot;
};

TEST(PointMass, EveryRowOfThePublishedTablesTo1000Yards) {
    const PublishedTable tables[] = {
        {"g1-nowind.tsv", shot_of(DragFunction::g1, 0.365, 2600, 2.5, 100, {59, 29.92, 0, 78})},
        {"g7-nowind.tsv", shot_of(DragFunction::g7, 0.465, 3200, 3.2, 300, {59, 29.92, 0, 78})},
        {"g1-wind-hot.tsv", shot_of(DragFunction::g1, 0.465, 3200, 3.2, 300, {80, 29.5, 0, 50}, {15, 45})},
    };
    for (const PublishedTable& table : tables) {
        SCOPED_TRACE(table.file);
        // range, path in, path MOA, windage in, windage MOA, velocity, Mach, energy, time
        const auto published = testing::table_rows(table.file);
        ASSERT_EQ(published.size(), 21u);
        std::vector<double> ranges;
        for (const auto& row : published) ranges.push_back(row[0]);
        const std::optional<Flight> flight = fly_zeroed(table.shot, ranges);
        ASSERT_TRUE(flight);
        ASSERT_EQ(flight->rows.size(), published.size());
        for (std::size_t i = 0; i < published.size(); ++i) {
            const FlightRow& row = flight->rows[i];
            const auto& expected = published[i];
            SCOPED_TRACE(::testing::Message() << expected[0] << " yd");
            EXPECT_EQ(row.range, expected[0]);
            EXPECT_NEAR(row.velocity, expected[5], expected[5] * 0.002);
            EXPECT_NEAR(row.path, expected[1], std::max(0.3, 0.1 * inches_per_moa_per_yard * expected[0]));
            // The published times have three decimals: within 0.3 % or their own rounding.
            EXPECT_NEAR(row.time, expected[8], std::max(expected[8] * 0.003, 0.0005));
            EXPECT_NEAR(std::abs(row.drift), std::abs(expected[3]), std::max(0.2, std::abs(expected[3]) * 0.03));
            EXPECT_NEAR(row.mach, expected[6], 0.0015);
        }
    }
}

// ------------------------------------------------------------ a vacuum --

// With no drag to speak of, the path is the parabola of the launch angle: the zero, the
// rows at exact ranges and gravity checked against a closed form.
TEST(PointMass, WithoutDragThePathIsTheParabolaAtEveryRange) {
    const Shot shot = shot_of(DragFunction::g1, 1e12, 2000, 1.5, 200);
    const std::optional<Flight> flight = fly_zeroed(shot, std::vector<double>{0, 37.5, 123.4, 200, 555.5, 1000});
    ASSERT_TRUE(flight);
    constexpr double g = 32.174;
    const double zero = 600;          // ft
    const double sight = 1.5 / 12.0;  // ft
    // tan a = (sight + g zero^2 / (2 v^2 cos^2 a)) / zero, solved by iteration
    double angle = 0;
    for (int i = 0; i < 50; ++i) {
        const double c = std::cos(angle);
        angle = std::atan((sight + g * zero * zero / (2 * 2000 * 2000 * c * c)) / zero);
    }
    EXPECT_NEAR(flight->launch_angle, angle, 1e-9);
    for (const FlightRow& row : flight->rows) {
        SCOPED_TRACE(row.range);
        const double x = row.range * 3;
        const double forward = 2000 * std::cos(angle);
        const double time = x / forward;
        const double height = x * std::tan(angle) - g * time * time / 2;
        EXPECT_NEAR(row.time, time, 1e-9);
        EXPECT_NEAR(row.path, height * 12 - 1.5, 1e-6);
        EXPECT_NEAR(row.velocity, std::hypot(forward, 2000 * std::sin(angle) - g * time), 1e-6);
        EXPECT_EQ(row.drift, 0);
    }
}

// ------------------------------------------------------------ the zero --

TEST(PointMass, ThePathCrossesTheLineOfSightAtTheZeroRange) {
    const Shot shots[] = {
        shot_of(DragFunction::g1, 0.365, 2600, 2.5, 100),
        shot_of(DragFunction::g7, 0.243, 2700, 1.75, 200, {20, 25.1, 0, 30}),
        shot_of(DragFunction::g1, 0.2, 1050, 1.5, 50, {95, 29.0, 0, 90}),  // subsonic
        shot_of(DragFunction::g1, 0.15, 500, 4, 25),
        shot_of(DragFunction::g1, 0.6, 5000, 0, 600),
        shot_of(DragFunction::g7, 0.3, 2800, 2, 1000, {}, {20, 180}),  // into a head wind
        shot_of(DragFunction::g1, 0.5, 3000, 8, 300, {}, {30, 300}),
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(::testing::Message() << drag_function_name(shot.drag) << " " << shot.coefficient << " at "
                                          << shot.muzzle_velocity << " ft/s, zero " << shot.zero_range);
        ASSERT_TRUE(shot_is_valid(shot));
        const std::optional<Flight> flight = fly_zeroed(shot, std::vector<double>{shot.zero_range});
        ASSERT_TRUE(flight);
        ASSERT_EQ(flight->rows.size(), 1u);
        EXPECT_NEAR(flight->rows[0].path, 0, 0.01);
        // The same row read from a table of every yard: a row's figures do not depend on
        // the rows around it.
        const Flight table = fly(shot, flight->launch_angle, every_yard(static_cast<int>(shot.zero_range)));
        EXPECT_NEAR(table.rows.back().path, 0, 0.01);
    }
}

// A kept path read out of order, far ranges first, gives a table's own rows.
TEST(PointMass, AKeptPathGivesTheTablesRowsInAnyOrder) {
    const Shot shot = shot_of(DragFunction::g7, 0.3, 2900, 1.75, 200, {40, 27, 0, 20}, {12, 120});
    const std::vector<double> ranges = {0, 25, 137.5, 200, 512.25, 999, 1500};
    const std::optional<Flight> table = fly_zeroed(shot, ranges);
    std::optional<FlightPath> path = zeroed_path(shot);
    ASSERT_TRUE(table && path);
    EXPECT_EQ(path->launch_angle(), table->launch_angle);
    for (const std::size_t i : {6, 2, 0, 5, 3, 1, 4, 6}) {
        const std::optional<FlightRow> row = path->at(ranges[i]);
        ASSERT_TRUE(row);
        const FlightRow& expected = table->rows.at(i);
        EXPECT_EQ(row->range, expected.range);
        EXPECT_DOUBLE_EQ(row->path, expected.path);
        EXPECT_DOUBLE_EQ(row->time, expected.time);
        EXPECT_DOUBLE_EQ(row->velocity, expected.velocity);
        EXPECT_DOUBLE_EQ(row->drift, expected.drift);
    }
    EXPECT_FALSE(path->slowed_at());
}

// ------------------------------------------------------------ the wind --

TEST(PointMass, TheWindCarriesTheBulletAndItsHeadPartSlowsIt) {
    const auto at_600 = [](Wind wind) {
        const Shot shot = shot_of(DragFunction::g1, 0.45, 2800, 1.5, 100, {}, wind);
        return fly_zeroed(shot, std::vector<double>{600})->rows.at(0);
    };
    const FlightRow calm = at_600({0, 90});
    const FlightRow from_right = at_600({10, 90});
    const FlightRow from_left = at_600({10, 270});
    const FlightRow half_value = at_600({10, 30});
    const FlightRow tail = at_600({10, 0});
    const FlightRow head = at_600({10, 180});

    EXPECT_EQ(calm.drift, 0);
    // A full-value wind carries the bullet by the lag rule: the wind's speed times the
    // time lost to the drag, that of the flight less that of a bullet undiminished.
    const double lag_rule = 12 * 10 * 5280.0 / 3600 * (from_right.time - 1800 / 2800.0);
    EXPECT_NEAR(from_right.drift, lag_rule, 0.02 * lag_rule);
    EXPECT_NEAR(from_left.drift, -from_right.drift, 1e-3);
    EXPECT_NEAR(half_value.drift, from_right.drift / 2, 0.05 * from_right.drift);
    EXPECT_NEAR(tail.drift, 0, 1e-9);
    EXPECT_NEAR(head.drift, 0, 1e-9);
    // The bullet's speed over the ground: the head wind's air slows it more.
    EXPECT_GT(tail.velocity, calm.velocity);
    EXPECT_LT(head.velocity, calm.velocity);
    EXPECT_LT(head.path, tail.path);
}

// ------------------------------------------------------------ the end of usable flight --

TEST(PointMass, RowsStopWhereTheBulletSlowsBelowTheUsableVelocity) {
    const Shot slow = shot_of(DragFunction::g1, 0.05, 500, 1.5, 50);
    const std::optional<Flight> flight = fly_zeroed(slow, every_yard(2000));
    ASSERT_TRUE(flight);
    ASSERT_TRUE(flight->slowed_at);
    ASSERT_FALSE(flight->rows.empty());
    EXPECT_GT(*flight->slowed_at, 300);
    EXPECT_LT(*flight->slowed_at, 1000);
    // Every row before the point, none after it.
    EXPECT_EQ(flight->rows.size(), static_cast<std::size_t>(std::floor(*flight->slowed_at)) + 1);
    for (const FlightRow& row : flight->rows) EXPECT_TRUE(std::isfinite(row.path) && std::isfinite(row.time));

    // A zero beyond the point cannot be solved.
    Shot far_zero = slow;
    far_zero.zero_range = 1500;
    EXPECT_FALSE(solve_zero(far_zero));
    EXPECT_FALSE(fly_zeroed(far_zero, every_yard(10)));

    // A table that stays above it says nothing of it.
    EXPECT_FALSE(fly_zeroed(shot_of(DragFunction::g1, 0.365, 2600, 2.5, 100), every_yard(1000))->slowed_at);

    // A bullet that can hardly fly at all ends at once, without running on.
    const Shot no_coefficient = shot_of(DragFunction::g7, 1e-9, 3000, 1.5, 100);
    EXPECT_FALSE(fly_zeroed(no_coefficient, every_yard(100)));
}

TEST(PointMass, ShotsTheModelCannotWorkWithAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Shot good = shot_of(DragFunction::g1, 0.3, 2500, 1.5, 100);
    EXPECT_TRUE(shot_is_valid(good));
    const auto changed = [&](auto change) {
        Shot shot = good;
        change(shot);
        return shot_is_valid(shot);
    };
    EXPECT_FALSE(changed([](Shot& s) { s.coefficient = 0; }));
    EXPECT_FALSE(changed([](Shot& s) { s.coefficient = -0.3; }));
    EXPECT_FALSE(changed([&](Shot& s) { s.coefficient = nan; }));
    EXPECT_FALSE(changed([](Shot& s) { s.muzzle_velocity = 499.9; }));
    EXPECT_FALSE(changed([](Shot& s) { s.muzzle_velocity = 5000.1; }));
    EXPECT_FALSE(changed([](Shot& s) { s.zero_range = 0; }));
    EXPECT_FALSE(changed([&](Shot& s) { s.sight_height = nan; }));
    EXPECT_FALSE(changed([&](Shot& s) { s.wind.speed_mph = nan; }));
    EXPECT_TRUE(changed([](Shot& s) { s.muzzle_velocity = 500; }));
    EXPECT_TRUE(changed([](Shot& s) { s.muzzle_velocity = 5000; }));
}

}  // namespace
}  // namespace quorvan
