// The maximum point-blank range: against a path whose figures are solved by hand, and
// against a brute-force scan of zero ranges and ranges for both models.
#include "card/card_point_blank.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/example_load.h"

namespace quorvan {
namespace {

using testing::example_load;

// A parabola through the sight below the muzzle, the same fall for every zero:
// path(x) = -s + a x - b x^2, with a set by the zero z (the far root): a = (s + b z^2) / z.
PathsByZero parabolas(double sight, double fall) {
    return [=](double zero) -> PathAt {
        const double slope = (sight + fall * zero * zero) / zero;
        return [=](double x) -> std::optional<double> { return -sight + slope * x - fall * x * x; };
    };
}

// Solved by hand: the peak a^2 / 4b - s is half the zone, so a = sqrt(4b (h + s)); the
// zeros are the roots of b x^2 - a x + s, the point-blank range the far root of
// b x^2 - a x + s - h, the entry into the zone the near root of the same when s > h.
TEST(PointBlank, AParabolaGivesTheFiguresSolvedByHand) {
    struct Case {
        double sight, fall, vital;
    };
    for (const Case c : {Case{1.5, 0.0004, 6}, Case{2.5, 0.0002, 4}, Case{0, 0.001, 8}, Case{3, 0.0005, 4}}) {
        SCOPED_TRACE(c.sight);
        const double h = c.vital / 2;
        const double a = std::sqrt(4 * c.fall * (h + c.sight));
        const double b = c.fall;
        const double root = std::sqrt(a * a - 4 * b * c.sight);
        const auto blank = point_blank(parabolas(c.sight, c.fall), c.sight, c.vital, 2000);
        ASSERT_TRUE(blank);
        EXPECT_NEAR(blank->far_zero, (a + root) / (2 * b), 0.01);
        EXPECT_EQ(blank->zero, blank->far_zero);
        EXPECT_NEAR(blank->near_zero, c.sight > 0 ? (a - root) / (2 * b) : 0, 0.01);
        EXPECT_NEAR(blank->range, (a + std::sqrt(a * a - 4 * b * (c.sight - h))) / (2 * b), 0.01);
        EXPECT_NEAR(blank->start, c.sight > h ? (a - std::sqrt(a * a - 4 * b * (c.sight - h))) / (2 * b) : 0, 0.01);
        EXPECT_NEAR(blank->peak, h, 1e-4);
    }
}

TEST(PointBlank, NoneWhenNoZeroWithinReachRaisesThePathToTheZone) {
    // A bullet that falls so fast that even a zero of 2000 yards keeps it below.
    const PathsByZero sinking = [](double) -> PathAt {
        return [](double x) -> std::optional<double> { return -1.5 - 0.01 * x; };
    };
    EXPECT_FALSE(point_blank(sinking, 1.5, 6, 2000));
    EXPECT_FALSE(point_blank(parabolas(1.5, 0.0004), 1.5, 0, 2000));
    // Paths the model never reaches.
    const PathsByZero none = [](double) -> PathAt { return [](double) { return std::optional<double>{}; }; };
    EXPECT_FALSE(point_blank(none, 1.5, 6, 2000));
}

// The brute force: every zero range a tenth of a yard apart, every range a tenth of a
// yard apart; of the zeros whose path stays below the zone's top, the one whose path
// leaves the zone farthest.
struct Scanned {
    double zero = 0;
    double range = 0;
};
Scanned scanned(const LoadData& load, const CardModel& model, double vital, double from, double to) {
    constexpr double step = 0.1;
    const double top = vital / 2;
    Scanned best;
    for (double zero = from; zero <= to; zero += step) {
        LoadData zeroed = load;
        zeroed.zero_range = zeroed.target_range = static_cast<float>(zero);
        CardFigures figures(zeroed, model, 10);
        double out = 0;
        bool above = false;
        for (double x = step; x < 3 * zero && !above; x += step) {
            const CardRow row = figures.row(static_cast<float>(x));
            if (row.reach != Reach::within || row.path < -top) {
                if (x > zero) {
                    out = x;
                    break;
                }
                continue;
            }
            above = row.path > top;
        }
        if (!above && out > best.range) best = {zero, out};
    }
    return best;
}

TEST(PointBlank, BothModelsAgreeWithABruteForceScan) {
    struct Case {
        CardModelKind kind;
        double vital;
        double from, to;  // the zeros scanned, around the best
    };
    const LoadData load = example_load();
    for (const Case c : {Case{CardModelKind::closed_form, 6, 230, 270}, Case{CardModelKind::g1, 6, 230, 270},
                         Case{CardModelKind::g1, 10, 290, 330}}) {
        const CardModel model{c.kind, 0, {}, 90};
        const auto blank = card_point_blank(load, model, 10, c.vital);
        ASSERT_TRUE(blank);
        const Scanned scan = scanned(load, model, c.vital, c.from, c.to);
        SCOPED_TRACE(model_name(c.kind) + " " + std::to_string(blank->zero) + " " + std::to_string(blank->range));
        ASSERT_GT(scan.zero, c.from);  // the best is inside the scan
        ASSERT_LT(scan.zero, c.to);
        EXPECT_NEAR(blank->zero, scan.zero, 0.15);
        EXPECT_NEAR(blank->range, scan.range, 0.15);
        EXPECT_NEAR(blank->peak, c.vital / 2, 0.01);
        // The path crosses the line of sight at both zeros.
        LoadData zeroed = load;
        zeroed.zero_range = zeroed.target_range = static_cast<float>(blank->zero);
        CardFigures figures(zeroed, model, 10);
        EXPECT_NEAR(figures.row(static_cast<float>(blank->near_zero)).path, 0, 0.01);
        EXPECT_NEAR(figures.row(static_cast<float>(blank->range)).path, -c.vital / 2, 0.01);
        EXPECT_LT(blank->near_zero, blank->far_zero);
        EXPECT_EQ(blank->start, 0);  // the sight, 1.5 in, is within the zone
    }
}

}  // namespace
}  // namespace quorvan
