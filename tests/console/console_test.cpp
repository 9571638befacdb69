// The console as a user meets it: printing with the fit rule, line entry with its echo
// and refusal dialogue, and key reads, compared as whole screens.
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

// The console's entries do not depend on which entry they are.
const EntryId any_entry{EntryName::cartridge};

using testing::colour_rows;
using testing::glyph_rows;
using testing::ScriptTerminal;

// The terminal stands before the console that is built on it. The test framework creates a new
// fixture for each test, so neither keys nor screen contents carry over.
struct ConsoleTest : ::testing::Test {
    ScriptTerminal term;
    Console con{term};

    void SetUp() override {
        con.set_colours(Colour::black, Colour::light_grey);
        con.clear_screen();
    }
    std::string rows(int first, int last) const { return glyph_rows(con.screen(), first, last); }
};

// ---------------------------------------------------------------- printing

TEST_F(ConsoleTest, TextOfExactly80CharactersAndALineEndFillsOneRow) {
    // After the 80th character the wrap is still pending, and the line end uses it up. Otherwise
    // "after" would land on row 3 with an empty row between.
    con.print_text(std::string(80, '='), true);
    con.print_text("after", true);
    EXPECT_EQ(rows(1, 3), std::string(80, '=') + "\nafter\n\n");
}

TEST_F(ConsoleTest, TextThatDoesNotFitStartsOnTheNextLineButAtColumn1ItWraps) {
    con.locate(1, 70);
    // Columns 70 to 80 leave 11 places, so the text moves to row 2 as a whole and row 1 stays
    // empty.
    con.print_text("twelve chars", false);  // 12 > 11 left
    con.locate(4, 1);
    // At column 1 a new line would gain nothing, so the 85 characters are split into 80 and 5.
    con.print_text(std::string(85, 'w'), false);
    EXPECT_EQ(rows(1, 5), "\ntwelve chars\n\n" + std::string(80, 'w') + "\nwwwww\n");
}

TEST_F(ConsoleTest, FreeFormatNumberObeysTheFitRuleAPictureDoesNot) {
    con.locate(1, 76);
    con.print_number(2800, false);  // " 2800 " is 6 wide, 5 left
    con.locate(3, 78);
    // Columns 78 to 80 hold "234" and the 6 runs over to row 4: a picture is written where the
    // cursor stands, even if that splits the number.
    con.print_using("####", 2346, false);
    EXPECT_EQ(rows(1, 4), "\n 2800\n" + std::string(77, ' ') + "234\n6\n");
}

TEST_F(ConsoleTest, ItemsChainOnOneLine) {
    con.print_text("TERMINAL VELOCITY = ", false);
    // The picture is four wide, so 987.4 is rounded to " 987" with a leading blank. The
    // free-format 300 brings a blank on both sides, which is why the texts around it have none
    // there.
    con.print_using("####", 987.4f, false);
    con.print_text(" fps at", false);
    con.print_number(300, false);
    con.print_text("yards", true);
    EXPECT_EQ(rows(1, 1), "TERMINAL VELOCITY =  987 fps at 300 yards\n");
}

TEST_F(ConsoleTest, PrintSpacesPrintsCountModulo80WithoutFitRule) {
    con.print_text("abcdefghij", false);
    con.locate(1, 1);
    // 83 modulo 80 is 3, so the blanks replace "abc" and the cursor stops at column 4. A count of
    // 80 comes to 0 and leaves it there.
    con.print_spaces(83);
    EXPECT_EQ(rows(1, 1), "   defghij\n");
    con.print_spaces(80);
    EXPECT_EQ(con.screen().col, 4);
}

TEST_F(ConsoleTest, CharactersTakeTheColoursCurrentWhenWritten) {
    con.print_text("a", false);
    con.set_colours(Colour::red, Colour::light_grey);
    con.print_text("b", false);
    con.set_colours(Colour::yellow, Colour::light_grey);
    con.print_text("c", false);
    // Going back to black leaves the cells already written as they were: the result is one
    // base-colour cell, one red and one yellow.
    con.set_colours(Colour::black, Colour::light_grey);
    EXPECT_EQ(colour_rows(con.screen(), '.', 1, 1), ".ry\n");
}

