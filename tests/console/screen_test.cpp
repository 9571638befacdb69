// The print stream of the screen: pending wrap, line ends, scrolling, control codes.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"

namespace quorvan {
namespace {

using testing::glyph_rows;

// Drives a Screen through its free functions and checks the cursor, the pending wrap and the cells
// they leave. Each test starts from a fresh Screen, at row 1, column 1 in light grey on black.
// This helper sends each byte as a glyph, so control codes go through write_code instead.
void write(Screen& screen, const std::string& text) {
    for (char c : text) write_glyph(screen, static_cast<std::uint8_t>(c));
}

std::string numbered(int n) { return "row " + std::to_string(n); }

TEST(Screen, EightiethGlyphLeavesAWrapPendingThatALineEndTakesThePlaceOf) {
    Screen s;
    write(s, std::string(80, 'x'));
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.col, 80);
    EXPECT_TRUE(s.wrap_pending);
    // The line end uses up the pending wrap instead of adding to it: "next" lands on row 2, where
    // two moves would put it on row 3.
    write_line_end(s);
    write(s, "next");
    EXPECT_EQ(glyph_rows(s, 1, 3), std::string(80, 'x') + "\nnext\n\n");
}

TEST(Screen, PendingWrapMovesOnlyWhenTheNextGlyphArrives) {
    Screen s;
    write(s, std::string(80, 'x') + "yz");
    EXPECT_EQ(glyph_rows(s, 1, 2), std::string(80, 'x') + "\nyz\n");
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(s.col, 3);
    EXPECT_FALSE(s.wrap_pending);
}

TEST(Screen, LineEndOnRow24ScrollsRows1To24AndLeavesRow25Alone) {
    Screen s;
    s.at(25, 1).code = 'Z';
    // The cursor is placed by hand for each row, so nothing scrolls before the one line end under
    // test.
    for (int r = 1; r <= 24; ++r) {
        s.row = r;
        s.col = 1;
        write(s, numbered(r));
    }
    // Changed only after the rows are written, so the colours tell the fresh row 24 from the text
    // moved up to row 23.
    s.fg = Colour::black;
    s.bg = Colour::light_grey;
    write_line_end(s);
    EXPECT_EQ(s.row, 24);
    EXPECT_EQ(s.col, 1);
    EXPECT_EQ(glyph_rows(s, 1, 1), "row 2\n");
    EXPECT_EQ(glyph_rows(s, 23, 25), "row 24\n\nZ\n");
    EXPECT_EQ(s.at(24, 1),
              (Cell{' ', Colour::black, Colour::light_grey}));  // the new row 24 is blank in the current colours
    EXPECT_EQ(s.at(23, 1), (Cell{'r', Colour::light_grey, Colour::black}));
}

TEST(Screen, GlyphAfterColumn80OfRow24Scrolls) {
    Screen s;
    s.row = 24;
    write(s, std::string(80, 'a') + "b");
    EXPECT_EQ(glyph_rows(s, 23, 24), std::string(80, 'a') + "\nb\n");
}

TEST(Screen, ControlCodesActAndEveryOtherCodeIsAGlyph) {
    Screen s;
    // Five codes fill five cells, taking the cursor from column 1 to column 6.
    for (std::uint8_t code : {8, 15, 26, 0, 255}) write_code(s, code);
    EXPECT_EQ(s.col, 6);
    EXPECT_EQ(s.at(1, 1).code, 8);
    EXPECT_TRUE(write_code(s, control::bell));  // the bell: nothing written
    EXPECT_EQ(s.col, 6);
    write_code(s, control::tab);  // tab to column 9
    EXPECT_EQ(s.col, 9);
    write_code(s, control::carriage_return);
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(s.col, 1);
    write_code(s, control::cursor_right);
    write_code(s, control::cursor_down);
    EXPECT_EQ(s.row, 3);
    EXPECT_EQ(s.col, 2);
    write_code(s, control::home);
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.col, 1);
}

TEST(Screen, ClearFillsTheScreenInTheCurrentColoursAndHomesTheCursor) {
    Screen s;
    write(s, "text");
    s.fg = Colour::black;
    s.bg = Colour::light_grey;
    clear_window(s);
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.col, 1);
    // ASSERT stops at the first wrong cell instead of reporting each one.
    for (const Cell& cell : s.cells) ASSERT_EQ(cell, (Cell{' ', Colour::black, Colour::light_grey}));
}

}  // namespace
}  // namespace quorvan
