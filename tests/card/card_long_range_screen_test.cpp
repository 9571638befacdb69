// The long-range forces on the card's screen, as whole screens: the view of the wind and
// its parts with a twist and a place set.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "card/card_long_range_settings.h"

#include "card/card_fixture.h"
#include "card/card_screen.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;
using testing::text;

std::string figure_text_of(float value) { return rounded(value, 2); }

constexpr Key columns_key = char_key('c');

// The example load on a G1 point-mass card with a 1 in 8 in twist, a bullet of .75 in, at
// 45 degrees north firing east.
CardRun& long_range(CardRun& card) {
    card.view.model.kind = CardModelKind::g1;
    card.view.model.forces.twist = 8;
    card.view.model.forces.length = 0.75f;
    card.view.model.forces.latitude = 45;
    card.view.model.forces.azimuth = 90;
    return card;
}

// The wind's come-ups hold the drift, the spin drift and the rotation's drift; the
// rotation's lift and the jump stand beside them.
TEST(CardLongRangeScreen, TheWindAndItsParts) {
    CardRun card(example_load(1000));
    const Screen& s = long_range(card).run({columns_key, columns_key});
    EXPECT_EQ(glyph_rows(s, 4, 13), text(R"(
 Crosswind   10 mph        Step        100 yd        Model       G1 point mass
 Range  Time Drift  Spin  CorH  CorV  Jump  Wind  Wind
    yd     s    in    in    in    in   MOA   MOA   MIL
 ── Stability 2.94 stable; 1.4 needs a twist of 11.6 in ───────────────────────
   100 0.100   1.1  -0.1   0.0   0.0 -0.53   1.0  0.29
   200 0.215   4.8  -0.3  -0.1   0.0 -0.53   2.1  0.62  zero
   300 0.347  11.6  -0.7  -0.2   0.1 -0.53   3.4  0.99
   400 0.501  22.2  -1.5  -0.3   0.2 -0.53   4.9  1.42
   500 0.682  37.6  -2.6  -0.6   0.4 -0.53   6.6  1.91
   600 0.896  58.7  -4.2  -0.8   0.6 -0.53   8.5  2.48
)"));
    EXPECT_EQ(glyph_rows(s, 17, 17), "  1000 2.065 198.5 -19.5  -3.0   2.6 -0.53  16.8  4.89  target\n");
    EXPECT_EQ(glyph_rows(s, 25, 25), testing::placed({{2, "Columns: the wind and its parts"},
                                                      {36, "R rifle  L place  H angle  T truing  F1 keys"}}) +
                                         "\n");
}

// The last screen a wait showed with `prompt` on row 23, before anything was typed there.
const Screen* at_prompt(const std::vector<Screen>& waits, std::string_view prompt) {
    const std::string row = " " + std::string(prompt.substr(0, prompt.find_last_not_of(' ') + 1)) + "\n";
    for (const Screen& screen : waits) {
        if (glyph_rows(screen, 23, 23) == row) return &screen;
    }
    return nullptr;
}

// R asks the twist, then the length, with what each takes on row 24; the stability then
// stands in the rule.
TEST(CardLongRangeScreen, TheRifleKeyAsksTheTwistThenTheLength) {
    CardRun card(example_load(1000));
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('r')).type("8\r").type(".75\r");
    const Screen& s = card.run();
    const Screen* twist = at_prompt(card.terminal.waits, card_twist_prompt);
    ASSERT_TRUE(twist);
    EXPECT_EQ(glyph_rows(*twist, 24, 24),
              " In in per turn, 1 to 100, - for a left hand; none; Enter alone keeps none\n");
    const Screen* length = at_prompt(card.terminal.waits, card_length_prompt);
    ASSERT_TRUE(length);
    EXPECT_EQ(glyph_rows(*length, 24, 24),
              " In in, above 0 to 5, of a bullet of .224 in; none; Enter alone keeps none\n");
    EXPECT_EQ(glyph_rows(s, 7, 7), " ── Stability 2.94 stable; 1.4 needs a twist of 11.6 in ───────────────────────\n");
    EXPECT_EQ(card.view.model.forces.twist, 8);
    EXPECT_EQ(card.view.model.forces.length, 0.75f);
    EXPECT_EQ(card.terminal.bells, 0);
}