TEST(ConsoleTexts, RepeatCharAndUpperCase) {
    // 196 is the byte C4, beyond ASCII. Such bytes must come through unchanged, as the 0x82 does
    // in upper_case, which alters just the letters a to z here.
    EXPECT_EQ(repeat_char(3, 196), "\xC4\xC4\xC4");
    EXPECT_EQ(repeat_char(1, '_'), "_");
    EXPECT_EQ(repeat_char(0, '_'), "");
    EXPECT_EQ(upper_case("yes, No 3\x82"), "YES, NO 3\x82");
}

// ---------------------------------------------------------------- line entry

TEST_F(ConsoleTest, NumberEntryIsEchoedAfterThePromptAndEndsWithALineEnd) {
    term.type("  26.7  \r");
    con.locate(2, 10);
    // The blanks around the number are echoed but do not affect its value. The two before it show
    // in the row below; those after it are dropped by glyph_rows.
    EXPECT_FLOAT_EQ(con.input_number(any_entry, "BULLET WEIGHT    ", false), 26.7f);
    EXPECT_EQ(rows(2, 2), "         BULLET WEIGHT      26.7\n");
    EXPECT_EQ(con.screen().row, 3);
    EXPECT_EQ(con.screen().col, 1);
}

TEST_F(ConsoleTest, RefusedEntryIsAskedAgainAtColumn1OfTheRowBelowRedoFromStart) {
    // The entry is judged as a whole: "12abc" is refused, not read as 12. The 7 must already be
    // queued, because the same call goes on to ask again.
    term.type("12abc\r7\r");
    con.locate(5, 10);
    EXPECT_FLOAT_EQ(con.input_number(any_entry, "Powder weight >  ", false), 7.0f);
    EXPECT_EQ(rows(5, 9),
              "         Powder weight >  12abc\n"
              "\n"
              "Redo from start\n"
              "Powder weight >  7\n"
              "\n");
}

TEST_F(ConsoleTest, OverflowAndTypeMismatchAreNamedBeforeRedoFromStart) {
    // 1e39 is above the largest float, about 3.4e38, and is reported as an overflow, while "1.5%"
    // is a type mismatch. Both questions are repeated within the one call, and the true argument
    // adds the "? ".
    term.type("1e39\r1.5%\r2\r");
    con.locate(1, 1);
    EXPECT_FLOAT_EQ(con.input_number(any_entry, "N ", true), 2.0f);
    EXPECT_EQ(rows(1, 9),
              "N ? 1e39\n"
              "\n"
              "Overflow\n"
              "Redo from start\n"
              "N ? 1.5%\n"
              "\n"
              "Type mismatch\n"
              "Redo from start\n"
              "N ? 2\n");
}

TEST_F(ConsoleTest, TextEntryWithAQuestionMarkAndCommaRefusal) {
    // A bare comma makes the first entry unacceptable. In quotation marks the same text passes,
    // and the marks appear in the echo but not in the result.
    term.type("FMJ, BT\r\"FMJ, BT\"\r");
    con.locate(23, 10);
    EXPECT_EQ(con.input_text(any_entry, "Another bullet (y/N)  ", true), "FMJ, BT");
    // The refusal's rows and the second entry scroll the window up three rows.
    EXPECT_EQ(rows(20, 25),
              "         Another bullet (y/N)  ? FMJ, BT\n"
              "\n"
              "Redo from start\n"
              "Another bullet (y/N)  ? \"FMJ, BT\"\n"
              "\n"
              "\n");
}

