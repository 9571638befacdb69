// The chance of a hit on the card's screen, as whole screens: the hit view with a target
// and without one, the same screen for the same seed, the G key's prompts in the card's
// units, Escape giving the card back cell for cell, and a table's rows the same however
// far it is worked out.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "card/card_fixture.h"
#include "card/card_hit_settings.h"
#include "card/card_hit_view.h"
#include "card/card_screen.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;
using testing::text;

constexpr Key columns_key = char_key('c');
constexpr Key target_key = char_key('g');

// The C presses from the card's first view to the chance of a hit's.
std::vector<Key> to_hit_view() {
    for (std::size_t view = 0; view < card_column_view_count; ++view) {
        if (shows_hit_chance(card_column_views[view])) return std::vector<Key>(view, columns_key);
    }
    ADD_FAILURE() << "no view shows the chance of a hit";
    return {};
}

// The example load on a G1 card, a 12 in square target, a velocity SD of 10 ft/s and
// groups of 1 MOA of 5 shots, in the hit view.
CardRun& with_target(CardRun& card, int samples = default_hit_samples) {
    card.view.hit.sampling.samples = samples;
    card.view.model.kind = CardModelKind::g1;
    card.view.hit.target = Target{TargetShape::rectangle, 12, 12};
    card.view.hit.uncertainty.velocity = 10;
    card.view.hit.group = 1;
    card.view.hit.uncertainty.precision = *group_sigma(1, 5);
    for (const Key& key : to_hit_view()) card.terminal.press(key);
    return card;
}

