// Truing to observed come-ups, the coefficient from two velocities and the zero's own
// day: known loads recovered from what the model itself says they do, observations that
// disagree, values out of reach and bad input.
#include "flight/truing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flight/angles.h"
#include "flight/velocity_pair.h"
#include "flight/zero_day.h"

namespace quorvan {
namespace {

// Builds the loads that the tests fly through the model to get observations, velocities and zero
// shifts. The truing tests then hand the solver the same load with one figure set wrong and expect
// the right one back, so shot, air and wind must be the same on both sides. Every load has a sight
// height of 1.5 and a zero at 100 yd; the wind, unless given, is 10 mph from 90 degrees.
Shot shot_of(DragFunction drag, double coefficient, double velocity, const AirSetting& air = {}, Wind wind = {10, 90}) {
    return Shot{drag, coefficient, velocity, 1.5, 100, air_of(air), wind};
}

// The known loads: what truing is to find again.
const Shot g1_load = shot_of(DragFunction::g1, 0.5, 2700);
// Has an air setting of its own, so the figure comes back only if the solver flies the shot in the
// air it carries.
const Shot g7_load = shot_of(DragFunction::g7, 0.25, 2700, {40, 28.5, std::nullopt, 60});

// What the model says the known load hits with at a range, in a unit.
Observation observed(const Shot& load, double range, ObservedUnit unit) {
    // The load must be one that can be zeroed and that reaches the range, because both results are
    // read without a check.
    const FlightRow row = *zeroed_path(load)->at(range);
    // A path below the line of sight is negative while the come-up that corrects it is positive,
    // so the two angular units change the sign. Inches are the path itself and keep it.
    switch (unit) {
    case ObservedUnit::moa:
        return {range, -moa_of_path(row.path, range), unit};
    case ObservedUnit::mil:
        return {range, -row.path / (inches_per_mil_per_yard * range), unit};
    case ObservedUnit::inches:
        break;
    }
    return {range, row.path, unit};
}

// A round trip: the model makes the observations from the known load, and the solver, started from
// a wrong figure, has to find the load again.
TEST(Truing, ObservationsOfAKnownLoadGiveItsVelocityOrItsCoefficientBack) {
    struct Case {
        const char* what;
        // A reference to one of the constants above, which outlive the table.
        const Shot& load;
        TruedFigure solve;
        double start;  // the figure before truing
        std::vector<double> ranges;
        ObservedUnit unit;
    };
    // The starts lie on both sides of the answer, 2600 and 2850 around 2700 or 0.42 and 0.7 around
    // 0.5, so the solver has to move either way. The coefficient is solved from 800 yd and beyond,
    // where drag has had the distance to show in the path.
    const Case cases[] = {
        {"G1 velocity from one come-up in MOA", g1_load, TruedFigure::velocity, 2600, {500}, ObservedUnit::moa},
        {"G1 velocity from two in MIL", g1_load, TruedFigure::velocity, 2850, {300, 600}, ObservedUnit::mil},
        {"G1 velocity from paths in inches",
         g1_load,
         TruedFigure::velocity,
         2400,
         {200, 400, 700},
         ObservedUnit::inches},
        {"G1 coefficient beyond Mach 1.2", g1_load, TruedFigure::coefficient, 0.42, {900, 1100}, ObservedUnit::moa},
        {"G1 coefficient from above", g1_load, TruedFigure::coefficient, 0.7, {1000}, ObservedUnit::mil},
        {"G7 velocity in its air", g7_load, TruedFigure::velocity, 2800, {400, 600}, ObservedUnit::moa},
        {"G7 coefficient far out", g7_load, TruedFigure::coefficient, 0.2, {800, 1000, 1200}, ObservedUnit::moa},
        {"G7 coefficient from one path", g7_load, TruedFigure::coefficient, 0.3, {1000}, ObservedUnit::inches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Observation> observations;
        for (const double range : c.ranges) observations.push_back(observed(c.load, range, c.unit));
        const Shot start = with_trued(c.load, c.solve, c.start);
        const TruingOutcome outcome = true_to_observations(start, c.solve, observations);
        ASSERT_TRUE(outcome.fit) << outcome.refusal.reason;
        EXPECT_EQ(outcome.fit->solved, c.solve);
        EXPECT_EQ(outcome.fit->before, c.start);
        // A velocity may be off by 1 ft/s, a coefficient by 0.3 percent of itself: 0.0015 for the
        // G1 load and 0.00075 for the G7.
        if (c.solve == TruedFigure::velocity) {
            EXPECT_NEAR(outcome.fit->value, c.load.muzzle_velocity, 1.0);
        } else {
            EXPECT_NEAR(outcome.fit->value, c.load.coefficient, c.load.coefficient * 0.003);
        }
        ASSERT_EQ(outcome.fit->residuals_moa.size(), observations.size());
        // The fitted figure must also reproduce every observation to within 0.01 MOA, not merely
        // land near the known value.
        for (const double residual : outcome.fit->residuals_moa) EXPECT_LT(std::abs(residual), 0.01);
    }
}

TEST(Truing, ObservationsNoSingleValueFitsAreSaidToDisagree) {
    // The 800 yd come-up is the one of a far slower load than the 300 yd one.
    const Shot slow = with_trued(g1_load, TruedFigure::velocity, 2450);
    const std::vector<Observation> observations = {observed(g1_load, 300, ObservedUnit::moa),
                                                   observed(slow, 800, ObservedUnit::moa)};
    const TruingOutcome outcome = true_to_observations(g1_load, TruedFigure::velocity, observations);
    ASSERT_FALSE(outcome.fit);
    // The observations are well formed and only contradict one another, so this refusal is not
    // marked as bad input.
    EXPECT_FALSE(outcome.refusal.bad_input);
    const std::string& reason = outcome.refusal.reason;
    // Only the two ends of the sentence are fixed; the size of the disagreement between them comes
    // from the model and is left open.
    EXPECT_TRUE(reason.starts_with("the observations disagree by ") && reason.ends_with(" MOA at 800 yd")) << reason;

    // Within 0.3 MOA of one another they fit, residuals and all.
    std::vector<Observation> near = {observed(g1_load, 300, ObservedUnit::moa),
                                     observed(g1_load, 800, ObservedUnit::moa)};
    // The value is in MOA, so this asks for 0.2 MOA more come-up at 800 yd than the load needs.
    near[1].value += 0.2;
    const TruingOutcome fitted = true_to_observations(g1_load, TruedFigure::velocity, near);
    ASSERT_TRUE(fitted.fit) << fitted.refusal.reason;
    EXPECT_LT(fitted.fit->value, g1_load.muzzle_velocity);  // more come-up: a slower bullet
    // Residuals are observed less fitted. The slower bullet of the compromise needs more come-up
    // at 300 yd than was observed, which is negative, and still less than was observed at 800 yd,
    // which is positive.
    EXPECT_LT(fitted.fit->residuals_moa[0], 0);
    EXPECT_GT(fitted.fit->residuals_moa[1], 0);
}

TEST(Truing, NothingWithinTheBoundsAndBadInputAreRefused) {
    struct Case {
        const char* what;
        TruedFigure solve;
        std::vector<Observation> observations;
        bool bad_input;
        const char* reason;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two kinds of refusal: sound observations that no value within the bounds fits, and
    // observations that cannot be used at all. In the last row the first observation is good, so
    // the check has to go past it to the second.
    const Case cases[] = {
        {"a come-up no velocity reaches",
         TruedFigure::velocity,
         {{1000, 1, ObservedUnit::moa}},
         false,
         "no velocity from 500 to 5000 ft/s fits the observations"},
        {"a drop no coefficient below 1 gives",
         TruedFigure::coefficient,
         {{1000, 2, ObservedUnit::mil}},
         false,
         "no coefficient above 0 and below 1 fits the observations"},
        {"no observation", TruedFigure::velocity, {}, true, "no observation to true to"},
        {"a range of 0",
         TruedFigure::velocity,
         {{0, 10, ObservedUnit::moa}},
         true,
         "an observation's range must be ahead of the muzzle"},
        {"a range behind",
         TruedFigure::coefficient,
         {{-300, 10, ObservedUnit::moa}},
         true,
         "an observation's range must be ahead of the muzzle"},
        {"a value that is no number",
         TruedFigure::velocity,
         {{300, 2, ObservedUnit::moa}, {600, nan, ObservedUnit::inches}},
         true,
         "an observation's value is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TruingOutcome outcome = true_to_observations(g1_load, c.solve, c.observations);
        EXPECT_FALSE(outcome.fit);
        EXPECT_EQ(outcome.refusal.bad_input, c.bad_input);
        EXPECT_EQ(outcome.refusal.reason, c.reason);
    }
}

// ------------------------------------------------------------ two velocities --

TEST(VelocityPair, TheVelocityDownRangeOfAKnownLoadGivesItsCoefficient) {
    struct Case {
        const char* what;
        const Shot& load;
        double range;
        double start;  // the coefficient the shot had before
    };
    // Again the starts lie below and above the answer: 0.3 and 0.9 for 0.5, 0.1 and 0.4 for 0.25.
    const Case cases[] = {
        {"G1 at 100 yd", g1_load, 100, 0.3},
        {"G1 at 600 yd", g1_load, 600, 0.9},
        {"G7 at 300 yd", g7_load, 300, 0.1},
        {"G7 at 1000 yd, subsonic", g7_load, 1000, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The known load's own speed at the range stands in for a measured one; with the muzzle
        // velocity it is all that tells the solver the coefficient, since the shot it gets carries
        // a wrong one.
        const double velocity = zeroed_path(c.load)->at(c.range)->velocity;
        const TruingOutcome outcome =
            coefficient_from_velocities(with_trued(c.load, TruedFigure::coefficient, c.start), c.range, velocity);
        ASSERT_TRUE(outcome.fit) << outcome.refusal.reason;
        EXPECT_EQ(outcome.fit->solved, TruedFigure::coefficient);
        EXPECT_EQ(outcome.fit->before, c.start);
        EXPECT_NEAR(outcome.fit->value, c.load.coefficient, c.load.coefficient * 0.003);
    }
}

TEST(VelocityPair, VelocitiesNoCoefficientJoinsAndBadInputAreRefused) {
    struct Case {
        const char* what;
        double range;
        double velocity;
        bool bad_input;
    };
    // Losing only 10 ft/s over 1000 yd is possible input that no coefficient below 1 explains.
    // Arriving as fast as it left, or faster, is bad input, as drag can only slow the bullet.
    const Case cases[] = {
        {"hardly slowed over 1000 yd", 1000, 2690, false},
        {"at the muzzle's velocity", 300, 2700, true},
        {"above the muzzle's", 300, 2800, true},
        {"a velocity of 0", 300, 0, true},
        {"a range of 0", 0, 2500, true},
        {"a range that is no number", std::numeric_limits<double>::quiet_NaN(), 2500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TruingOutcome outcome = coefficient_from_velocities(g1_load, c.range, c.velocity);
        EXPECT_FALSE(outcome.fit);
        EXPECT_EQ(outcome.refusal.bad_input, c.bad_input);
        EXPECT_FALSE(outcome.refusal.reason.empty());
    }
    // The table asks only that some reason is given; this one is checked word for word, with both
    // velocities and the range in it.
    EXPECT_EQ(coefficient_from_velocities(g1_load, 1000, 2690).refusal.reason,
              "no coefficient above 0 and below 1 slows the bullet from 2700 to 2690 ft/s at 1000 yd");
}

// ------------------------------------------------------------ the zero's own day --

TEST(ZeroDay, TodaysAirAndPowderMoveTheImpactAtTheZeroRange) {
    // No wind, so that only the air and the muzzle velocity differ between the days.
    const Shot zero_day = shot_of(DragFunction::g1, 0.5, 2700, {59, 29.92, std::nullopt, 50}, {0, 90});
    struct Case {
        const char* what;
        Shot today;
        double lowest;  // in, the shift's bounds
        double highest;
    };
    // The shots carry the powder's effect as a changed muzzle velocity: 30 F at 1.2 ft/s per F is
    // 36, and 2700 - 36 = 2664. A negative shift is a lower impact. The same day is allowed 0.001
    // in, since the zero is found numerically.
    const Case cases[] = {
        {"the same day", zero_day, -1e-3, 1e-3},
        {"powder 30 F colder: 36 ft/s slower", with_trued(zero_day, TruedFigure::velocity, 2664), -0.2, -0.01},
        {"a hot day's thin air and faster powder",
         shot_of(DragFunction::g1, 0.5, 2730, {100, 25.0, std::nullopt, 50}, {0, 90}), 0.01, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ZeroShift> shift = zero_shift(zero_day, c.today);
        ASSERT_TRUE(shift);
        EXPECT_GE(shift->path, c.lowest);
        EXPECT_LE(shift->path, c.highest);
        // One MOA is taken as 1.047 in at 100 yd, so a shift of 0.1047 in at this zero is 0.1 MOA.
        EXPECT_NEAR(shift->moa, shift->path / (1.047 * c.today.zero_range / 100), 1e-12);
    }
    // The shift is the zero-day angle's path today: a rifle zeroed again today has none.
    const Shot slower = with_trued(zero_day, TruedFigure::velocity, 2600);
    const double shift = zero_shift(zero_day, slower)->path;
    // With the slower load on both days, the angle is found for the same velocity it is flown
    // with, so the drop seen in the line above goes away.
    const double again = zero_shift(slower, slower)->path;
    EXPECT_LT(shift, -0.05);
    EXPECT_NEAR(again, 0, 1e-3);
    // A coefficient of 0 gives no flight to compare, so the result is empty rather than a shift of
    // 0.
    EXPECT_FALSE(zero_shift(zero_day, with_trued(zero_day, TruedFigure::coefficient, 0)));
}

}  // namespace
}  // namespace quorvan