// Enter alone keeps each figure shown; Escape at any prompt leaves the key's figures as
// they were and gives the card back cell for cell; a figure refused says so on row 23.
TEST(CardLongRangeScreen, EnterKeepsEscapeLeavesARefusalSaysSo) {
    const auto run_with = [](char key, std::vector<std::string_view> lines, bool escape) {
        CardRun card(example_load(1000));
        long_range(card);
        card.terminal.press(char_key(key));
        for (const std::string_view line : lines) card.terminal.type(std::string(line) + "\r");
        if (escape) card.terminal.press(keys::escape);
        const Screen& s = card.run();
        return std::pair{card.terminal.waits.front(), s};
    };
    for (const auto& [key, lines, escape] : std::vector<std::tuple<char, std::vector<std::string_view>, bool>>{
             {'r', {"", ""}, false},  // Enter twice keeps both
             {'r', {"12"}, true},     // Escape at the length: the twist as it was
             {'l', {"", ""}, false},
             {'l', {"10"}, true},
             {'h', {""}, false},
             {'h', {}, true},
         }) {
        SCOPED_TRACE(std::string(1, key) + (escape ? " Escape" : " Enter"));
        const auto [opened, after] = run_with(key, lines, escape);
        EXPECT_TRUE(after.cells == opened.cells) << glyph_rows(after);
    }
    const auto [opened, refused] = run_with('h', {"61"}, false);
    EXPECT_EQ(glyph_rows(refused, 23, 23), " The shot's angle is -60 to 60 degrees: it is unchanged.\n");
    EXPECT_EQ(glyph_rows(refused, 1, 22), glyph_rows(opened, 1, 22));
    const auto [before, bad_twist] = run_with('r', {"0.5"}, false);
    EXPECT_EQ(glyph_rows(bad_twist, 23, 23), " A twist is 1 to 100 in per turn: the rifle is unchanged.\n");
}

// L and H set the place and the angle: the rotation's columns and the path move; "none"
// leaves the place out again.
TEST(CardLongRangeScreen, ThePlaceAndTheAngle) {
    CardRun card(example_load(1000));
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('l')).type("-30\r").type("270\r").press(char_key('h')).type("10\r");
    card.terminal.press(char_key('c')).press(char_key('c'));
    const Screen& s = card.run();
    const auto& waits = card.terminal.waits;
    const Screen* latitude = at_prompt(waits, card_latitude_prompt);
    ASSERT_TRUE(latitude);
    EXPECT_EQ(glyph_rows(*latitude, 24, 24), " -90 to 90, + north; none: no rotation; Enter alone keeps none\n");
    const Screen* azimuth = at_prompt(waits, card_azimuth_prompt);
    ASSERT_TRUE(azimuth);
    EXPECT_EQ(glyph_rows(*azimuth, 24, 24),
              " 0 north, 90 east, to 360; none: flat-fire drift; Enter alone keeps none\n");
    const Screen* angle = at_prompt(waits, card_angle_prompt);
    ASSERT_TRUE(angle);
    EXPECT_EQ(glyph_rows(*angle, 24, 24),
              " -60 to 60, + uphill; ranges along the line of sight; Enter alone keeps 0\n");
    EXPECT_EQ(card.view.model.forces.angle, 10);
    // South, firing west: drifted left and lowered.
    EXPECT_EQ(glyph_rows(s, 17, 17), "  1000 2.065 197.9   0.0   2.1  -3.2  0.00  19.1  5.56  target\n");

    CardRun again(example_load(1000));
    long_range(again);
    again.terminal.press(char_key('l')).type("none\r");
    again.run();
    EXPECT_FALSE(again.view.model.forces.latitude) << "none: the place left out";
    EXPECT_FALSE(again.view.model.forces.azimuth);
}

// The closed form has none of these inputs: the keys say so and change nothing.
TEST(CardLongRangeScreen, TheClosedFormSaysWhatTheKeysNeed) {
    for (const char key : {'r', 'l', 'h'}) {
        CardRun card(example_load(1000));
        card.terminal.press(char_key(key));
        const Screen& s = card.run();
        EXPECT_EQ(glyph_rows(s, 23, 23),
                  " The rifle, the place and the angle take a point-mass model: M chooses one.\n");
        EXPECT_EQ(glyph_rows(s, 1, 22), glyph_rows(card.terminal.waits[0], 1, 22));
    }
}

