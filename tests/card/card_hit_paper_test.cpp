// The chance of a hit on the card's paper: the hit view's columns in the table, or a table
// of its own after the view's, and the target, the draws and what is uncertain in the
// heading; without a target the paper as it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/card_fixture.h"
#include "card/card_paper.h"

namespace quorvan {
namespace {

using testing::example_load;
using testing::text;

constexpr const char* date = "2026-12-21";

// The example load for a target at 500 yd on a G1 card with a 12 in square target, a
// velocity SD of 10 ft/s and groups of 1 MOA of 5 shots, in the view `columns`.
CardView with_target(const LoadData& load, std::size_t columns) {
    CardView view = opening_view(load);
    view.paper_date = date;
    view.columns = columns;
    view.model.kind = CardModelKind::g1;
    view.hit.target = Target{TargetShape::rectangle, 12, 12};
    view.hit.uncertainty.velocity = 10;
    view.hit.group = 1;
    view.hit.uncertainty.precision = *group_sigma(1, 5);
    return view;
}

std::size_t hit_view() {
    for (std::size_t view = 0; view < card_column_view_count; ++view) {
        if (shows_hit_chance(card_column_views[view])) return view;
    }
    return 0;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

const std::string heading = text(R"(
RANGE CARD  223 Rem                                          2026-12-21  page 1
Bullet      .224 in, 55 gr
Coefficient G1 .25 typed
Model       G1 point mass, standard air (59 F, 29.92 inHg, sea level)
Velocity    3200 ft/s     Sight       1.5 in        Crosswind   10 mph
Zero        200 yd        Target      500 yd        Step        50 yd
Hit chance  12 x 12 in target, 10000 samples, seed 1
            One sigma velocity 10 ft/s; group 1 MOA of 5 shots

)");

// The hit view prints its columns, the chance falling with the range as on the screen.
TEST(CardHitPaper, TheHitViewPrintsItsColumns) {
    const LoadData load = example_load(500);
    EXPECT_EQ(joined(card_paper_lines(load, with_target(load, hit_view()), date)), heading + text(R"(
 Range    Path  Elev  Elev  Wind  Wind   Hit  Vert  Horz
    yd      in   MOA   MIL   MOA   MIL     %    in    in
 -- 12 x 12 in target, 10000 samples, seed 1 ----------------------------------
    50     0.5  -0.9 -0.26   0.5  0.15 100.0   0.2   0.2
   100     1.5  -1.4 -0.41   1.1  0.31 100.0   0.3   0.3
   150     1.4  -0.9 -0.25   1.7  0.49 100.0   0.5   0.5
   200     0.0   0.0  0.00   2.3  0.67 100.0   0.7   0.7  zero
   250    -2.8   1.1  0.31   3.0  0.86 100.0   0.9   0.9
   300    -7.4   2.3  0.68   3.7  1.07 100.0   1.0   1.0
   350   -13.8   3.8  1.10   4.5  1.30 100.0   1.2   1.2
   400   -22.6   5.4  1.57   5.3  1.54 100.0   1.4   1.4
   450   -34.1   7.2  2.10   6.2  1.81 100.0   1.6   1.5
   500   -48.7   9.3  2.71   7.2  2.09  99.9   1.8   1.7  target
   550   -67.1  11.6  3.39   8.2  2.39  99.6   2.0   1.9
   600   -89.8  14.3  4.16   9.3  2.72  99.0   2.2   2.1
   650  -117.7  17.3  5.03  10.5  3.06  97.8   2.5   2.2
   700  -151.7  20.7  6.02  11.7  3.41  95.8   2.8   2.4
   750  -192.4  24.5  7.13  13.0  3.77  93.2   3.0   2.6
)"));
}

// Another view keeps its columns; the chance of a hit follows in a table of its own, the
// same figures, the rows past the model's reach left out.
TEST(CardHitPaper, AnotherViewPrintsTheChanceAfterItsTable) {
    const LoadData load = example_load(500);
    const std::vector<std::string> lines = card_paper_lines(load, with_target(load, 0), date);
    ASSERT_GT(lines.size(), 27u);
    EXPECT_EQ(joined({lines.begin(), lines.begin() + 10}),
              heading + " Range Velocity Energy    Path  Elev  Elev  Time Drift  Wind  Wind Mach\n");
    EXPECT_EQ(joined({lines.end() - 18, lines.end()}), text(R"(

 Range   Hit  Vert  Horz
    yd     %    in    in
    50 100.0   0.2   0.2
   100 100.0   0.3   0.3
   150 100.0   0.5   0.5
   200 100.0   0.7   0.7  zero
   250 100.0   0.9   0.9
   300 100.0   1.0   1.0
   350 100.0   1.2   1.2
   400 100.0   1.4   1.4
   450 100.0   1.6   1.5
   500  99.9   1.8   1.7  target
   550  99.6   2.0   1.9
   600  99.0   2.2   2.1
   650  97.8   2.5   2.2
   700  95.8   2.8   2.4
   750  93.2   3.0   2.6
)"));
}

// A closed-form card has no chance to print: the heading says what it needs; a target too
// large for the line is cut at column 79.
TEST(CardHitPaper, TheHeadingSaysWhatTheChanceNeedsWithinTheLine) {
    const LoadData load = example_load(500);
    CardView view = with_target(load, 0);
    view.model.kind = CardModelKind::closed_form;
    view.hit.target = Target{TargetShape::rectangle, 10000, 10000};
    const std::vector<std::string> lines = card_paper_lines(load, view, date);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[6], "Hit chance  10000 x 10000 in target: the chance flies a point-mass model, M cho");
    EXPECT_EQ(lines[7], "");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(lines.back().find("Hit"), std::string::npos) << "no table of the chance after";
}

}  // namespace
}  // namespace quorvan
