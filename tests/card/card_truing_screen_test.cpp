// The truing on the card's screen beside the card's other settings: a velocity or a model
// changed after truing takes the truing and its mark away, and the zero's own day.
#include <gtest/gtest.h>

#include <string>

#include "card/card_fixture.h"
#include "card/card_screen.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;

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

}  // namespace
}  // namespace quorvan