TEST_F(ConsoleTest, EditingRedrawsTheLineAndBlanksWhatWasErased) {
    // "abcdef", Home, Insert, "XY" -> "XYabcdef"; End, Backspace x3 -> "XYabc".
    term.type("abcdef").press(keys::home).press(keys::insert).type("XY").press(keys::end);
    // The text starts at column 7, so "def" stood in columns 12 to 14. Those cells must be
    // overwritten with blanks when the line shrinks, or the row would still show them.
    term.type("\b\b\b");
    term.press(keys::enter);
    con.locate(3, 5);
    EXPECT_EQ(con.input_text(any_entry, "> ", false), "XYabc");
    EXPECT_EQ(rows(3, 3), "    > XYabc\n");
}

TEST_F(ConsoleTest, EraseKeysClearTheEchoedLine) {
    // Escape empties the line in the editor and on the screen. If the cells were not blanked, "ok"
    // would be followed by the rest of "garbage".
    term.type("garbage").press(keys::escape).type("ok\r");
    EXPECT_EQ(con.input_text(any_entry, "", false), "ok");
    EXPECT_EQ(rows(1, 1), "ok\n");
}

TEST_F(ConsoleTest, ALongLineRunsAcrossRowsAndScrollsTheWindowAtRow24) {
    term.type(std::string(100, 'z') + "\r");
    con.locate(24, 1);
    con.print_text("above", false);
    con.locate(24, 71);
    con.input_text(any_entry, "prompt>  ", false);  // prompt fills 71 to 79, typing starts at 80
    // One z fits in column 80, the next 80 fill a row and 19 remain. The two wraps and the line
    // end of Enter scroll the window three times, taking the prompt from row 24 to row 21.
    EXPECT_EQ(rows(21, 25), "above" + std::string(65, ' ') + "prompt>  z\n" + std::string(80, 'z') + "\n" +
                                std::string(19, 'z') + "\n\n\n");
    EXPECT_EQ(con.screen().row, 24);
}

