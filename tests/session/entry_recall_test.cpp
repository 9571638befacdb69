// F3 at the entries of a load: the previous load's answer to the same prompt, typed at
// the cursor as if typed; the bell where there is none; row 25 naming the key.
#include "session/entry_recall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/type_selection.h"
#include "insert/ammo_box_insert.h"
#include "printer/printer_port.h"
#include "session/session.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::cartridge_row;
using testing::cells;
using testing::colour_rows;
using testing::example_road;
using testing::glyph_rows;
using testing::offer_row;
using testing::placed;
using testing::question_row;
using testing::screen_of;
using testing::ScriptedConsole;
using testing::ScriptTerminal;
using testing::shows;

const std::string below_1400 = "30-06\r150\r.308\r900\r1.5\r200\r300\r";

struct RecallRun : testing::SessionRun {
    using SessionRun::SessionRun;
    // F3 and Enter at each of `count` entries.
    RecallRun& recall(int count) {
        for (int i = 0; i < count; ++i) terminal.press(recall_key).type("\r");
        return *this;
    }
};

void expect_same_screen(const Screen& expected, const Screen& actual) {
    EXPECT_EQ(glyph_rows(actual), glyph_rows(expected));
    EXPECT_EQ(colour_rows(actual, '.'), colour_rows(expected, '.'));
    EXPECT_TRUE(actual.cells == expected.cells) << "cell for cell";
    EXPECT_EQ(actual.row, expected.row);
    EXPECT_EQ(actual.col, expected.col);
}

const std::string recall_row = placed({{60, "F3 last load's value"}}) + "\n";

// ---------------------------------------------------------------- a load typed again

TEST(EntryRecall, ARefusedLoadComesBackWithF3AndEnterAtEachOfTheSevenEntries) {
    RecallRun r;
    // Velocity 1390 is refused; the sight height is left empty.
    r.terminal.type("n\r30-06 Sprg\r150\r.308\r1390\r\r200\r300\ry\r");
    r.recall(7);
    EXPECT_EQ(r.run(), -1);  // input ends at the second closing question
    const std::vector<Screen> questions = r.waits_where(24, question_row);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(
        glyph_rows(questions[1]),
        screen_of({
            {1, placed({{30, "CARTRIDGE  30-06 Sprg"}})},
            {2, placed({{10, "BULLET WEIGHT    150"}, {31, "Gr"}, {45, "BULLET DIAMETER  .308"}, {67, "Inches"}})},
            {3, placed({{10, "MUZZLE VELOCITY 1390"}, {31, "Feet/Sec"}, {45, "HEIGHT of SIGHT"}, {67, "Inches"}})},
            {4, placed({{10, "ZERO RANGE      200"}, {31, "Yards"}, {45, "TARGET RANGE     300"}, {67, "Yards"}})},
            {10, placed({{10, "SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps."}})},
            {24, question_row},
        }));
    expect_same_screen(questions[0], questions[1]);

    // Row 25 names F3 at the second load's entries only, in the status line's colours,
    // and is blank again once the entry is accepted.
    const std::vector<Screen> cartridges = r.waits_where(1, cartridge_row);
    ASSERT_EQ(cartridges.size(), 2u);
    EXPECT_EQ(glyph_rows(cartridges[0], 25, 25), "\n");
    EXPECT_EQ(glyph_rows(cartridges[1], 25, 25), recall_row);
    EXPECT_EQ(colour_rows(cartridges[1], '.', 25, 25), std::string(80, 's') + "\n");
    // The velocity typed in the first load, and recalled in the second, before Enter.
    std::vector<Screen> velocities;
    for (const Screen& s : r.terminal.waits) {
        if (glyph_rows(s, 3, 3) == "         MUZZLE VELOCITY 1390\n" && s.row == 3 && s.col == 30)
            velocities.push_back(s);
    }
    ASSERT_EQ(velocities.size(), 2u);
    EXPECT_EQ(glyph_rows(velocities[0], 25, 25), "\n");
    EXPECT_EQ(glyph_rows(velocities[1], 25, 25), recall_row);
    EXPECT_EQ(r.terminal.bells, 0);
}

