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

// A key that applies at every entry and types nothing, for its hint on row 25.
EntryKey hint_key(Key key, std::string hint) {
    return {key, std::move(hint), [](const EntryId&) { return std::optional<KeyEffect>{KeyEffect{}}; }};
}

struct StatusRow : ::testing::Test {
    ScriptTerminal term;
    Console con{term};

    void SetUp() override {
        con.set_colours(Colour::black, Colour::light_grey);
        con.clear_screen();
        con.locate(3, 10);
        con.print_text("FORM", false);
    }
    // Row 25 while an entry is asked, and after it was answered.
    std::pair<std::string, std::string> at_an_entry() {
        term.type("\r");
        con.input_text(EntryName::cartridge, "", false);
        return {glyph_rows(term.waits.back(), 25, 25), glyph_rows(con.screen(), 25, 25)};
    }
};

TEST_F(StatusRow, MessageLeftKeysRightInItsOwnColoursLeavingCursorAndColours) {
    con.set_status("Insert appended to /tmp/inserts.txt");
    const Screen& s = con.screen();
    EXPECT_EQ(glyph_rows(s),
              screen_of({{3, placed({{10, "FORM"}})}, {25, placed({{2, "Insert appended to /tmp/inserts.txt"}})}}));
    EXPECT_EQ(colour_rows(s, '.', 25, 25), std::string(80, 's') + "\n");
    EXPECT_EQ(s.row, 3);
    EXPECT_EQ(s.col, 14);
    EXPECT_EQ(s.fg, Colour::black);
    EXPECT_EQ(s.bg, Colour::light_grey);

    con.offer_key(hint_key(scan_key(scan::f1 + 1), "F2 range card"));
    const auto [asked, answered] = at_an_entry();
    EXPECT_EQ(asked, placed({{2, "Insert appended to /tmp/inserts.txt"}, {67, "F2 range card"}}) + "\n");
    EXPECT_EQ(colour_rows(term.waits.back(), '.', 25, 25), std::string(80, 's') + "\n");
    EXPECT_EQ(answered, placed({{2, "Insert appended to /tmp/inserts.txt"}}) + "\n") << "the keys go with the entry";
}

TEST_F(StatusRow, ALongMessageGivesWayToTheKeysAndNothingRunsPastColumn80) {
    con.set_status(std::string(100, 'm'));
    EXPECT_EQ(glyph_rows(con.screen(), 25, 25), " " + std::string(78, 'm') + "\n");
    con.offer_key(hint_key(scan_key(scan::f1 + 2), "F3 last load's value"));
    EXPECT_EQ(at_an_entry().first, " " + std::string(78 - 20 - 2, 'm') + "  F3 last load's value\n");
}

// The hints of the keys that apply stand in the order offered; a key offered again takes
// its place, and a withdrawn one goes.
TEST_F(StatusRow, TheHintsOfTheKeysThatApplyStandInTheOrderOffered) {
    con.offer_key(hint_key(scan_key(scan::f1 + 2), "F3 last load's value"));
    con.offer_key(hint_key(scan_key(scan::f1 + 3), "F4 load book"));
    con.offer_key({scan_key(scan::f1 + 1), "F2 nowhere", [](const EntryId&) { return std::optional<KeyEffect>{}; }});
    EXPECT_EQ(at_an_entry().first, placed({{46, "F3 last load's value  F4 load book"}}) + "\n");
    con.offer_key(hint_key(scan_key(scan::f1 + 2), "F3 again"));
    EXPECT_EQ(at_an_entry().first, placed({{58, "F3 again  F4 load book"}}) + "\n");
    con.withdraw_key(scan_key(scan::f1 + 2));
    EXPECT_EQ(at_an_entry().first, placed({{68, "F4 load book"}}) + "\n");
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
    con.offer_key(hint_key(scan_key(scan::f1 + 1), "F2 range card"));
    at_an_entry();
    EXPECT_EQ(colour_rows(con.screen(), 'w', 25, 25), "\n") << "an emptied status line is blank again";
    EXPECT_EQ(glyph_rows(con.screen(), 25, 25), "\n");
}