// The come-up that hits at `range` on a G1 card of the example load fired at `velocity`,
// as an observation is typed: "600:4.57moa".
std::string observed_at(float velocity, float range) {
    LoadData load = example_load(1000);
    load.muzzle_velocity = velocity;
    CardModel model;
    model.kind = CardModelKind::g1;
    CardFigures figures(load, model, 10);
    return free_text(range) + ":" + figure_text_of(figures.row(range).moa) + "moa\r";
}

// T: two observations of a bullet that left the muzzle at 3100 ft/s, the velocity trued to
// them, the fit shown line by line; the card flies it and says so in its rule; U gives the
// untrued card back cell for cell.
TEST(CardLongRangeScreen, TheTruingTruesTheVelocityAndGivesItBack) {
    CardRun card(example_load(1000));
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('t')).press(char_key('a')).type(observed_at(3100, 600));
    card.terminal.press(char_key('a')).type(observed_at(3100, 800)).press(char_key('v'));
    card.terminal.press(keys::escape);  // the trued card
    card.terminal.press(char_key('t')).press(char_key('u')).press(keys::escape);
    card.run();
    const auto& waits = card.terminal.waits;
    const auto shown = [&](std::string_view what) -> const Screen* {
        for (const Screen& screen : waits) {
            if (glyph_rows(screen, 1, 25).find(what) != std::string::npos) return &screen;
        }
        return nullptr;
    };
    const Screen* fit = shown("residual");
    ASSERT_TRUE(fit);
    EXPECT_EQ(glyph_rows(*fit, 1, 6), text(R"(
 TRUING  G1 point mass, 3099.9 ft/s

 Each line a range and the come-up that hit there (+ up), or the path measured.

 1  600 yd  15.45 MOA  residual 0.00 MOA
 2  800 yd  30.98 MOA  residual 0.00 MOA
)"));
    EXPECT_EQ(glyph_rows(*fit, 23, 24), text(R"(
 Trued velocity 3099.9 ft/s (before 3200).
 A add  D remove  V velocity  C coefficient  U untrued  Esc card
)"));
    const Screen* trued = shown("── Trued velocity");
    ASSERT_TRUE(trued);
    EXPECT_EQ(glyph_rows(*trued, 2, 2),
              " Bullet      55 gr         Coefficient .25 G1        Velocity    3099.9 ft/s\n");
    EXPECT_EQ(glyph_rows(*trued, 7, 7),
              " ── Trued velocity 3099.9 ft/s (before 3200) ──────────────────────────────────\n");
    EXPECT_TRUE(waits.back().cells == waits.front().cells) << "untrued: the card cell for cell";
}

// Observations no one velocity fits are answered so, the card untrued; D removes a line;
// Escape gives the card back cell for cell.
TEST(CardLongRangeScreen, ObservationsThatDisagreeAreAnsweredSo) {
    CardRun card(example_load(1000));
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('t')).press(char_key('a')).type(observed_at(3100, 600));
    card.terminal.press(char_key('a')).type(observed_at(2800, 800)).press(char_key('v'));
    card.terminal.press(char_key('d')).type("1\r").press(keys::escape);
    card.run();
    const auto& waits = card.terminal.waits;
    bool answered = false;
    for (const Screen& screen : waits) {
        const std::string message = glyph_rows(screen, 23, 23);
        if (message.starts_with(" Not trued: the observations disagree by ")) answered = true;
    }
    EXPECT_TRUE(answered);
    EXPECT_FALSE(card.view.trued);
    ASSERT_EQ(card.view.observations.size(), 1u);
    EXPECT_EQ(card.view.observations[0].range, 800);
    EXPECT_TRUE(waits.back().cells == waits.front().cells) << glyph_rows(waits.back());
}

// The closed form has no inputs to true: T says so.
TEST(CardLongRangeScreen, TheClosedFormIsNeverTrued) {
    CardRun card(example_load(1000));
    card.terminal.press(char_key('t'));
    const Screen& s = card.run();
    EXPECT_EQ(glyph_rows(s, 23, 23), " Truing takes a point-mass model (the closed form has no such inputs): M\n");
}

}  // namespace
}  // namespace quorvan