// The chance falls with the range, the spread grows, the vertical faster for the
// velocity's spread; the rule says what it is the chance of, row 23 with what spread.
TEST(CardHitScreen, TheHitViewOfATarget) {
    CardRun card(example_load(1000));
    const Screen& s = with_target(card).run();
    EXPECT_EQ(glyph_rows(s), text(R"(
 RANGE CARD  223 Rem                 standard air (59 F, 29.92 inHg, sea level)
 Bullet      55 gr         Coefficient .25 G1        Velocity    3200 ft/s
 Sight       1.5 in        Zero        200 yd        Target      1000 yd
 Crosswind   10 mph        Step        100 yd        Model       G1 point mass
 Range    Path  Elev  Elev  Wind  Wind   Hit  Vert  Horz
    yd      in   MOA   MIL   MOA   MIL     %    in    in
 ── 12 x 12 in target, 10000 samples, seed 1 ──────────────────────────────────
   100     1.5  -1.4 -0.41   1.1  0.31 100.0   0.3   0.3
   200     0.0   0.0  0.00   2.3  0.67 100.0   0.7   0.7  zero
   300    -7.4   2.3  0.68   3.7  1.07 100.0   1.0   1.0
   400   -22.6   5.4  1.57   5.3  1.54 100.0   1.4   1.4
   500   -48.7   9.3  2.71   7.2  2.09  99.8   1.8   1.7
   600   -89.8  14.3  4.16   9.3  2.72  98.9   2.2   2.1
   700  -151.7  20.7  6.02  11.7  3.41  96.2   2.7   2.4
   800  -240.8  28.8  8.36  14.2  4.13  89.8   3.4   2.8
   900  -363.7  38.6 11.23  16.6  4.84  80.3   4.2   3.1
  1000  -526.0  50.2 14.61  19.0  5.51  70.5   5.0   3.5  target
  1100  -733.4  63.7 18.52  21.2  6.16  60.1   6.0   3.8
  1200  -991.6  78.9 22.95  23.3  6.78  50.3   7.3   4.2
  1300 -1306.6  96.0 27.92  25.4  7.39  41.7   8.6   4.5
  1400 -1684.9 114.9 33.43  27.5  7.99  35.1  10.1   4.8
  1500 -2133.5 135.8 39.51  29.5  8.58  30.8  11.7   5.2
 One sigma velocity 10 ft/s; group 1 MOA of 5 shots
 Up Dn PgUp PgDn +-  W wind  M model  A air  V velocity  U units  P print  Esc
 Columns: the chance of a hit      R rifle  L place  H angle  T truing  F1 keys
)"));

    // The same seed draws the same shots: the same screen, cell for cell; another seed
    // draws others.
    CardRun again(example_load(1000));
    EXPECT_TRUE(with_target(again).run().cells == s.cells);
    CardRun other(example_load(1000));
    other.view.hit.sampling.seed = 2;
    const Screen& reseeded = with_target(other).run();
    EXPECT_EQ(glyph_rows(reseeded, 7, 7),
              " ── 12 x 12 in target, 10000 samples, seed 2 ──────────────────────────────────\n");
    EXPECT_NE(glyph_rows(reseeded, 12, 22), glyph_rows(s, 12, 22));
}

// Without a target the view says how to set one; a closed-form card's target has no
// chance until a model flies it. The hit columns hold no figures, the others theirs.
TEST(CardHitScreen, WithoutATargetOrAPointMassTheViewSaysWhy) {
    for (const auto& [model, target, rule, row] :
         std::vector<std::tuple<CardModelKind, bool, std::string, std::string>>{
             {CardModelKind::g1, false, " ── No target: G sets one and the shot's uncertainties ───",
              "   300    -7.4   2.3  0.68   3.7  1.07     -     -     -"},
             {CardModelKind::closed_form, true,
              " ── 12 in circle: the chance flies a point-mass model, M chooses one ──",
              "   300    -7.2   2.3  0.67   3.5  1.03     -     -     -"},
         }) {
        SCOPED_TRACE(rule);
        CardRun card(example_load(1000));
        card.view.model.kind = model;
        if (target) card.view.hit.target = Target{TargetShape::circle, 12, 0};
        for (const Key& key : to_hit_view()) card.terminal.press(key);
        const Screen& s = card.run();
        EXPECT_TRUE(glyph_rows(s, 7, 7).starts_with(rule)) << glyph_rows(s, 7, 7);
        EXPECT_EQ(glyph_rows(s, 10, 10), row + "\n");
    }
}

// The last screen a wait showed with `prompt` on row 23, before anything was typed there.
const Screen* at_prompt(const std::vector<Screen>& waits, std::string_view prompt) {
    const std::string row = " " + std::string(prompt.substr(0, prompt.find_last_not_of(' ') + 1)) + "\n";
    for (const Screen& screen : waits) {
        if (glyph_rows(screen, 23, 23) == row) return &screen;
    }
    return nullptr;
}

// G asks the target, then each uncertainty and the group's shots, each with what it takes
// on row 24 in the card's units; the hit view then works the chance out for them.
TEST(CardHitScreen, TheTargetKeyAsksEachFigureInTheCardsUnits) {
    CardRun card(example_load(1000));
    card.view.units = Units::metric;
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(target_key);
    for (const std::string_view line : {"30x20", "3", "2", "1", "5", "10", "1", "3"}) {
        card.terminal.type(std::string(line) + "\r");
    }
    for (const Key& key : to_hit_view()) card.terminal.press(key);
    const Screen& s = card.run();
    for (const auto& [prompt, hint] : std::vector<std::pair<std::string_view, std::string>>{
             {card_target_prompt, "In cm: 12x18, or c10 a circle 10 across; none; Enter alone keeps none"},
             {card_velocity_sd_prompt, "One sigma in m/s, 0 to 152; Enter alone keeps 0"},
             {card_coefficient_sd_prompt, "One sigma in %, 0 to 50; Enter alone keeps 0"},
             {card_wind_sd_prompt, "One sigma in km/h, 0 to 160; Enter alone keeps 0"},
             {card_wind_angle_sd_prompt, "One sigma in degrees, 0 to 180; Enter alone keeps 0"},
             {card_range_sd_prompt, "One sigma in m, 0 to 914; Enter alone keeps 0"},
             {card_group_prompt, "The extreme spread of the rifle's groups in MOA, 0 to 100; Enter alone keeps 0"},
             {card_group_shots_prompt, "2 to 30; Enter alone keeps 5"},
         }) {
        const Screen* asked = at_prompt(card.terminal.waits, prompt);
        ASSERT_TRUE(asked) << prompt;
        EXPECT_EQ(glyph_rows(*asked, 24, 24), " " + hint + "\n");
    }
    // Kept in the program's units.
    const CardHit& hit = card.view.hit;
    ASSERT_TRUE(hit.target);
    EXPECT_EQ(hit.target->shape, TargetShape::rectangle);
    EXPECT_NEAR(hit.target->width, 30 / 2.54, 1e-4);
    EXPECT_NEAR(hit.target->height, 20 / 2.54, 1e-4);
    EXPECT_NEAR(hit.uncertainty.velocity, 3 / 0.3048, 1e-4);
    EXPECT_NEAR(hit.uncertainty.coefficient, 2, 1e-6);
    EXPECT_NEAR(hit.uncertainty.wind, 1 / 1.609344, 1e-6);
    EXPECT_NEAR(hit.uncertainty.wind_angle, 5, 1e-6);
    EXPECT_NEAR(hit.uncertainty.range, 10 / 0.9144, 1e-4);
    EXPECT_EQ(hit.group, 1);
    EXPECT_EQ(hit.group_shots, 3);
    EXPECT_DOUBLE_EQ(hit.uncertainty.precision, *group_sigma(1, 3));
    EXPECT_EQ(glyph_rows(s, 6, 8), text(R"(
     m      cm   MOA   MIL   MOA   MIL     %    cm    cm
 ── 30 x 20 cm target, 10000 samples, seed 1 ──────────────────────────────────
   100     3.9  -1.3 -0.39   0.7  0.21 100.0   1.2   1.3
)"));
    // Too long with its words: the figures alone.
    EXPECT_EQ(glyph_rows(s, 23, 23), " One sigma 3 m/s, 2 %, 1 km/h, 5 deg, 10 m; group 1 MOA of 3 shots\n");
    EXPECT_EQ(card.terminal.bells, 0);
}

// Enter alone keeps each figure shown; Escape at any prompt leaves the target and every
// uncertainty as they were and gives the card back cell for cell; a figure refused says
// so on row 23, the rest of the card as it was; "none" takes the target away.
TEST(CardHitScreen, EnterKeepsEscapeLeavesARefusalSaysSo) {
    struct Case {
        std::string name;
        std::vector<std::string> lines;  // each typed with Enter
        bool escape;                     // Escape after them
        std::string message;             // row 23 after; empty: the card as it was, cell for cell
    };
    const std::string unchanged = ": nothing is changed.";
    for (const Case& c : std::vector<Case>{
             {"Enter keeps each", {"", "", "", "", "", "", "", ""}, false, ""},
             {"Escape at the target", {}, true, ""},
             {"Escape at the coefficient", {"20x20", "15"}, true, ""},
             {"Escape at the shots", {"c8", "", "", "", "", "", "2"}, true, ""},
             {"a target of no size",
              {"0x5"},
              false,
              "A target is WxH or cD, each above 0 and at most 10000 in" + unchanged},
             {"a target of words",
              {"plate"},
              false,
              "A target is WxH or cD, each above 0 and at most 10000 in" + unchanged},
             {"a velocity SD too large", {"", "501"}, false, "The velocity SD is 0 to 500 ft/s" + unchanged},
             {"a wind direction SD below 0",
              {"", "", "", "", "-1"},
              false,
              "The wind direction SD is 0 to 180 degrees" + unchanged},
             {"a group of one shot", {"", "", "", "", "", "", "", "1"}, false, "A group has 2 to 30 shots" + unchanged},
         }) {
        SCOPED_TRACE(c.name);
        CardRun card(example_load(1000));
        with_target(card, fewest_hit_samples);
        const CardHit before = card.view.hit;
        card.terminal.press(target_key);
        for (const std::string& line : c.lines) card.terminal.type(line + "\r");
        if (c.escape) card.terminal.press(keys::escape);
        const Screen& after = card.run();
        CardRun plain(example_load(1000));
        const Screen& opened = with_target(plain, fewest_hit_samples).run();
        if (c.message.empty()) {
            EXPECT_TRUE(after.cells == opened.cells) << glyph_rows(after);
        } else {
            EXPECT_EQ(glyph_rows(after, 23, 23), " " + c.message + "\n");
            EXPECT_EQ(glyph_rows(after, 1, 22), glyph_rows(opened, 1, 22));
        }
        ASSERT_TRUE(card.view.hit.target);
        EXPECT_EQ(card.view.hit.target->width, before.target->width);
        EXPECT_EQ(card.view.hit.uncertainty.velocity, before.uncertainty.velocity);
        EXPECT_EQ(card.view.hit.group_shots, before.group_shots);
    }
    CardRun card(example_load(1000));
    with_target(card, fewest_hit_samples).terminal.press(target_key).type("none\r");
    const Screen& s = card.run();
    EXPECT_FALSE(card.view.hit.target);
    EXPECT_EQ(card.view.hit.uncertainty.velocity, 10) << "kept for the next target";
    EXPECT_TRUE(glyph_rows(s, 7, 7).starts_with(" ── No target: G sets one")) << glyph_rows(s, 7, 7);
}

// A row's chance is the same whether the table was worked out to it or far beyond it: the
// screen's rows after a scroll and the paper's agree with the first page's.
TEST(CardHitRows, ARowsChanceIsTheSameHoweverFarTheTableIsWorkedOut) {
    const LoadData load = example_load(1000);
    CardView view = opening_view(load);
    view.model.kind = CardModelKind::g1;
    view.hit.target = Target{TargetShape::circle, 10, 0};
    view.hit.uncertainty = {8, 1, 1.5, 5, 10, 0.3};
    view.hit.sampling.samples = 2000;
    const std::vector<float> ranges = card_screen_ranges(load, view);
    ASSERT_GT(ranges.size(), 20u);
    CardHitRows near(load, view, ranges);
    CardHitRows far(load, view, ranges);
    CardRow last;  // the last range is the first the model does not reach
    far.fill(ranges.size() - 2, last);
    ASSERT_TRUE(last.hit_pct);
    int hits = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        CardRow a;
        CardRow b;
        near.fill(i, a);
        far.fill(i, b);
        ASSERT_TRUE(a.hit_pct && b.hit_pct) << i;
        EXPECT_EQ(*a.hit_pct, *b.hit_pct) << ranges[i];
        EXPECT_EQ(*a.spread_v, *b.spread_v) << ranges[i];
        EXPECT_EQ(*a.spread_h, *b.spread_h) << ranges[i];
        hits += *a.hit_pct > 0 && *a.hit_pct < 100;
    }
    EXPECT_GT(hits, 0) << "the rows compared are neither all hits nor all misses";
}

}  // namespace
}  // namespace quorvan
