// The truing on the card's screen beside the card's other settings: a velocity or a model
// changed after truing takes the truing and its mark away, and the zero's own day.
#include <gtest/gtest.h>

#include <string>

#include "card/card_fixture.h"
#include "card/card_paper.h"
#include "card/card_screen.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;
using testing::text;

// Row 7 of the card, its rule with `words` in it.
std::string rule_row(const std::string& words) {
    std::string row = " ── " + words + " ";
    for (std::size_t column = 5 + words.size() + 1; column <= 79; ++column) row += "─";
    return row + "\n";
}

// The come-up that hits at `range` on a G1 card of the example load fired at `velocity`,
// as an observation is typed: "600:15.45moa".
std::string observed_at(float velocity, float range) {
    LoadData load = example_load(1000);
    load.muzzle_velocity = velocity;
    CardModel model;
    model.kind = CardModelKind::g1;
    CardFigures figures(load, model, 10);
    return free_text(range) + ":" + rounded(figures.row(range).moa, 2) + "moa\r";
}

// A G1 card of the example load (3200 ft/s, .25) trued to two observations of a bullet
// fired at 3100 ft/s: T, the observations, `figure` (V or C), and back to the card.
CardRun& trued(CardRun& card, char figure) {
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('t')).press(char_key('a')).type(observed_at(3100, 600));
    card.terminal.press(char_key('a')).type(observed_at(3100, 800)).press(char_key(figure));
    card.terminal.press(keys::escape);
    return card;
}

