// The long-range forces of the point-mass model against published tables (every row),
// against their own closed forms, and against a second solver flown the same way: spin
// drift, the Earth's rotation with and without the azimuth, the shot's angle with the air
// along its path, every drag function and a bullet's own curve, coefficients by band,
// wind zones and the aerodynamic jump.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flight/drag_curve.h"
#include "flight/flight_tables.h"
#include "flight/flown_table.h"
#include "flight/point_mass.h"
#include "flight/reference_flight.h"

namespace quorvan {
namespace {

using testing::fly_zeroed;

constexpr double inches_per_moa_per_yard = 1.047 / 100;
constexpr double earth_rotation = 7.292115e-5;  // rad/s
constexpr double pi = 3.14159265358979323846;

double moa_inches(double moa, double range) { return moa * inches_per_moa_per_yard * range; }

// The published Coriolis tables' load, rifle and air.
Shot coriolis_load() {
    Shot shot{DragFunction::g1, 0.365, 2600, 2.5, 100, air_of({59, 29.53, 0, 78}), {0, 0}};
    shot.latitude = 45;
    return shot;
}

std::vector<double> ranges_of(const std::vector<std::vector<double>>& rows) {
    std::vector<double> ranges;
    for (const auto& row : rows) ranges.push_back(row[0]);
    return ranges;
}

std::vector<double> every_yard(int last) {
    std::vector<double> ranges;
    for (int range = 0; range <= last; ++range) ranges.push_back(range);
    return ranges;
}

// The integral of the time of flight over the range, ft s, from rows every yard
// (Simpson's rule): what the Earth turns under a bullet whose sideways velocity the drag
// damps as it damps the rest, 2 omega sin L times it.
double time_over_range(const std::vector<FlightRow>& every_yard_rows, std::size_t to) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 <= to; i += 2) {
        sum += every_yard_rows[i].time + 4 * every_yard_rows[i + 1].time + every_yard_rows[i + 2].time;
    }
    return sum * 3 / 3;  // Simpson: the step of 3 ft over 3
}

// ------------------------------------------------------------ spin drift --

TEST(LongRange, SpinDriftIsThePublishedTablesToTheLastRow) {
    Shot shot{DragFunction::g1, 0.5, 3006.6, 1.5, 100, air_of({59, 29.92, 0, 78}), {0, 0}};
    shot.bullet = {220, 0.308, 1.5};
    shot.twist = 12;
    const auto published = testing::table_rows("g1-spin-drift.tsv");
    ASSERT_EQ(published.size(), 21u);
    const auto flight = fly_zeroed(shot, ranges_of(published));
    ASSERT_TRUE(flight);
    ASSERT_EQ(flight->rows.size(), published.size());
    for (std::size_t i = 0; i < published.size(); ++i) {
        const FlightRow& row = flight->rows[i];
        const auto& expected = published[i];
        SCOPED_TRACE(::testing::Message() << expected[0] << " yd");
        // Right-hand twist: to the right, which the table gives as its minus.
        EXPECT_NEAR(row.spin_drift, expected[3], moa_inches(0.02, expected[0]));
        EXPECT_NEAR(row.velocity, expected[5], expected[5] * 0.002);
        EXPECT_NEAR(row.path, expected[1], std::max(0.3, moa_inches(0.1, expected[0])));
        EXPECT_EQ(row.drift, 0);
    }
    // A left-hand twist drifts as far the other way.
    shot.twist = -12;
    const auto left = fly_zeroed(shot, std::vector<double>{1000});
    EXPECT_NEAR(left->rows[0].spin_drift, -flight->rows.back().spin_drift, 1e-9);
    // Without a length, no stability and no spin drift.
    shot.bullet.length_in = 0;
    const auto unknown = fly_zeroed(shot, std::vector<double>{1000});
    EXPECT_EQ(unknown->rows[0].spin_drift, 0);
    EXPECT_FALSE(shot_stability(shot));
}

// ------------------------------------------------------------ the Earth's rotation --

