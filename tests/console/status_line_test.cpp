// Row 25, the status and key line: beside the screen of rows 1 to 24, never scrolled,
// blanked with the screen; and the keys an entry offers the screen that asks for it.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

using testing::cells;
using testing::colour_rows;
using testing::glyph_rows;
using testing::placed;
using testing::screen_of;
using testing::ScriptTerminal;

struct StatusRow : ::testing::Test {
    ScriptTerminal term;
    Console con{term};

    void SetUp() override {
        con.set_colours(Colour::black, Colour::light_grey);
        con.clear_screen();
        con.locate(3, 10);
        con.print_text("FORM", false);
    }
};

TEST_F(StatusRow, MessageLeftKeysRightInItsOwnColoursLeavingCursorAndColours) {
    con.set_status("Insert appended to /tmp/inserts.txt");
    con.set_status_keys("F2 range card");
    const Screen& s = con.screen();
    EXPECT_EQ(glyph_rows(s),
              screen_of({{3, placed({{10, "FORM"}})},
                         {25, placed({{2, "Insert appended to /tmp/inserts.txt"}, {67, "F2 range card"}})}}));
    EXPECT_EQ(colour_rows(s, '.', 25, 25), std::string(80, 's') + "\n");
    EXPECT_EQ(s.row, 3);
    EXPECT_EQ(s.col, 14);
    EXPECT_EQ(s.fg, Colour::black);
    EXPECT_EQ(s.bg, Colour::light_grey);
}

TEST_F(StatusRow, ALongMessageGivesWayToTheKeysAndNothingRunsPastColumn80) {
    con.set_status(std::string(100, 'm'));
    EXPECT_EQ(glyph_rows(con.screen(), 25, 25), " " + std::string(78, 'm') + "\n");
    con.set_status_keys("F3 last load's value");
    EXPECT_EQ(glyph_rows(con.screen(), 25, 25), " " + std::string(78 - 20 - 2, 'm') + "  F3 last load's value\n");
}

TEST_F(StatusRow, ScrollingLeavesItAndClearingTheScreenBlanksAndForgetsIt) {
    con.set_status("where it went");
    con.locate(24, 1);
    con.print_text("last row", true);  // scrolls rows 1 to 24
    EXPECT_EQ(glyph_rows(con.screen(), 23, 25), "last row\n\n where it went\n");

    con.set_colours(Colour::light_grey, Colour::black);
    con.clear_screen();
    EXPECT_EQ(con.status_line().message(), "");
    EXPECT_EQ(colour_rows(con.screen(), 'w', 25, 25), "\n") << "row 25 in the cleared screen's colours";
    con.set_status_keys("F2 range card");
    con.set_status_keys("");
    EXPECT_EQ(colour_rows(con.screen(), 'w', 25, 25), "\n") << "an emptied status line is blank again";
    EXPECT_EQ(glyph_rows(con.screen(), 25, 25), "\n");
}