// An entry whose last character lands in column 80 of row 24 leaves a wrap pending: the
// window scrolls once, for the line end of Enter, and not a row early as the character
// is echoed.
TEST_F(ConsoleTest, AnEntryEndingAtColumn80OfRow24ScrollsOnlyForItsLineEnd) {
    struct Case {
        const char* name;
        int column;          // where the prompt is placed on row 24
        std::string prompt;  // with its "? " when `question_mark`
        bool question_mark;
        std::string typed;  // typed, then Home when `home`, then Enter
        bool home;
        std::string entered;  // what the entry gives
    };
    // Each case fills row 24 exactly: 11 + 69 characters, then 9 blanks + 22 + 2 + 47, 11 + 69
    // again, and a prompt of 80. The second also shows that blanks typed after the N are left out
    // of the result.
    const Case cases[] = {
        {"text to column 80", 1, "CARTRIDGE  ", false, std::string(69, 'x'), false, std::string(69, 'x')},
        {"the closing question", 10, "Another bullet (y/N)  ", true, "N" + std::string(46, ' '), false, "N"},
        {"Enter with the cursor at the start", 1, "CARTRIDGE  ", false, std::string(69, 'h'), true,
         std::string(69, 'h')},
        {"a prompt to column 80 and nothing typed", 1, std::string(80, '>'), false, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptTerminal keys_in;
        Console console{keys_in};
        console.set_colours(Colour::black, Colour::light_grey);
        console.clear_screen();
        // Numbered rows make a scroll visible: one step too many or too few changes which labels
        // remain.
        for (int r = 1; r <= 23; ++r) {
            console.locate(r, 1);
            console.print_text("row " + std::to_string(r), false);
        }
        keys_in.type(c.typed);
        if (c.home) keys_in.press(keys::home);
        keys_in.press(keys::enter);
        console.locate(24, c.column);
        EXPECT_EQ(console.input_text(any_entry, c.prompt, c.question_mark), c.entered);

        const std::string line = std::string(static_cast<std::size_t>(c.column - 1), ' ') + c.prompt +
                                 (c.question_mark ? "? " : "") + c.typed;
        // Guards the table itself: a line of another length would not reach column 80 and the case
        // would prove nothing.
        ASSERT_EQ(line.size(), 80u);
        // glyph_rows leaves out blanks at the end of a row, so the expected text is cut back in
        // the same way.
        const std::string echoed = line.substr(0, line.find_last_not_of(' ') + 1);
        std::string before;
        std::string after;
        for (int r = 1; r <= 23; ++r) before += "row " + std::to_string(r) + "\n";
        for (int r = 2; r <= 23; ++r) after += "row " + std::to_string(r) + "\n";
        // At the wait for Enter the whole line is on row 24 and nothing has moved.
        EXPECT_EQ(glyph_rows(keys_in.waits.back()), before + echoed + "\n\n");
        EXPECT_EQ(keys_in.waits.back().row, 24);
        // After it, rows 2 to 24 have moved up by one, and the cursor is at the start of
        // the blank row 24.
        EXPECT_EQ(glyph_rows(console.screen()), after + echoed + "\n\n\n");
        EXPECT_EQ(console.screen().row, 24);
        EXPECT_EQ(console.screen().col, 1);
        // A wrap still pending here would push the next character down one more row.
        EXPECT_FALSE(console.screen().wrap_pending);
    }
}

TEST_F(ConsoleTest, EmptyEntryAfterAPromptEndingInColumn80GoesToTheNextRowOnly) {
    term.type("\r");
    con.locate(1, 71);
    // The prompt fills columns 71 to 80 and leaves a wrap pending. Enter completes that wrap
    // instead of adding a second line end, so the cursor is on row 2, not 3. An empty number entry
    // gives 0.
    EXPECT_FLOAT_EQ(con.input_number(any_entry, std::string(10, '>'), false), 0.0f);
    EXPECT_EQ(con.screen().row, 2);
    EXPECT_EQ(con.screen().col, 1);
}

TEST_F(ConsoleTest, The256thCharacterSoundsTheBellAndIsNotTaken) {
    // The limit is 255 characters. The extra q is dropped with one bell, and Enter is still
    // accepted after it.
    term.type(std::string(256, 'q') + "\r");
    EXPECT_EQ(con.input_text(any_entry, "", false), std::string(255, 'q'));
    EXPECT_EQ(term.bells, 1);
}

TEST_F(ConsoleTest, CursorKeysWithoutAnEditingMeaningSoundTheBell) {
    // Each of the two keys rings once and leaves the line untouched, so the entry still reads 1.
    term.press(keys::up).press(keys::f1).type("1\r");
    EXPECT_FLOAT_EQ(con.input_number(any_entry, "", false), 1.0f);
    EXPECT_EQ(term.bells, 2);
}

TEST_F(ConsoleTest, CtrlCWritesBreakAndEndsTheProgram) {
    term.type("12").press(keys::ctrl_c);
    con.locate(4, 10);
    // The end of the program arrives as an exception, which lets the test inspect its status and
    // flag instead of losing the process.
    try {
        con.input_number(any_entry, "ZERO RANGE      ", false);
        FAIL() << "Ctrl+C must end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
        EXPECT_TRUE(end.show_break);
    }
    // Looks at what the terminal was last given, not at the console's own screen: *Break* has to
    // be shown before the exception leaves the call.
    EXPECT_EQ(glyph_rows(term.shown, 4, 4), "         ZERO RANGE      12*Break*\n");
}

// ---------------------------------------------------------------- key reads

TEST_F(ConsoleTest, KeysTypedAheadWaitInOrderAndAnyKeyEndsAWait) {
    term.press(keys::f1).press(keys::left).type("x");
    // A wait takes one key from the queue, whichever it is: F1 ends the first and the left arrow
    // the second, which leaves the x for the poll.
    con.wait_any_key();
    con.wait_any_key();
    EXPECT_EQ(con.poll_key(), char_key('x'));
    EXPECT_EQ(con.poll_key(), Key{});              // poll never waits
    EXPECT_THROW(con.wait_any_key(), ProgramEnd);  // no key will come: the end of input
}

}  // namespace
}  // namespace quorvan