// Without an azimuth: the flat-fire drift of the published table, the path untouched.
TEST(LongRange, CoriolisWithoutAnAzimuthIsThePublishedFlatFireDrift) {
    const auto north = testing::table_rows("g1-coriolis-north.tsv");
    const auto off = testing::table_rows("g1-coriolis-off.tsv");
    ASSERT_EQ(north.size(), 41u);
    ASSERT_EQ(off.size(), north.size());
    const Shot shot = coriolis_load();
    Shot without = shot;
    without.latitude.reset();
    const auto flight = fly_zeroed(shot, ranges_of(north));
    const auto baseline = fly_zeroed(without, ranges_of(north));
    ASSERT_TRUE(flight && baseline);
    ASSERT_EQ(flight->rows.size(), north.size());
    for (std::size_t i = 0; i < north.size(); ++i) {
        const double range = north[i][0];
        SCOPED_TRACE(::testing::Message() << range << " yd");
        const FlightRow& row = flight->rows[i];
        EXPECT_NEAR(row.coriolis_h, north[i][3] - off[i][3], moa_inches(0.05, range) + 0.005);
        EXPECT_EQ(row.coriolis_v, 0);
        EXPECT_EQ(row.path, baseline->rows[i].path);
        EXPECT_NEAR(row.velocity, north[i][5], north[i][5] * 0.002);
    }
    // In the southern hemisphere the drift is to the left.
    Shot south = shot;
    south.latitude = -45;
    EXPECT_NEAR(fly_zeroed(south, std::vector<double>{2000})->rows[0].coriolis_h, -flight->rows.back().coriolis_h,
                1e-9);
}

// With an azimuth the rotation is in the equations of motion. Fired due east or west its
// sideways part is 2 omega sin L v along the line of fire, which the drag damps as it
// damps the rest: the drift is exactly 2 omega sin L (X T - the integral of x dt), the
// integral of the time over the range; the lift the same with 2 omega cos L sin A, less
// the share of it at the zero range that the zero takes up.
TEST(LongRange, CoriolisWithAnAzimuthIsItsDampedClosedForm) {
    const auto east_table = testing::table_rows("g1-coriolis-east.tsv");
    ASSERT_EQ(east_table.size(), 41u);
    for (const double azimuth : {90.0, 270.0}) {
        SCOPED_TRACE(::testing::Message() << "azimuth " << azimuth);
        Shot shot = coriolis_load();
        shot.azimuth = azimuth;
        const auto flight = fly_zeroed(shot, every_yard(2000));
        ASSERT_TRUE(flight);
        ASSERT_EQ(flight->rows.size(), 2001u);
        const double latitude = 45 * pi / 180;
        const double east = std::sin(azimuth * pi / 180);
        const double at_zero = time_over_range(flight->rows, 100);
        for (std::size_t range = 0; range <= 2000; range += 50) {
            SCOPED_TRACE(::testing::Message() << range << " yd");
            const FlightRow& row = flight->rows[range];
            const double integral = time_over_range(flight->rows, range);
            const double drift = -2 * earth_rotation * std::sin(latitude) * integral * 12;
            const double lift =
                2 * earth_rotation * std::cos(latitude) * east * (integral - at_zero * range / 100.0) * 12;
            EXPECT_NEAR(row.coriolis_h, drift, moa_inches(0.03, static_cast<double>(range)) + 1e-4);
            EXPECT_NEAR(row.coriolis_v, lift, moa_inches(0.03, static_cast<double>(range)) + 1e-4);
            // The published velocities and times are the same, the flat-fire figures aside.
            const auto& published = east_table[range / 50];
            EXPECT_NEAR(row.velocity, published[5], published[5] * 0.002);
        }
        // Damped by the drag, the drift at 2000 yd is well short of the flat-fire 21.4 in.
        EXPECT_NEAR(flight->rows[2000].coriolis_h, -17.1, 0.05);
        EXPECT_NEAR(east_table.back()[3], -21.40, 1e-9);
    }
}

// ------------------------------------------------------------ the shot's angle --