TEST(EntryRecall, AComputedLoadTypedAgainGivesTheSameResultsScreenCellForCell) {
    RecallRun r;
    r.terminal.type("n\r" + example_road + "n\ry\r");
    r.recall(7).terminal.type("8\r");  // the same menu number typed
    r.recall(1).terminal.type("n\ry\r");
    r.recall(9);             // F3 at the menu too
    EXPECT_EQ(r.run(), -1);  // input ends at the third offer of the insert
    const std::vector<Screen> offers = r.waits_where(23, offer_row);
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(glyph_rows(offers[2], 6, 7), std::string(coefficient_prompt) + ".25\n\n");
    expect_same_screen(offers[0], offers[1]);
    expect_same_screen(offers[0], offers[2]);
    EXPECT_EQ(r.terminal.bells, 0);
}

TEST(EntryRecall, TheSixDetailsOfTheInsertComeBackAndTheSameInsertIsPrinted) {
    testing::TempFolder folder;
    const std::string paper = folder.path("paper");
    RecallRun r(paper);
    r.terminal.type("n\r" + example_road + "y\r  No. 210\rFederal\rH335\r26.7\r\"FMJ, BT\"\rSierra\r y\r");
    r.recall(9).terminal.type("y\r");
    r.recall(6).terminal.type(" ");  // the key that starts the printing
    EXPECT_EQ(r.run(), -1);          // input ends at the second closing question
    // The waits for the key that starts the printing: the announcement, no question yet.
    std::vector<Screen> announced;
    for (const Screen& s : r.waits_where(15, "         TURN ON PRINTER -- Press any key when ready to print Insert")) {
        if (glyph_rows(s, 24, 24) == "\n") announced.push_back(s);
    }
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_TRUE(shows(announced[1], 9, "         Bullet configuration  (ie. FMJ)         >  \"FMJ, BT\""));
    expect_same_screen(announced[0], announced[1]);
    const std::string printed = testing::read_file(paper);
    ASSERT_EQ(printed.size() % 2, 0u) << printed;
    EXPECT_EQ(printed.substr(0, printed.size() / 2), printed.substr(printed.size() / 2));
    EXPECT_NE(printed.find("BULLET = 55 grain FMJ, BT by Sierra\r\n"), std::string::npos) << printed;
}

// ---------------------------------------------------------------- nothing to recall

TEST(EntryRecall, WithNothingToRecallF3RingsTheBellAndChangesNothing) {
    struct Case {
        const char* where;
        std::string keys;  // up to the entry where F3 is pressed
    };
    const Case cases[] = {
        {"the first load", "n\r"},
        {"a prompt the last load did not reach", "n\r" + below_1400 + "y\r30-06\r150\r.308\r2800\r1.5\r200\r300\r"},
        {"another weight's menu",
         "n\r223\r55\r.224\r3200\r1.5\r200\r300\r4\rn\ry\r223\r56\r.224\r3200\r1.5\r200\r300\r"},
        {"the closing question", "n\r" + below_1400 + "y\r" + below_1400},
        {"the offer of the insert", "n\r" + example_road + "n\ry\r" + example_road},
    };
    for (const Case& c : cases) {
        RecallRun r;
        r.terminal.type(c.keys).press(recall_key);
        EXPECT_EQ(r.run(), -1) << c.where;  // input ends at the wait after F3
        const std::vector<Screen>& waits = r.terminal.waits;
        ASSERT_GE(waits.size(), 2u) << c.where;
        EXPECT_EQ(r.terminal.bells, 1) << c.where;
        expect_same_screen(waits[waits.size() - 2], waits.back());
        EXPECT_EQ(glyph_rows(waits.back(), 25, 25).find("F3"), std::string::npos)
            << c.where << ": row 25 does not name F3";
    }
}

// ---------------------------------------------------------------- at the cursor

TEST(EntryRecall, F3TypesAtTheCursorInTheModeInForce) {
    struct Case {
        bool insert;        // Insert pressed before F3
        const char* shown;  // row 1 after F3 and an X
        int column;         // where the cursor stands then
    };
    for (const Case c :
         {Case{true, "CARTRIDGE  30-06 308 WinXSprg", 55}, Case{false, "CARTRIDGE  30-06 308 WinX", 55}}) {
        RecallRun r;
        r.terminal.type("n\r308 Win\r150\r.308\r900\r1.5\r200\r300\ry\r30-06 Sprg").press(keys::home);
        for (int i = 0; i < 6; ++i) r.terminal.press(keys::right);
        if (c.insert) r.terminal.press(keys::insert);
        r.terminal.press(recall_key).type("X");
        EXPECT_EQ(r.run(), -1);
        const Screen& s = r.terminal.waits.back();
        EXPECT_EQ(glyph_rows(s, 1, 1), placed({{30, c.shown}}) + "\n") << c.insert;
        EXPECT_EQ(s.row, 1);
        EXPECT_EQ(s.col, c.column);
        EXPECT_EQ(r.terminal.bells, 0);
    }
}