// After truing, a new velocity (V) or the next model (M) leaves the trued figure
// fitting nothing: the card flies the untrued figure in its place (the velocity just
// typed kept), says so, and marks nothing trued; Enter or Escape at the prompts keeps it.
TEST(CardTruingScreen, AChangedVelocityOrModelTakesTheTruingAway) {
    struct Case {
        char figure;          // trued: V or C
        std::string keys;     // typed on the card after truing
        float velocity;       // ft/s the card then flies
        std::string row2;     // the load's row of coefficient and velocity
        std::string message;  // row 23
    };
    const Case cases[] = {
        {'v', "v2950\r", 2950, " Bullet      55 gr         Coefficient .25 G1        Velocity    2950 ft/s\n",
         " Untrued: the truing was for another velocity (T trues again).\n"},
        {'c', "v2950\r", 2950, " Bullet      55 gr         Coefficient .25 G1        Velocity    2950 ft/s\n",
         " Untrued: the truing was for another velocity (T trues again).\n"},
        {'v', "m.3\r", 3200, " Bullet      55 gr         Coefficient .3 G7         Velocity    3200 ft/s\n",
         " Untrued: the truing was for another model (T trues again).\n"},
        {'c', "m.3\r", 3200, " Bullet      55 gr         Coefficient .3 G7         Velocity    3200 ft/s\n",
         " Untrued: the truing was for another model (T trues again).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.figure) + " then " + c.keys);
        CardRun card(example_load(1000));
        trued(card, c.figure);
        card.terminal.type(c.keys);
        const Screen& s = card.run();
        EXPECT_FALSE(card.view.trued);
        EXPECT_EQ(card_load(card.load, card.view).muzzle_velocity, c.velocity);
        EXPECT_EQ(card_load(card.load, card.view).ballistic_coefficient, 0.25f) << "the load's own again";
        EXPECT_EQ(glyph_rows(s, 2, 2), c.row2);
        EXPECT_EQ(glyph_rows(s, 7, 7).find("Trued"), std::string::npos) << glyph_rows(s, 7, 7);
        EXPECT_EQ(glyph_rows(s, 23, 23), c.message);
        ASSERT_EQ(card.view.observations.size(), 2u) << "the observations kept, to true again";
    }
    // Enter at the velocity's prompt and Escape at the coefficient's change nothing.
    for (const std::string keys : {"v\r", "m\x1b"}) {
        CardRun card(example_load(1000));
        trued(card, 'v');
        card.terminal.type(keys);
        const Screen& s = card.run();
        ASSERT_TRUE(card.view.trued) << keys;
        EXPECT_NE(glyph_rows(s, 7, 7).find("Trued velocity 3099.9 ft/s"), std::string::npos);
        EXPECT_EQ(card.view.model.kind, CardModelKind::g1);
    }
}

// The first screen a wait showed with `what` on row `row`.
const Screen* shown_with(const CardRun& card, int row, std::string_view what) {
    for (const Screen& screen : card.terminal.waits) {
        if (glyph_rows(screen, row, row).find(what) != std::string::npos) return &screen;
    }
    return nullptr;
}

// Z on the truing screen asks the zero's own day as A asks the air; Escape at a prompt
// gives the truing back cell for cell and the zero day as it was; the shift it gives
// stands on the truing screen and in the card's rule, as the command line says it.
TEST(CardTruingScreen, ZSetsTheZerosOwnDayAndEscapeLeavesIt) {
    CardRun card(example_load(1000));
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('t')).press(char_key('z')).press(keys::escape);
    card.terminal.press(char_key('z')).type("200\r");
    card.terminal.press(char_key('z')).type("20\r\r6000\r\r");
    card.terminal.press(char_key('z')).type("30\r").press(keys::escape);  // Escape part way: as it was
    card.terminal.press(keys::escape);
    const Screen& back = card.run();
    const auto& waits = card.terminal.waits;
    ASSERT_GE(waits.size(), 4u);
    const Screen& truing = waits[1];
    EXPECT_EQ(glyph_rows(truing, 21, 21), " Z: the zero's own day; the rifle was zeroed in today's air.\n");
    const Screen& asked = waits[2];
    EXPECT_EQ(glyph_rows(asked, 1, 22), glyph_rows(truing, 1, 22));
    EXPECT_EQ(glyph_rows(asked, 23, 24), text(R"(
 Zero day's temperature  >
 In F, -60 to 140; Enter alone keeps today's
)"));
    EXPECT_TRUE(waits[3].cells == truing.cells) << "Escape: the truing cell for cell\n" << glyph_rows(waits[3]);

    const Screen* refused = shown_with(card, 23, "is refused");
    ASSERT_TRUE(refused);
    EXPECT_EQ(glyph_rows(*refused, 21, 23),
              " Z: the zero's own day; the rifle was zeroed in today's air.\n\n"
              " Zero day's temperature 200 is refused: the zero day is unchanged.\n");

    const Screen* altitude = shown_with(card, 23, "Zero day's altitude");
    ASSERT_TRUE(altitude) << "no pressure typed: the altitude asked";
    EXPECT_EQ(glyph_rows(*altitude, 24, 24), " In ft, -1500 to 20000; Enter alone keeps today's\n");

    const std::string shift = "Zero day 20 F, 6000 ft: 0.2 in low at 200 yd";
    const Screen* set = shown_with(card, 21, shift);
    ASSERT_TRUE(set);
    EXPECT_EQ(glyph_rows(*set, 21, 21), " Z: " + shift + "\n");
    EXPECT_EQ(glyph_rows(waits[waits.size() - 2], 21, 21), " Z: " + shift + "\n") << "the truing, last";
    EXPECT_EQ(glyph_rows(back, 7, 7), rule_row(shift));
    EXPECT_EQ(glyph_rows(back, 1, 6), glyph_rows(waits[0], 1, 6));
    EXPECT_EQ(glyph_rows(back, 8, 25), glyph_rows(waits[0], 8, 25));
    ASSERT_TRUE(card.view.zero_day);
    EXPECT_EQ(*card.view.zero_day, (ZeroDay{20.0, std::nullopt, 6000.0, std::nullopt, std::nullopt}));

    // The command line says the same of the same load and zero day.
    const testing::Outcome line =
        testing::run({"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--model", "g1",
                      "--zero-temperature", "20", "--zero-altitude", "6000"});
    EXPECT_NE(line.out.find("\n" + shift + "\n"), std::string::npos) << line.out;
}

// On a metric card Z asks and says the zero day in C, hPa, m and cm.
TEST(CardTruingScreen, AMetricCardsZeroDayIsInItsUnits) {
    CardRun card(example_load(1000));
    card.view.model.kind = CardModelKind::g1;
    card.terminal.press(char_key('u')).press(char_key('t')).press(char_key('z')).type("-7\r\r");
    card.terminal.type("1828.8\r\r").press(keys::escape);
    card.run();
    const Screen* asked = shown_with(card, 23, "Zero day's altitude");
    ASSERT_TRUE(asked);
    EXPECT_EQ(glyph_rows(*asked, 24, 24), " In m, -457 to 6096; Enter alone keeps today's\n");
    ASSERT_TRUE(card.view.zero_day);
    EXPECT_NEAR(*card.view.zero_day->temperature_f, 19.4, 1e-4);
    EXPECT_NEAR(*card.view.zero_day->altitude_ft, 6000, 1e-2);
    const Screen* set = shown_with(card, 21, "Zero day -7 C, 1829 m: ");
    ASSERT_TRUE(set) << glyph_rows(card.terminal.waits.back());
    EXPECT_EQ(glyph_rows(*set, 21, 21), " Z: Zero day -7 C, 1829 m: 0.6 cm low at 182.9 m\n");
}

// A trued card with a zero day: the rule says both, each without its last clause where
// both do not fit whole, on the screen and on paper; U untrues, and the rule says the
// zero day whole again.
TEST(CardTruingScreen, TheRuleSaysTheTruingAndTheZeroDayOnTheScreenAndOnPaper) {
    CardRun card(example_load(1000));
    trued(card, 'v');
    card.terminal.press(char_key('t')).press(char_key('z')).type("20\r\r6000\r\r").press(keys::escape);
    const Screen& s = card.run();
    const std::string both = "Trued velocity 3099.9 ft/s; Zero day: 0.2 in low at 200 yd";
    EXPECT_EQ(glyph_rows(s, 7, 7), rule_row(both));
    const std::vector<std::string> paper = card_paper_lines(card.load, card.view, "2027-01-04");
    const std::string paper_rule = " -- " + both + " " + std::string(79 - 5 - both.size(), '-');
    EXPECT_NE(std::find(paper.begin(), paper.end(), paper_rule), paper.end()) << paper_rule;

    CardRun untrued(example_load(1000));
    untrued.view = card.view;
    untrued.terminal.press(char_key('t')).press(char_key('u')).press(keys::escape);
    EXPECT_EQ(glyph_rows(untrued.run(), 7, 7), rule_row("Zero day 20 F, 6000 ft: 0.2 in low at 200 yd"));
}

}  // namespace
}  // namespace quorvan