TEST(LongRange, TenDegreesUphillIsThePublishedTable) {
    Shot shot{DragFunction::g1, 0.365, 2600, 2.5, 100, air_of({59, 29.92, 0, 78}), {0, 0}};
    shot.angle = 10;
    const auto published = testing::table_rows("g1-uphill-10.tsv");
    ASSERT_EQ(published.size(), 21u);
    const auto flight = fly_zeroed(shot, ranges_of(published));
    ASSERT_TRUE(flight);
    ASSERT_EQ(flight->rows.size(), published.size());
    for (std::size_t i = 0; i < published.size(); ++i) {
        const double range = published[i][0];
        SCOPED_TRACE(::testing::Message() << range << " yd");
        EXPECT_NEAR(flight->rows[i].velocity, published[i][5], published[i][5] * 0.003);
        EXPECT_NEAR(flight->rows[i].path, published[i][1], moa_inches(0.25, range) + 0.05);
    }
}

// ------------------------------------------------------------ a second solver --

// The path and velocity of the model and of the second solver, every 100 yd.
void expect_as_the_reference(const Shot& shot, int last, double moa, double velocity_share) {
    std::vector<double> ranges;
    for (int range = 0; range <= last; range += 100) ranges.push_back(range);
    const auto flight = fly_zeroed(shot, ranges);
    const std::vector<testing::ReferenceRow> reference = testing::reference_rows(shot, ranges);
    ASSERT_TRUE(flight);
    ASSERT_EQ(flight->rows.size(), ranges.size());
    ASSERT_EQ(reference.size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << ranges[i] << " yd");
        const FlightRow& row = flight->rows[i];
        EXPECT_NEAR(row.path, reference[i].path, moa_inches(moa, ranges[i]) + 1e-3);
        EXPECT_NEAR(row.drift, reference[i].drift, moa_inches(moa, ranges[i]) + 1e-3);
        EXPECT_NEAR(row.velocity, reference[i].velocity, reference[i].velocity * velocity_share);
        EXPECT_NEAR(row.time, reference[i].time, reference[i].time * velocity_share + 1e-6);
    }
}

TEST(LongRange, EveryDragFunctionFliesAsTheSecondSolver) {
    for (const DragModel& model : drag_models()) {
        SCOPED_TRACE(std::string(model.name));
        const Shot shot{model.function, 0.3, 2900, 1.75, 200, air_of({40, 27, 0, 20}), {10, 60}};
        expect_as_the_reference(shot, 1000, 0.03, 0.001);
    }
}