// What row 25 shows, through the status line itself: one layout for a message, the keys
// and a fault's reason, and which of them shows.
TEST(StatusLineItself, ShowsAFaultOverTheMessageAndKeysAndOneLayoutForAll) {
    const std::string long_text(100, 'm');
    struct Case {
        const char* name;
        std::string message, keys;  // set first
        StatusNote reason;          // a fault over them, when it has a subject
        std::string way_out;
        std::string row;  // row 25 then
    } const cases[] = {
        {"nothing", "", "", {}, "", ""},
        {"a message", "Insert sent to /dev/null", "", {}, "", placed({{2, "Insert sent to /dev/null"}})},
        {"keys", "", "F2 range card", {}, "", placed({{67, "F2 range card"}})},
        {"a long message alone", long_text, "", {}, "", " " + std::string(78, 'm')},
        {"a long message beside keys",
         long_text,
         "F3 last load's value",
         {},
         "",
         " " + std::string(56, 'm') + "  F3 last load's value"},
        {"keys longer than the line", "", std::string(90, 'k'), {}, "", " " + std::string(78, 'k')},
        {"a fault over both",
         "Insert sent to /dev/null",
         "F2 range card",
         {"", "/dev/full", ": No space left on device"},
         "Esc gives the insert up",
         placed({{2, "/dev/full: No space left on device"}, {57, "Esc gives the insert up"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusLine line;
        line.set_message(c.message);
        line.set_keys(c.keys);
        if (!c.reason.subject.empty()) line.show_fault(c.reason, c.way_out);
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
    line.show_fault({"", "/dev/full", ": why"}, "Esc gives the card up");
    EXPECT_EQ(line.message(), "/dev/full: why");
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

// A note about a file keeps its reason whole: its path loses its middle first, down to
// the shortest that still says something; past that the keys give way.
TEST(StatusLineItself, ANotesReasonIsKeptWholeThePathShortenedFirstThenTheKeysDropped) {
    const std::string deep = "/home/u/.local/share/quorvan/a_much_longer_name_for_the_book.sqlite";
    const std::string lead = "Load book not saved: ";
    struct Case {
        const char* name;
        std::string lead;
        StatusNote note;
        std::string keys;
        std::string row;  // row 25
    } const cases[] = {
        {"beside the keys, the path shortened",
         lead,
         {"", deep, ": in use by another program"},
         "F2 range card",
         placed({{2, "Load book not saved: /home/...sqlite: in use by another program"}, {67, "F2 range card"}})},
        {"the keys given way",
         lead,
         {"", deep, ": made by a newer version of the program"},
         "F3 last load's value",
         " Load book not saved: /home/u....sqlite: made by a newer version of the program"},
        {"a fault's reason beside its way out",
         "",
         {"", "/tmp/" + std::string(60, 'd') + "/inserts.txt", ": Permission denied"},
         "Esc gives the insert up",
         placed({{2, "/tmp/dddddddddd...dddd/inserts.txt: Permission denied"}, {57, "Esc gives the insert up"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusLine line;
        line.set_message(c.lead, c.note);
        line.set_keys(c.keys);
        Screen screen;
        line.draw(screen);
        EXPECT_EQ(glyph_rows(screen, 25, 25), c.row + "\n");
    }
}

TEST(StatusLineItself, MessageRoomIsWhatTheKeysAndTheirGapLeave) {
    EXPECT_EQ(status_message_room(""), 78u);
    EXPECT_EQ(status_message_room("Esc gives the insert up"), 78u - 23u - 2u);
    EXPECT_EQ(status_message_room(std::string(77, 'k')), 0u);
    EXPECT_EQ(status_message_room(std::string(200, 'k')), 0u);
}

// F2 ends the entry with a request, the caller shows a screen of its own, and the entry
// asked again goes on where it was; F3 types "xy".
TEST_F(StatusRow, AKeyThatOpensAScreenEndsTheEntryWhichGoesOnWhereItWasWhenAskedAgain) {
    const Key f2 = scan_key(scan::f1 + 1);
    const Key f3 = scan_key(scan::f1 + 2);
    con.offer_key({f2, "F2 range card", [](const EntryId& entry) -> std::optional<KeyEffect> {
                       if (entry.name != EntryName::another_bullet_question) return std::nullopt;
                       return KeyEffect{{}, ScreenRequest::range_card};
                   }});
    con.offer_key({f3, "F3 xy", [](const EntryId&) { return std::optional<KeyEffect>{KeyEffect{"xy", {}}}; }});
    con.locate(24, 10);
    term.type("ab").press(keys::left).press(f2);
    const Entered<std::string> first = con.ask_text(EntryName::another_bullet_question, "Another bullet (y/N)  ", true);
    ASSERT_TRUE(std::holds_alternative<ScreenRequest>(first));
    EXPECT_EQ(std::get<ScreenRequest>(first), ScreenRequest::range_card);
    const Screen at_f2 = term.waits.back();
    EXPECT_EQ(glyph_rows(at_f2, 24, 25),
              placed({{10, "Another bullet (y/N)  ? ab"}}) + "\n" + placed({{60, "F2 range card  F3 xy"}}) + "\n");

    // The caller's screen.
    con.set_colours(Colour::light_grey, Colour::black);
    con.clear_screen();
    con.print_text("A SCREEN OF ITS OWN", true);
    term.type(" ");
    con.wait_any_key();

    term.press(f3).type("\r");
    const Entered<std::string> second =
        con.ask_text(EntryName::another_bullet_question, "Another bullet (y/N)  ", true);
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_EQ(std::get<std::string>(second), "axy") << "typed at the cursor as it was, over the b";
    EXPECT_EQ(term.bells, 0);
    // Waits: before a, b, Left, F2; on the screen; before F3 and before Enter.
    ASSERT_EQ(term.waits.size(), 7u);
    const Screen& again = term.waits[5];
    EXPECT_TRUE(again.cells == at_f2.cells) << "rows 1 to 25 cell for cell";
    EXPECT_EQ(glyph_rows(again), glyph_rows(at_f2));
    EXPECT_EQ(again.row, at_f2.row);
    EXPECT_EQ(again.col, at_f2.col);
    EXPECT_EQ(again.fg, at_f2.fg);
    EXPECT_EQ(again.bg, at_f2.bg);
    EXPECT_EQ(glyph_rows(con.screen(), 23, 25), placed({{10, "Another bullet (y/N)  ? axy"}}) + "\n\n\n");
}

// An entry whose caller runs no screens takes no key that opens one: F2 there is refused
// with the bell, and row 25 does not offer it; F3 still types.
TEST_F(StatusRow, AnEntryWithoutScreensRefusesTheKeysThatOpenOne) {
    con.offer_key({scan_key(scan::f1 + 1), "F2 range card", [](const EntryId&) {
                       return std::optional<KeyEffect>{KeyEffect{{}, ScreenRequest::range_card}};
                   }});
    con.locate(24, 10);
    term.type("a").press(scan_key(scan::f1 + 1)).type("\r");
    EXPECT_EQ(con.input_text(EntryName::card_wind, "Wind  ", false), "a");
    EXPECT_EQ(term.bells, 1);
    EXPECT_EQ(glyph_rows(term.waits.back(), 25, 25), "\n");
}

// A line typed ahead for an entry is typed in place of what it holds and entered; a
// line the entry refuses is asked again as usual.
TEST_F(StatusRow, ALineTypedAheadIsEnteredAndARefusedOneAskedAgain) {
    EntryLines ahead;
    keep_line(ahead, EntryName::cartridge, "30-06 Sprg");
    keep_line(ahead, EntryName::bullet_weight, "abc");
    con.answer_ahead(ahead);
    con.locate(1, 30);
    EXPECT_EQ(con.input_text(EntryName::cartridge, "CARTRIDGE  ", false), "30-06 Sprg");
    EXPECT_TRUE(term.waits.empty()) << "no key read";
    con.locate(2, 10);
    term.type("150\r");
    EXPECT_EQ(con.input_number(EntryName::bullet_weight, "BULLET WEIGHT    ", false), 150.0f);
    EXPECT_EQ(glyph_rows(con.screen(), 1, 5), screen_of({{1, placed({{30, "CARTRIDGE  30-06 Sprg"}})},
                                                         {2, placed({{10, "BULLET WEIGHT    abc"}})},
                                                         {3, placed({{10, "FORM"}})},
                                                         {4, "Redo from start"},
                                                         {5, "BULLET WEIGHT    150"}},
                                                        1, 5));
}

TEST_F(StatusRow, WithoutOfferedKeysAFunctionKeyRingsTheBellAsBefore) {
    con.locate(24, 10);
    term.type("a").press(scan_key(scan::f1 + 1)).type("\r");
    EXPECT_EQ(con.input_text(EntryName::another_bullet_question, "Another bullet (y/N)  ", true), "a");
    EXPECT_EQ(term.bells, 1);
}

}  // namespace
}  // namespace quorvan
