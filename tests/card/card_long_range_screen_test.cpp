// The long-range forces on the card's screen, as whole screens: the view of the wind and
// its parts with a twist and a place set.
#include <gtest/gtest.h>

#include <string>

#include "card/card_fixture.h"
#include "card/card_screen.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;
using testing::text;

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
    EXPECT_EQ(glyph_rows(s, 25, 25), " Columns: the wind and its parts  (C: the next; F1: every key)\n");
}

}  // namespace
}  // namespace quorvan