std::string file_text(const std::string& name) {
    std::ifstream file(std::string(QUORVAN_SOURCE_DIR) + "/tests/flight/data/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(LongRange, ABulletsOwnCurveFliesAsTheSecondSolver) {
    const DragCurveReading radar = read_drag_curve(file_text("radar-308-168gr.drg"));
    ASSERT_TRUE(radar.curve) << radar.error;
    Shot shot{DragFunction::g1, 0, 2650, 1.75, 100, air_of({}), {10, 90}};
    shot.curve = radar.curve->points;
    shot.bullet = {168, 0.308, 1.226};
    expect_as_the_reference(shot, 1200, 0.03, 0.001);
}

TEST(LongRange, AnUphillAndADownhillShotFlyAsTheSecondSolver) {
    for (const double angle : {10.0, -30.0, 60.0}) {
        SCOPED_TRACE(::testing::Message() << angle << " degrees");
        Shot shot{DragFunction::g7, 0.25, 2800, 2, 100, air_of({70, 28, 0, 40}), {8, 120}};
        shot.angle = angle;
        expect_as_the_reference(shot, 1000, 0.05, 0.0005);
    }
}

TEST(LongRange, BandsAndWindZonesFlyAsTheSecondSolver) {
    Shot shot{DragFunction::g1, 0, 3000, 1.5, 100, air_of({}), {0, 0}};
    shot.bands = {{2800, 0.505}, {1800, 0.496}, {0, 0.485}};
    shot.wind_zones = {{300, {5, 90}}, {600, {12, 240}}, {900, {8, 45}}};
    expect_as_the_reference(shot, 1200, 0.03, 0.001);
}

// ------------------------------------------------------------ the jump --

// A crosswind from the right lowers a bullet of a right-hand twist by an angle: its part
// grows with the range as the angle's, and the zero does not take it up.
TEST(LongRange, TheJumpIsAnAngleInThePath) {
    Shot shot{DragFunction::g1, 0.5, 2800, 1.5, 100, air_of({}), {10, 90}};
    shot.bullet = {175, 0.308, 1.24};
    shot.twist = 10;
    Shot calm_spin = shot;
    calm_spin.twist = 0;
    const auto with_jump = fly_zeroed(shot, std::vector<double>{100, 500, 1000});
    const auto without = fly_zeroed(calm_spin, std::vector<double>{100, 500, 1000});
    ASSERT_TRUE(with_jump && without);
    const double sg = *shot_stability(shot);
    const double jump = -(0.01 * sg - 0.0024 * 1.24 / 0.308 + 0.032) * 10;
    for (std::size_t i = 0; i < 3; ++i) {
        const FlightRow& row = with_jump->rows[i];
        EXPECT_NEAR(row.jump, jump, 1e-12);
        EXPECT_NEAR(row.path - without->rows[i].path, std::tan(jump * pi / 180 / 60) * row.range * 36, 1e-6);
    }
    // A wind from the left lifts it; a left-hand twist turns it over.
    shot.wind.direction_deg = 270;
    EXPECT_NEAR(fly_zeroed(shot, std::vector<double>{500})->rows[0].jump, -jump, 1e-12);
    shot.twist = -10;
    EXPECT_NEAR(fly_zeroed(shot, std::vector<double>{500})->rows[0].jump, jump, 1e-12);
}

// ------------------------------------------------------------ what the model refuses --

TEST(LongRange, ShotsOutsideTheModelsBoundsAreRefused) {
    const Shot good = coriolis_load();
    ASSERT_TRUE(shot_is_valid(good));
    const auto changed = [&](auto change) {
        Shot shot = good;
        change(shot);
        return shot_is_valid(shot);
    };
    EXPECT_FALSE(changed([](Shot& s) { s.latitude = 90.5; }));
    EXPECT_FALSE(changed([](Shot& s) { s.latitude = -91; }));
    EXPECT_TRUE(changed([](Shot& s) { s.latitude = -90; }));
    EXPECT_FALSE(changed([](Shot& s) { s.angle = 60.1; }));
    EXPECT_TRUE(changed([](Shot& s) { s.angle = -60; }));
    EXPECT_FALSE(changed([](Shot& s) { s.azimuth = NAN; }));
    EXPECT_FALSE(changed([](Shot& s) {
        s.curve = {{0, 0.2}};
        s.bullet = {168, 0.308, 1.2};
    }));
    EXPECT_FALSE(changed([](Shot& s) { s.curve = {{0, 0.2}, {3, 0.3}}; }));  // no weight or diameter
    EXPECT_TRUE(changed([](Shot& s) {
        s.curve = {{0, 0.2}, {3, 0.3}};
        s.bullet = {168, 0.308, 0};
        s.coefficient = 0;
    }));
    EXPECT_FALSE(changed([](Shot& s) { s.bands = {{2000, 0.4}, {0, 0}}; }));
    EXPECT_FALSE(changed([](Shot& s) { s.bands = std::vector<CoefficientBand>(6, {0, 0.3}); }));
    EXPECT_FALSE(changed([](Shot& s) { s.wind_zones = {{300, {5, 90}}, {200, {5, 90}}}; }));
    EXPECT_FALSE(changed([](Shot& s) { s.wind_zones = std::vector<WindZone>(4, {100, {5, 90}}); }));
    EXPECT_FALSE(changed([](Shot& s) { s.wind_zones = {{0, {5, 90}}}; }));
}

}  // namespace
}  // namespace quorvan
