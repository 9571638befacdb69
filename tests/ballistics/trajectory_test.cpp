// The trajectory model against the worked examples and its edge cases.
#include "ballistics/trajectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace quorvan {
namespace {

// A stored figure to seven significant digits, as the figures of a load are quoted.
std::string seven_digits(float value) {
    // Room to spare: the longest finite float in this format, such as -3.402823e+38, takes 13
    // characters and the terminator.
    char text[32];
    // The # keeps trailing zeros, so 176.633 gives "176.6330" and each finite figure shows all
    // seven digits. Comparing this text instead of the floats lets the expected values be written
    // as they are quoted.
    std::snprintf(text, sizeof text, "%#.7g", static_cast<double>(value));
    return text;
}

// The arguments are muzzle velocity, sight height, zero range, target range and ballistic
// coefficient, in that order. All five are floats, so the compiler will not notice two of them
// swapped.
LoadData load(float v0, float h, float z, float r, float c) {
    LoadData data;
    data.bullet_weight = 55;
    data.bullet_diameter = 0.224f;
    data.muzzle_velocity = v0;
    data.sight_height = h;
    data.zero_range = z;
    data.target_range = r;
    data.ballistic_coefficient = c;
    return data;
}

// Starts from a new record each time, so no figure of an earlier load can carry over into a test.
TrajectoryResult computed(const LoadData& data) {
    TrajectoryResult result;
    compute_trajectory(data, result);
    return result;
}

// The path at the target from the stored slopes, before a target at half the zero range
// takes the greatest path height in its place.
float sloped_path(const TrajectoryResult& t, float r) {
    // The slopes are in inches per 100 yards: (4.778631 - 7.188148) x 300 / 100 gives about
    // -7.2286. The sum is done in long double and rounded to float once, at the end. Tests compare
    // it with the model's path exactly, so rounding at another step could break them by a last
    // digit.
    return static_cast<float>((static_cast<long double>(t.zero_bore_slope) - t.target_bore_slope) * r / 100.0L);
}

// ------------------------------------------------------------ worked examples --

TEST(Trajectory, WorkedExampleFarTarget) {
    // The expected figures hang together, which helps in finding the one that went wrong. A drop
    // is its factor times the time squared: 176.6330 x 0.2135786 squared is about 8.0573. A slope
    // is the drop plus the sight height, per 100 yards: (8.057261 + 1.5) / 2 is about 4.7786.
    const TrajectoryResult t = computed(load(3200, 1.5f, 200, 300, 0.25f));
    EXPECT_EQ(seven_digits(t.zero_velocity), "2466.567");
    EXPECT_EQ(seven_digits(t.target_velocity), "2135.599");
    EXPECT_EQ(seven_digits(t.retardation_factor), "0.2035053");
    EXPECT_EQ(seven_digits(t.zero_time), "0.2135786");
    EXPECT_EQ(seven_digits(t.target_time), "0.3443125");
    EXPECT_EQ(seven_digits(t.zero_drop_factor), "176.6330");
    EXPECT_EQ(seven_digits(t.target_drop_factor), "169.2472");
    EXPECT_EQ(seven_digits(t.zero_drop), "8.057261");
    EXPECT_EQ(seven_digits(t.target_drop), "20.06444");
    EXPECT_EQ(seven_digits(t.max_path_height), "1.616930");
    EXPECT_EQ(seven_digits(t.zero_bore_slope), "4.778631");
    EXPECT_EQ(seven_digits(t.target_bore_slope), "7.188148");
    EXPECT_EQ(seven_digits(t.target_path), "-7.228552");
    EXPECT_EQ(t.path_sign, "-");
    // The blank at the end belongs to the word, which makes "Drop " and "Rise " both five
    // characters long.
    EXPECT_EQ(t.path_word, "Drop ");
    EXPECT_TRUE(figures_are_finite(t));
}

TEST(Trajectory, WorkedExampleTargetAtHalfTheZeroRange) {
    const TrajectoryResult t = computed(load(3200, 1.5f, 200, 100, 0.25f));
    EXPECT_EQ(seven_digits(t.zero_velocity), "2466.567");
    EXPECT_EQ(seven_digits(t.target_velocity), "2821.367");
    EXPECT_EQ(seven_digits(t.target_time), "0.09984574");
    EXPECT_EQ(seven_digits(t.target_drop_factor), "184.5506");
    EXPECT_EQ(seven_digits(t.target_drop), "1.839816");
    EXPECT_EQ(seven_digits(t.target_bore_slope), "3.339817");
    // The slopes give (4.778631 - 3.339817) x 100 / 100, about 1.4388, but the stored path is the
    // greatest height, 1.616930. The slopes themselves keep their values, so the path before the
    // replacement can still be worked out from them.
    EXPECT_EQ(seven_digits(sloped_path(t, 100)), "1.438814");
    EXPECT_EQ(t.target_path, t.max_path_height);
    EXPECT_EQ(seven_digits(t.target_path), "1.616930");
    EXPECT_EQ(t.path_sign, "+");
    EXPECT_EQ(t.path_word, "Rise ");
}

// ------------------------------------------------------------ edge cases --

struct EdgeCase {
    const char* name;
    // In the order in which load() takes them.
    float v0, h, z, r, c;
    const char* sign;      // expected path_sign
    bool replaced;         // target_path is max_path_height (a target at half the zero range)
    float path_about;      // expected target_path, within `tolerance` (NaN: not checked)
    float height_about;    // expected max_path_height, within `tolerance` (NaN: not checked)
    float velocity_about;  // expected target_velocity, within `tolerance` (NaN: not checked)
    float tolerance;
};

// NaN serves as the mark because no expected figure can be NaN. It does not compare equal even to
// itself, so it has to be looked for with isnan.
constexpr float unchecked = std::numeric_limits<float>::quiet_NaN();

TEST(Trajectory, EdgeCases) {
    // The sign follows where the target lies, not the sign of the path. At 10 yards the path is
    // about -1.04 and still goes with "+"; with the zero at 25 and the target at 100 it is about
    // 2.89 and goes with "-". The replacement needs an exact match with the half: 99 and 101 yards
    // against a zero of 200 keep their own paths, and so does -100 against -200.
    const EdgeCase cases[] = {
        {"target at the zero range", 3200, 1.5f, 200, 200, 0.25f, "-", false, 0, unchecked, unchecked, 0},
        {"half the zero range", 3200, 1.5f, 200, 100, 0.25f, "+", true, unchecked, unchecked, unchecked, 0},
        {"a yard short of half", 3200, 1.5f, 200, 99, 0.25f, "+", false, unchecked, unchecked, unchecked, 0},
        {"a yard beyond half", 3200, 1.5f, 200, 101, 0.25f, "+", false, unchecked, unchecked, unchecked, 0},
        {"half a negative zero range is not near", 3200, 1.5f, -200, -100, 0.25f, "-", false, unchecked, unchecked,
         unchecked, 0},
        {"very short of the zero range", 3200, 1.5f, 200, 10, 0.25f, "+", false, -1.04f, unchecked, unchecked, 0.01f},
        {"short zero range", 3000, 1.5f, 25, 100, 0.25f, "-", false, 2.89f, -0.57f, unchecked, 0.01f},
        {"slow, poor bullet", 1500, 1.5f, 100, 300, 0.2f, "-", false, -94.47f, unchecked, 664.9f, 0.05f},
        // Without the sight terms: 0.4 x 1.5 more height, 1.5 x (1 - 300 / 200) more path.
        {"no sight height", 3200, 0, 200, 300, 0.25f, "-", false, -7.978552f, 2.216930f, 2135.599f, 0.0001f},
        {"negative coefficient", 3200, 1.5f, 200, 300, -0.3f, "-", false, unchecked, unchecked, unchecked, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TrajectoryResult t = computed(load(c.v0, c.h, c.z, c.r, c.c));
        EXPECT_TRUE(figures_are_finite(t));
        EXPECT_EQ(t.path_sign, c.sign);
        // The sign is wrapped in a std::string so that the characters are compared, not two
        // pointers.
        EXPECT_EQ(t.path_word, std::string(c.sign) == "+" ? "Rise " : "Drop ");
        if (c.replaced) {
            // Exact equality, because the height is put in the path's place rather than worked out
            // a second time.
            EXPECT_EQ(t.target_path, t.max_path_height);
        } else {
            EXPECT_EQ(t.target_path, sloped_path(t, c.r));
        }
        // EXPECT_NEAR fails when given a NaN, so the unchecked figures must be skipped here.
        if (!std::isnan(c.path_about)) {
            EXPECT_NEAR(t.target_path, c.path_about, c.tolerance);
        }
        if (!std::isnan(c.height_about)) {
            EXPECT_NEAR(t.max_path_height, c.height_about, c.tolerance);
        }
        if (!std::isnan(c.velocity_about)) {
            EXPECT_NEAR(t.target_velocity, c.velocity_about, c.tolerance);
        }
    }
}

TEST(Trajectory, TargetAtTheZeroRangeHasExactlyNoPath) {
    const TrajectoryResult t = computed(load(3200, 1.5f, 200, 200, 0.25f));
    EXPECT_EQ(t.target_path, 0.0f);
    // Negative zero compares equal to 0.0f, so the check above would let it through; the sign bit
    // has to be tested separately.
    EXPECT_FALSE(std::signbit(t.target_path));
    // Both ranges are 200, so the two times must come out identical to the bit. Any difference
    // between the two ways of working them out would leave a small path where there should be
    // none.
    EXPECT_EQ(t.zero_time, t.target_time);
}

TEST(Trajectory, SlowBulletFallsBelowTheSubsonicLimit) {
    const TrajectoryResult t = computed(load(1500, 1.5f, 100, 300, 0.2f));
    EXPECT_LE(t.target_velocity, subsonic_limit);
}

// With V0 3200 and C 0.25 the time of flight has its pole at about 1638.0 yards and
// the velocity law reaches zero at about 1638.7 yards; the figures stay finite.
TEST(Trajectory, NearThePoleOfTheTimeOfFlight) {
    // The three ranges stand just short of the pole, just beyond it, and about where the velocity
    // reaches zero. Between the first two the time jumps from a large positive to a large negative
    // value without becoming infinite.
    const TrajectoryResult before = computed(load(3200, 1.5f, 200, 1637, 0.25f));
    const TrajectoryResult beyond = computed(load(3200, 1.5f, 200, 1638, 0.25f));
    const TrajectoryResult stopped = computed(load(3200, 1.5f, 200, 1638.7f, 0.25f));
    EXPECT_TRUE(figures_are_finite(before));
    EXPECT_TRUE(figures_are_finite(beyond));
    EXPECT_TRUE(figures_are_finite(stopped));
    EXPECT_GT(before.target_time, 1.0f);
    EXPECT_LT(beyond.target_time, -1.0f);
    EXPECT_GT(beyond.target_drop, 0.0f);  // a square stays positive
    EXPECT_LT(stopped.target_velocity, 1.0f);
    // Past 1638.7 yards the law gives rising velocities again. A high figure at a long range is
    // therefore no sign that the bullet is still flying fast.
    const TrajectoryResult farther = computed(load(3200, 1.5f, 200, 2000, 0.25f));
    EXPECT_GT(farther.target_velocity, stopped.target_velocity);  // the square grows again
}

// ------------------------------------------------------------ any range --

// The figures at a range X are those of the same load with its target at X, bit for
// bit, the path before the replacement at half the zero range.
TEST(Trajectory, FiguresAtAnyRangeAreThoseOfATargetThere) {
    // Besides ordinary loads the table holds a sight height of zero, a negative one and a negative
    // coefficient.
    const LoadData loads[] = {
        load(3200, 1.5f, 200, 300, 0.25f), load(2600, 2.5f, 100, 500, 0.365f), load(1500, 1.5f, 100, 300, 0.2f),
        load(3000, 0, 25, 100, 0.25f),     load(2800, -1, 175.5f, 80, 0.4f),   load(3200, 1.5f, 200, 300, -0.3f),
    };
    // 100 and 87.75 are half the zero ranges of 200 and 175.5, where the stored path is replaced;
    // 1637 and 1638 lie on either side of the pole for the first load; 1e30 drives the figures to
    // overflow.
    const float ranges[] = {1, 25, 87.75f, 100, 175.5f, 200, 300.5f, 1000, 1637, 1638, 1e30f};
    for (const LoadData& base : loads) {
        for (float x : ranges) {
            SCOPED_TRACE(std::to_string(base.muzzle_velocity) + " fps at " + std::to_string(x));
            LoadData there = base;
            // The target range of the base load is replaced here but left alone in the call to
            // figures_at_range, so the figures must depend on x and not on the target that the
            // load carries.
            there.target_range = x;
            const TrajectoryResult t = computed(there);
            const RangeFigures f = figures_at_range(base, x);
            // The bytes are compared because EXPECT_EQ would fail on two equal NaNs, which an
            // overflowing range can give, and would accept -0 for +0.
            EXPECT_EQ(std::memcmp(&f.velocity, &t.target_velocity, sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&f.time, &t.target_time, sizeof(float)), 0);
            // Worked out from the slopes, since target_path holds the greatest height when x is
            // half the zero range.
            const float sloped = sloped_path(t, x);
            EXPECT_EQ(std::memcmp(&f.path, &sloped, sizeof(float)), 0);
        }
    }
    // Half the zero range: the path the slopes give, not the greatest height put there.
    const RangeFigures half = figures_at_range(load(3200, 1.5f, 200, 300, 0.25f), 100);
    EXPECT_EQ(seven_digits(half.path), "1.438814");
}

TEST(Trajectory, ThePoleOfTheTimeOfFlight) {
    const LoadData example = load(3200, 1.5f, 200, 300, 0.25f);
    const float pole = pole_of_time_of_flight(example);
    EXPECT_NEAR(pole, 1638.0f, 0.1f);
    // Floats near 1638 lie about 0.0001 apart, so a step of 0.01 clears the rounding of the pole
    // itself and still lands close enough to see the time change sign.
    EXPECT_GT(figures_at_range(example, std::nextafter(pole, 0.0f) - 0.01f).time, 0.0f);
    EXPECT_LT(figures_at_range(example, pole + 0.01f).time, 0.0f);
    // With a negative coefficient the pole falls at a negative range, so a caller looking for a
    // limit on positive ranges must allow for a result below zero.
    EXPECT_LT(pole_of_time_of_flight(load(3200, 1.5f, 200, 300, -0.3f)), 0.0f);
}

// ------------------------------------------------------------ figures not finite --

TEST(Trajectory, LoadsThatOverflowGiveFiguresNotFinite) {
    // Three separate ways to overflow: through the coefficient, the target range and the zero
    // range. The other values are those of the worked example.
    const LoadData tiny_coefficient = load(3200, 1.5f, 200, 300, 1e-30f);
    const LoadData absurd_range = load(3200, 1.5f, 200, 1e30f, 0.25f);
    const LoadData absurd_zero = load(3200, 1.5f, 1e30f, 300, 0.25f);
    for (const LoadData& bad : {tiny_coefficient, absurd_range, absurd_zero}) {
        TrajectoryResult t = computed(bad);
        EXPECT_FALSE(figures_are_finite(t));
        // The next load on the same record is unharmed.
        compute_trajectory(load(3200, 1.5f, 200, 300, 0.25f), t);
        // The same record is used again on purpose: the second run has to overwrite whatever
        // infinities or NaNs the first one left in it.
        EXPECT_TRUE(figures_are_finite(t));
        EXPECT_EQ(seven_digits(t.target_path), "-7.228552");
        EXPECT_EQ(t.path_word, "Drop ");
    }
}

TEST(Trajectory, FiguresAreFiniteLooksAtEveryFigure) {
    // The 13 figures are listed by hand as pointers to members. A figure added to TrajectoryResult
    // is not tested here until it is added to this list too.
    float TrajectoryResult::*const fields[] = {
        &TrajectoryResult::zero_velocity,      &TrajectoryResult::target_velocity,
        &TrajectoryResult::retardation_factor, &TrajectoryResult::zero_time,
        &TrajectoryResult::target_time,        &TrajectoryResult::zero_drop_factor,
        &TrajectoryResult::target_drop_factor, &TrajectoryResult::zero_drop,
        &TrajectoryResult::target_drop,        &TrajectoryResult::max_path_height,
        &TrajectoryResult::zero_bore_slope,    &TrajectoryResult::target_bore_slope,
        &TrajectoryResult::target_path,
    };
    const TrajectoryResult good = computed(load(3200, 1.5f, 200, 300, 0.25f));
    // An ASSERT, because the loop proves nothing unless the unspoilt record passes first.
    ASSERT_TRUE(figures_are_finite(good));
    for (float TrajectoryResult::*field : fields) {
        for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
            // A new copy each time, so exactly one figure is bad. With two bad ones, a figure that
            // the check overlooks could hide behind the other.
            TrajectoryResult t = good;
            t.*field = bad;
            EXPECT_FALSE(figures_are_finite(t));
        }
    }
}

}  // namespace
}  // namespace quorvan