// ---------------------------------------------------------------- the type menus

// F3 at a type menu types the last load's number when the menu offers the same choices:
// .323 inch 175 gr and 200 gr both offer "1) Spitzer  2) Other", so a ladder of weights
// keeps its type; 170 gr offers "1) Semi-Spitzer", another menu, and F3 rings the bell.
TEST(EntryRecall, AtATypeMenuOnlyTheSameChoicesAsLastTimeBringTheNumberBack) {
    struct Case {
        const char* weight;  // of the second load
        int bells;
        std::string menu_row;  // row 6 after F3
    } const cases[] = {
        {"200", 0, "    SELECT BULLET TYPE  1) Spitzer  2) Other    #1"},
        {"170", 1, "    SELECT BULLET TYPE  1) Semi-Spitzer  2) Other    #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        RecallRun r;
        r.terminal.type("n\r8mm\r175\r.323\r2600\r1.5\r200\r300\r1\rn\ry\r");
        r.terminal.type(std::string("8mm\r") + c.weight + "\r.323\r2600\r1.5\r200\r300\r").press(recall_key);
        EXPECT_EQ(r.run(), -1);  // input ends at the menu, after F3
        const Screen& menu = r.last_wait();
        EXPECT_EQ(r.terminal.bells, c.bells);
        EXPECT_EQ(glyph_rows(menu, 6, 6), c.menu_row + "\n");
        EXPECT_EQ(glyph_rows(menu, 25, 25), c.bells == 0 ? recall_row : "\n")
            << "row 25 names F3 only where it applies";
    }
}

// ---------------------------------------------------------------- the record

// An entry on its own, with the recall offered as the session offers it.
struct RecallAlone : ScriptedConsole {
    EntryLines previous;
    RecallAlone() { console.offer_key(recall_entry_key(previous)); }
};

TEST(EntryRecall, TheLineStopsAt255CharactersWithOneBell) {
    RecallAlone t;
    keep_line(t.previous, EntryName::cartridge, std::string(200, 'a'));
    t.terminal.type(std::string(100, 'b')).press(recall_key).type("\r");
    EXPECT_EQ(t.console.input_text(EntryName::cartridge, "CARTRIDGE  ", false),
              std::string(100, 'b') + std::string(155, 'a'));
    EXPECT_EQ(t.terminal.bells, 1);
}

// The console keeps each accepted line as typed, by entry, until taken; F3 brings back
// those of the load's entries and not the questions'.
TEST(EntryRecall, TheAcceptedLinesAreKeptByEntryAndOnlyTheLoadsEntriesAreRecalled) {
    RecallAlone t;
    t.terminal.type("abc\r 150 \r");  // refused, then accepted
    t.console.input_number(EntryName::bullet_weight, "BULLET WEIGHT    ", false);
    t.terminal.type("y\r");
    t.console.input_text(EntryName::another_bullet_question, "Another bullet (y/N)  ", true);
    t.terminal.type("Federal\r");
    t.console.input_text(EntryName::primer_maker, insert_detail_prompts[1], false);
    EXPECT_EQ(*find_line(t.console.accepted(), EntryName::bullet_weight), " 150 ");
    t.previous = t.console.take_accepted();
    EXPECT_TRUE(t.console.accepted().lines.empty());

    struct Case {
        EntryName entry;
        std::string typed;  // by F3 and Enter
        int bells;
    } const cases[] = {
        {EntryName::bullet_weight, " 150 ", 0},
        {EntryName::primer_maker, "Federal", 0},
        {EntryName::another_bullet_question, "", 1},
        {EntryName::powder_type, "", 1},  // not reached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        t.terminal.bells = 0;
        t.terminal.press(recall_key).type("\r");
        t.console.input_text(c.entry, "> ", false);
        EXPECT_EQ(*find_line(t.console.accepted(), c.entry), c.typed) << "the line as typed";
        EXPECT_EQ(t.terminal.bells, c.bells);
    }
}

}  // namespace
}  // namespace quorvan