// What row 25 shows, through the status line itself: one layout for a message, the keys
// and a fault's reason, and which of them shows.
TEST(StatusLineItself, ShowsAFaultOverTheMessageAndKeysAndOneLayoutForAll) {
    const std::string long_text(100, 'm');
    struct Case {
        const char* name;
        std::string message, keys;    // set first
        std::string reason, way_out;  // a fault over them, when the reason is not empty
        std::string row;              // row 25 then
    } const cases[] = {
        {"nothing", "", "", "", "", ""},
        {"a message", "Insert sent to /dev/null", "", "", "", placed({{2, "Insert sent to /dev/null"}})},
        {"keys", "", "F2 range card", "", "", placed({{67, "F2 range card"}})},
        {"a long message alone", long_text, "", "", "", " " + std::string(78, 'm')},
        {"a long message beside keys", long_text, "F3 last load's value", "", "",
         " " + std::string(56, 'm') + "  F3 last load's value"},
        {"keys longer than the line", "", std::string(90, 'k'), "", "", " " + std::string(78, 'k')},
        {"a fault over both", "Insert sent to /dev/null", "F2 range card", "/dev/full: No space left on device",
         "Esc gives the insert up",
         placed({{2, "/dev/full: No space left on device"}, {57, "Esc gives the insert up"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusLine line;
        line.set_message(c.message);
        line.set_keys(c.keys);
        if (!c.reason.empty()) line.show_fault(c.reason, c.way_out);
        Screen screen;
        line.draw(screen);
        EXPECT_EQ(glyph_rows(screen, 25, 25), c.row + "\n");
        const bool blank = c.message.empty() && c.keys.empty();
        EXPECT_EQ(colour_rows(screen, 'w', 25, 25), blank ? "\n" : std::string(80, 's') + "\n");
    }
}

TEST(StatusLineItself, WhatItHeldShowsAgainAfterAFaultAndAClearTakesTheMessageAndKeys) {
    StatusLine line;
    line.set_message("Insert appended to /tmp/a");
    line.set_keys("F2 range card");
    line.show_fault("why", "Esc gives the card up");
    EXPECT_EQ(line.message(), "why");
    EXPECT_EQ(line.keys(), "Esc gives the card up");
    line.end_fault();
    EXPECT_EQ(line.message(), "Insert appended to /tmp/a");
    EXPECT_EQ(line.keys(), "F2 range card");

    line.clear(Cell{' ', Colour::black, Colour::light_grey});
    EXPECT_EQ(line.message(), "");
    EXPECT_EQ(line.keys(), "");
    Screen screen;
    line.draw(screen);
    EXPECT_EQ(screen.at(25, 1), (Cell{' ', Colour::black, Colour::light_grey})) << "blank in the clear's colours";
}

TEST(StatusLineItself, MessageRoomIsWhatTheKeysAndTheirGapLeave) {
    EXPECT_EQ(status_message_room(""), 78u);
    EXPECT_EQ(status_message_room("Esc gives the insert up"), 78u - 23u - 2u);
    EXPECT_EQ(status_message_room(std::string(77, 'k')), 0u);
    EXPECT_EQ(status_message_room(std::string(200, 'k')), 0u);
}

// Offers F2 to a screen of its own that gives the console back, and types "xy" on F3.
struct OfferedKeys : EntryKeys {
    int screens = 0;
    bool take(Console& console, const Key& key, LineEditor& editor) override {
        if (key == scan_key(scan::f1 + 1)) {
            const Console::Snapshot before = console.snapshot();
            console.set_colours(Colour::light_grey, Colour::black);
            console.clear_screen();
            console.print_text("A SCREEN OF ITS OWN", true);
            console.wait_any_key();
            console.restore(before);
            ++screens;
            return true;
        }
        if (key == scan_key(scan::f1 + 2)) {
            for (char c : std::string("xy")) feed(editor, char_key(static_cast<std::uint8_t>(c)));
            return true;
        }
        return false;
    }
};

TEST_F(StatusRow, AnEntryOffersItsKeysFirstAndGoesOnWhereItWasAfterAScreenOfItsOwn) {
    OfferedKeys offered;
    ScopedEntryKeys scope(con, offered);
    con.set_status_keys("F2 range card");
    con.locate(24, 10);
    term.type("ab");
    term.press(scan_key(scan::f1 + 1)).type(" ");   // F2, then any key on that screen
    term.press(scan_key(scan::f1 + 2)).type("\r");  // F3 types "xy"
    const std::string answer = con.input_text("Another bullet (y/N)  ", true);
    EXPECT_EQ(answer, "abxy");
    EXPECT_EQ(offered.screens, 1);
    EXPECT_EQ(term.bells, 0) << "the offered keys are not refused";
    // Waits: before a, before b, before F2, on the card, before F3, before Enter.
    ASSERT_EQ(term.waits.size(), 6u);
    const Screen& card = term.waits[3];
    EXPECT_EQ(glyph_rows(card, 1, 1), "A SCREEN OF ITS OWN\n");
    // The wait after the card shows the entry as it was before F2, cell for cell.
    EXPECT_TRUE(term.waits[4].cells == term.waits[2].cells);
    EXPECT_EQ(term.waits[4].row, term.waits[2].row);
    EXPECT_EQ(term.waits[4].col, term.waits[2].col);
    // Enter ends the entry with a line end, which scrolls rows 1 to 24 only.
    EXPECT_EQ(glyph_rows(con.screen(), 23, 25),
              placed({{10, "Another bullet (y/N)  ? abxy"}}) + "\n\n" + placed({{67, "F2 range card"}}) + "\n");
    EXPECT_EQ(colour_rows(con.screen(), '.', 25, 25), cells(0, '.', 80, 's') + "\n");
}

TEST_F(StatusRow, WithoutOfferedKeysAFunctionKeyRingsTheBellAsBefore) {
    con.locate(24, 10);
    term.type("a").press(scan_key(scan::f1 + 1)).type("\r");
    EXPECT_EQ(con.input_text("Another bullet (y/N)  ", true), "a");
    EXPECT_EQ(term.bells, 1);
}

}  // namespace
}  // namespace quorvan
