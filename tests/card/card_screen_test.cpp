// The range card on the screen: whole screens for a far and a near load, the step and
// scroll keys, the wind, the rows the model does not reach, and the printed card with
// its fault recovery.
#include "card/card_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "card/card_fixture.h"
#include "printer/device_port.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;
using testing::CardRun;
using testing::colour_rows;
using testing::example_load;
using testing::glyph_rows;
using testing::near_rows;
using testing::read_file;
using testing::ScriptedConsole;
using testing::TempFolder;
using testing::text;

const Key page_up = scan_key(scan::page_up);
const Key page_down = scan_key(scan::page_down);

const std::string keys_row = " Up Dn PgUp PgDn +-  W wind  M model  A air  V velocity  U units  P print  Esc\n";
const std::string head_far = text(R"(
 RANGE CARD  223 Rem                 standard air (59 F, 29.92 inHg, sea level)
 Bullet      55 gr         Coefficient .25           Velocity    3200 ft/s
 Sight       1.5 in        Zero        200 yd        Target      1000 yd
 Crosswind   10 mph        Step        100 yd        Model       closed form
 Range Velocity Energy    Path  Elev  Elev  Time Drift  Wind  Wind Mach
    yd     ft/s  ft-lb      in   MOA   MIL     s    in   MOA   MIL
 ──────────────────────────────────────────────────────────────────────────────
)");

