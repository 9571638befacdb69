// The 25 x 80 text screen as a value: cells, cursor, colours. Knows nothing of terminals.
#pragma once

#include <array>
#include <cstdint>

#include "console/colour.h"

namespace quorvan {

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;
inline constexpr int window_rows = 24;  // printing scrolls rows 1 to 24; row 25 is the status line

// One character cell: a code page 437 code and its colours.
struct Cell {
    std::uint8_t code = ' ';
    Colour fg = Colour::light_grey;
    Colour bg = Colour::black;  // black to light grey
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
    std::array<Cell, screen_rows * screen_cols> cells{};
    int row = 1;                     // cursor row, 1 to 25
    int col = 1;                     // cursor column, 1 to 80
    bool wrap_pending = false;       // a glyph filled column 80: the next glyph goes to the next row first
    Colour fg = Colour::light_grey;  // current colours: the console starts in light grey on black
    Colour bg = Colour::black;

    Cell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))]; }
    const Cell& at(int r, int c) const { return cells[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))]; }
};

// The codes that act on the screen instead of showing a glyph.
namespace control {
inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t line_feed = 10;
inline constexpr std::uint8_t home = 11;
inline constexpr std::uint8_t form_feed = 12;  // clears the screen
inline constexpr std::uint8_t carriage_return = 13;
inline constexpr std::uint8_t cursor_right = 28;
inline constexpr std::uint8_t cursor_left = 29;
inline constexpr std::uint8_t cursor_up = 30;
inline constexpr std::uint8_t cursor_down = 31;
}  // namespace control

// Writes one code at the cursor: a glyph (taking a pending wrap first, scrolling
// below row 24), or the effect of a control code.
// Returns true when the code was the bell, which the caller sounds.
bool write_code(Screen& screen, std::uint8_t code);

// Writes a glyph whatever its code: control codes are shown as glyphs too.
void write_glyph(Screen& screen, std::uint8_t code);

// Column 1 of the next row; takes the place of a pending wrap; scrolls at row 24.
void write_line_end(Screen& screen);

// Rows 2 to 24 move up, row 24 becomes blank in the current colours.
void scroll_window(Screen& screen);

// The screen (row 25 included) becomes spaces in the current colours; cursor to 1, 1.
void clear_window(Screen& screen);

// Columns left on the cursor's row (a pending wrap leaves none).
inline int columns_left(const Screen& screen) { return screen.wrap_pending ? 0 : screen_cols + 1 - screen.col; }

}  // namespace quorvan