// A target at 1000 yards does not fit the rows of 25 or 50 yards: 100-yard steps. Below
// Mach 1.2 the closed form's rows are marked, below Mach 0.9 its table ends, and the
// target's row still follows, marked.
TEST(CardScreen, AFarLoadOpensAt100YardStepsWithTheZeroAndTargetRowsMarked) {
    CardRun card(example_load(1000));
    const Screen& s = card.run();
    EXPECT_EQ(glyph_rows(s), head_far + text(R"(
   100     2821    972     1.4  -1.4 -0.40 0.100   1.1   1.0  0.30 2.53
   200     2467    743     0.0   0.0  0.00 0.214   4.6   2.2  0.64 2.21  zero
   300     2136    557    -7.2   2.3  0.67 0.344  11.1   3.5  1.03 1.91
   400     1828    408   -22.4   5.3  1.55 0.496  21.3   5.1  1.48 1.64
   500     1545    292   -48.7   9.3  2.70 0.675  36.2   6.9  2.01 1.38
   600     1286    202   -91.2  14.5  4.22 0.888  57.2   9.1  2.65 1.15*
   700     1050    135  -158.5  21.6  6.29 1.146  86.2  11.8  3.42 0.94*
   800   no figures: beyond the model's reach
  1000      486     29  -721.0  68.9 20.03 2.407 258.6  24.7  7.18 0.44* target






 No figures at 800 yd: the closed form says nothing below Mach 0.9 (M: G1, G7).
)") + keys_row + testing::card_status_row);
    // Red title, labels, headings and marks; blue figures and the air; black ranges, rule
    // and keys; green marks of the closed form's reach and what has no figures.
    EXPECT_EQ(colour_rows(s, '.'), text(R"(
.rrrrrrrrrr..bbbbbbb.................bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
.rrrrrr......bbbbb.........rrrrrrrrrrr.bbb...........rrrrrrrr....bbbbbbbbb
.rrrrr.......bbbbbb........rrrr........bbbbbb........rrrrrr......bbbbbbb
.rrrrrrrrr...bbbbbb........rrrr........bbbbbb........rrrrr.......bbbbbbbbbbb
.rrrrr.rrrrrrrr.rrrrrr....rrrr..rrrr..rrrr..rrrr.rrrrr..rrrr..rrrr.rrrr
....rr.....rrrr..rrrrr......rr...rrr...rrr.....r....rr...rrr...rrr

...........bbbb....bbb.....bbb..bbbb.bbbbb.bbbbb...bbb...bbb..bbbb.bbbb
...........bbbb....bbb.....bbb...bbb..bbbb.bbbbb...bbb...bbb..bbbb.bbbb..rrrr
...........bbbb....bbb....bbbb...bbb..bbbb.bbbbb..bbbb...bbb..bbbb.bbbb
...........bbbb....bbb...bbbbb...bbb..bbbb.bbbbb..bbbb...bbb..bbbb.bbbb
...........bbbb....bbb...bbbbb...bbb..bbbb.bbbbb..bbbb...bbb..bbbb.bbbb
...........bbbb....bbb...bbbbb..bbbb..bbbb.bbbbb..bbbb...bbb..bbbb.bbbbg
...........bbbb....bbb..bbbbbb..bbbb..bbbb.bbbbb..bbbb..bbbb..bbbb.bbbbg
.........gggggggggggggggggggggggggggggggggggg
............bbb.....bb..bbbbbb..bbbb.bbbbb.bbbbb.bbbbb..bbbb..bbbb.bbbbg.rrrrrr






.gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg

ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss
)"));
    EXPECT_EQ(colour_rows(s, 'x', 7, 7), std::string(80, '.') + "\n") << "the rule in black on white";
    EXPECT_EQ(colour_rows(s, 'x', 25, 25), std::string(80, 's') + "\n") << "row 25 the status line's";
}

// A target at 50 yards short of a 200-yard zero: 25-yard steps show both.
TEST(CardScreen, ANearLoadOpensAt25YardSteps) {
    CardRun card(example_load(50));
    EXPECT_EQ(glyph_rows(card.run()), text(R"(
 RANGE CARD  223 Rem                 standard air (59 F, 29.92 inHg, sea level)
 Bullet      55 gr         Coefficient .25           Velocity    3200 ft/s
 Sight       1.5 in        Zero        200 yd        Target      50 yd
 Crosswind   10 mph        Step        25 yd         Model       closed form
 Range Velocity Energy    Path  Elev  Elev  Time Drift  Wind  Wind Mach
    yd     ft/s  ft-lb      in   MOA   MIL     s    in   MOA   MIL
 ──────────────────────────────────────────────────────────────────────────────
)") + near_rows + "\n" + keys_row + testing::card_status_row);
}

// The step the card opens at is the shortest whose 15 rows reach the target: a target on
// the 15th row of 25 yards opens there, one on the 16th at 50 yards, never scrolled.
TEST(CardScreen, TheOpeningStepIsTheShortestThatShowsTheTarget) {
    struct Case {
        float target;  // yards, the zero at 200
        float step;    // the step it opens at
    } const cases[] = {{375, 25}, {400, 50}, {750, 50}, {800, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const CardView view = opening_view(example_load(c.target));
        EXPECT_EQ(view.step, c.step);
        EXPECT_EQ(view.first, 0);
    }
}

// A target at the zero range: its one row says it is both, within the 80 columns
// (where "zero, target" was cut to "zero,").
TEST(CardScreen, ARowThatIsTheZeroAndTheTargetSaysBoth) {
    CardRun card(example_load(200));
    const std::string rows = glyph_rows(card.run());
    const std::size_t row = rows.find("\n   200 ");
    ASSERT_NE(row, std::string::npos) << rows;
    EXPECT_EQ(rows.substr(row + 1, rows.find('\n', row + 1) - row - 1),
              "   200     2467    743     0.0   0.0  0.00 0.214   4.6   2.2  0.64 2.21  both");
}

// The ranges on top and at the foot of the table, and the step, after each key.
TEST(CardScreen, StepAndScrollKeys) {
    struct Case {
        const char* name;
        std::initializer_list<Key> keys;
        const char* first;  // the first range shown
        const char* last;   // the last range shown
        const char* step;
        int bells;  // keys that could not move the table
    } const cases[] = {
        {"opening", {}, "100", "1500", "100 yd", 0},
        {"down", {keys::down}, "200", "1600", "100 yd", 0},
        {"down to the end, and once more", {keys::down, keys::down, keys::down}, "300", "1700", "100 yd", 1},
        {"up at the top", {keys::up}, "100", "1500", "100 yd", 1},
        {"page down, page up", {page_down, page_up}, "100", "1500", "100 yd", 0},
        {"page down stops at the end", {page_down}, "300", "1700", "100 yd", 0},
        {"minus keeps the top range", {keys::down, keys::down, char_key('-')}, "300", "1000", "50 yd", 0},
        {"minus twice, the third refused", {char_key('-'), char_key('-'), char_key('-')}, "100", "450", "25 yd", 1},
        {"plus at 100 refused", {char_key('+')}, "100", "1500", "100 yd", 1},
        {"minus, plus", {char_key('-'), char_key('+')}, "100", "1500", "100 yd", 0},
        {"other keys refused", {char_key('x'), scan_key(scan::f10), keys::home}, "100", "1500", "100 yd", 3},
    };
    // A G1 card of a bullet that slows below 100 ft/s along the line of fire between
    // 1600 and 1700 yards: 16 rows of 100 yards with figures, and the 17th that says so.
    LoadData slow = example_load(1000);
    slow.ballistic_coefficient = 0.095f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardRun card(slow);
        card.view.model.kind = CardModelKind::g1;
        card.view.step = 100;
        card.view.first = 0;
        const Screen& s = card.run(c.keys);
        const auto range_at = [&](int row) {
            const std::string line = glyph_rows(s, row, row);
            return line.substr(0, 6).substr(line.find_first_not_of(' '));
        };
        EXPECT_EQ(range_at(8), c.first);
        EXPECT_EQ(range_at(22), c.last);
        EXPECT_EQ(glyph_rows(s, 4, 4).substr(39, 14), (std::string(c.step) + std::string(14, ' ')).substr(0, 14));
        EXPECT_EQ(card.terminal.bells, c.bells);
    }
}

// V0 3200 and C 0.25: below Mach 0.9 from 800 yards the closed form's table ends, and the
// card says why and what goes further; a target beyond still has its row. A G1 card goes
// on to where the bullet slows below 100 ft/s along the line of fire.
TEST(CardScreen, ARangeBeyondTheModelsReachShowsNoFiguresAndWhy) {
    CardRun card(example_load(1000));
    const Screen& s = card.run();
    EXPECT_EQ(glyph_rows(s, 14, 16), text(R"(
   700     1050    135  -158.5  21.6  6.29 1.146  86.2  11.8  3.42 0.94*
   800   no figures: beyond the model's reach
  1000      486     29  -721.0  68.9 20.03 2.407 258.6  24.7  7.18 0.44* target
)"));
    EXPECT_EQ(glyph_rows(s, 23, 24),
              " No figures at 800 yd: the closed form says nothing below Mach 0.9 (M: G1, G7).\n" + keys_row);
    EXPECT_EQ(colour_rows(s, '.', 15, 15), "...." + std::string(5, '.') + std::string(36, 'g') + "\n");
    EXPECT_EQ(colour_rows(s, '.', 23, 23), "." + std::string(78, 'g') + "\n");
    // A target beyond the closed form's pole still has its row, after the one that says so.
    CardRun beyond(example_load(2000));
    const Screen& b = beyond.run();
    EXPECT_EQ(glyph_rows(b, 15, 16), text(R"(
   800   no figures: beyond the model's reach
  2000   no figures: beyond the model's reach                            target
)"));
    // The G1 model's bullet of C 0.095 slows below 100 ft/s between 1600 and 1700 yards.
    LoadData slow = example_load(1000);
    slow.ballistic_coefficient = 0.095f;
    CardRun g1(slow);
    g1.view.model.kind = CardModelKind::g1;
    g1.view.step = 100;
    // Its last page's figures are wider than the columns: each column widens, every figure
    // stays under its heading with a blank before it, and the Mach column, left without
    // room, is named on row 25.
    const Screen& far = g1.run({page_down});
    EXPECT_EQ(glyph_rows(far, 5, 6), text(R"(
 Range Velocity Energy     Path   Elev   Elev   Time  Drift  Wind  Wind
    yd     ft/s  ft-lb       in    MOA    MIL      s     in   MOA   MIL
)"));
    EXPECT_EQ(glyph_rows(far, 21, 23), text(R"(
  1600      230      6 -16889.4 1008.2 293.22 12.601 1953.7 116.6 33.92
  1700   no figures: beyond the model's reach
 No figures at 1700 yd: forward speed below 100 ft/s from 1655.9 yards.
)"));
    EXPECT_EQ(glyph_rows(far, 25, 25).substr(0, 24), " Mach left out: too wide");
}

// U: the same card in metres, km/h and cm, its rows the model's at the metric ranges; U
// again gives the card in yards back as it was.
TEST(CardScreen, UShowsTheCardInMetricUnitsAndBack) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('u'));
    const Screen& back = card.run({char_key('U')});
    const Screen& metric = card.terminal.waits[1];
    EXPECT_EQ(glyph_rows(metric, 2, 6), text(R"(
 Bullet      55 gr         Coefficient .25           Velocity    975.36 m/s
 Sight       3.81 cm       Zero        182.88 m      Target      274.32 m
 Crosswind   16.1 km/h     Step        25 m          Model       closed form
 Range Velocity Energy    Path  Elev  Elev  Time Drift  Wind  Wind Mach
     m      m/s      J      cm   MOA   MIL     s    cm   MOA   MIL
)"));
    EXPECT_EQ(glyph_rows(metric, 8, 23), text(R"(
    25      943   1586    -0.8   1.1  0.33 0.026   0.2   0.3  0.08 2.77
    50      911   1481     1.5  -1.0 -0.30 0.053   0.8   0.5  0.16 2.68
    75      880   1381     3.0  -1.4 -0.41 0.081   1.8   0.8  0.24 2.59
   100      850   1287     3.8  -1.3 -0.38 0.110   3.3   1.1  0.33 2.50
   125      819   1197     3.8  -1.0 -0.30 0.140   5.2   1.4  0.42 2.41
   150      790   1112     2.8  -0.6 -0.19 0.171   7.7   1.8  0.51 2.32
   175      761   1032     0.8  -0.2 -0.05 0.203  10.6   2.1  0.61 2.24
182.88      752   1008     0.0   0.0  0.00 0.214  11.7   2.2  0.64 2.21  zero
   200      732    956    -2.2   0.4  0.11 0.237  14.1   2.4  0.71 2.15
   225      704    885    -6.4   1.0  0.28 0.271  18.2   2.8  0.81 2.07
   250      677    817   -11.8   1.6  0.47 0.308  23.0   3.2  0.92 1.99
274.32      651    755   -18.4   2.3  0.67 0.344  28.2   3.5  1.03 1.91  target
   275      650    754   -18.6   2.3  0.68 0.345  28.4   3.5  1.03 1.91
   300      624    694   -26.8   3.1  0.89 0.385  34.5   3.9  1.15 1.83
   325      598    638   -36.7   3.9  1.13 0.426  41.3   4.4  1.27 1.76

)"));
    // The wind asked in km/h.
    CardRun asked(example_load(300));
    asked.terminal.press(char_key('u')).press(char_key('w'));
    asked.terminal.type("20\r\r");
    const Screen& windy = asked.run();
    EXPECT_EQ(glyph_rows(asked.terminal.waits[2], 23, 23), " Wind speed in km/h, full value  >\n");
    EXPECT_EQ(glyph_rows(windy, 4, 4),
              " Crosswind   20 km/h       Step        25 m          Model       closed form\n");
    EXPECT_EQ(glyph_rows(back), glyph_rows(card.terminal.waits[0]));
}

// A terminal that says so while keys of a burst wait, as a paste leaves them; the last
// key (Escape) comes after the burst.
struct BurstTerminal : testing::ScriptTerminal {
    bool key_waiting() override { return queue.size() > 1; }
};

// A burst of keys (a paste, a held key) is taken whole and the card drawn once after it,
// as it would stand after the same keys one at a time; a refused key draws nothing.
TEST(CardScreen, ABurstOfKeysIsDrawnOnceAsTheKeysOneByOneLeaveIt) {
    const std::initializer_list<Key> keys = {keys::down, keys::down,    char_key('x'), page_down,    char_key('-'),
                                             keys::up,   char_key('u'), keys::down,    char_key('x')};
    CardRun one_by_one(example_load(1000));
    const Screen& wanted = one_by_one.run(keys);

    BurstTerminal terminal;
    Console console(terminal);
    DevicePort port("/dev/null");
    Printer printer{port};
    const LoadData load = example_load(1000);
    CardView view = opening_view(load);
    for (const Key& key : keys) terminal.press(key);
    terminal.press(keys::escape);
    run_range_card(console, printer, load, view);
    // The card is drawn, then at each wait the screen stays as it was until the burst
    // is over: every wait before the last shows the card as first drawn.
    ASSERT_EQ(terminal.waits.size(), one_by_one.terminal.waits.size());
    for (std::size_t i = 0; i + 1 < terminal.waits.size(); ++i) {
        EXPECT_TRUE(terminal.waits[i].cells == one_by_one.terminal.waits[0].cells) << "wait " << i;
    }
    EXPECT_EQ(terminal.bells, one_by_one.terminal.bells);
    // The burst over: drawn once, cell for cell as the keys one by one left it.
    EXPECT_TRUE(terminal.waits.back().cells == wanted.cells) << glyph_rows(terminal.waits.back());
    EXPECT_NE(glyph_rows(wanted), glyph_rows(one_by_one.terminal.waits[0])) << "the keys moved the card";
}

TEST(CardScreen, TheWindIsAskedOnRow23AndChangesTheDrift) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('w'));
    card.terminal.type("0\r\r");
    card.terminal.press(char_key('W'));
    card.terminal.type("5.5\r\r");
    const Screen& s = card.run();
    // The entry as it was typed, at the wait before Enter; then where the wind blows from.
    const auto& waits = card.terminal.waits;
    EXPECT_EQ(glyph_rows(waits[waits.size() - 3], 23, 23), " Wind speed in mph, full value  >  5.5\n");
    EXPECT_EQ(glyph_rows(waits[waits.size() - 2], 23, 24),
              " Wind from, degrees or clock hours (3h)  >\n"
              " 0 from behind, 90 (3h) from the right; Enter alone keeps 90\n");
    EXPECT_EQ(glyph_rows(s, 4, 4), " Crosswind   5.5 mph       Step        25 yd         Model       closed form\n");
    EXPECT_EQ(glyph_rows(s, 19, 19),
              "   300     2136    557    -7.2   2.3  0.67 0.344   6.1   1.9  0.57 1.91  target\n");
    EXPECT_EQ(glyph_rows(s, 23, 23), "\n");
    // Waits: the card, the speed before "0" and before Enter, the direction, the card in
    // no wind.
    const Screen& calm = waits[4];
    EXPECT_EQ(glyph_rows(calm, 4, 4), " Crosswind   0 mph         Step        25 yd         Model       closed form\n");
    for (int row = 8; row <= 22; ++row) EXPECT_EQ(glyph_rows(calm, row, row).substr(48, 6), "   0.0") << row;
}

}  // namespace
}  // namespace quorvan
