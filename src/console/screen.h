// The 25 x 80 text screen as a value: cells, cursor, colours. Knows nothing of terminals.
#pragma once

#include <array>
#include <cstdint>

namespace quorvan {

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;
inline constexpr int window_rows = 24;  // printing scrolls rows 1 to 24; row 25 is never used

// One character cell: a code page 437 code and its colours.
struct Cell {
    std::uint8_t code = ' ';
    std::uint8_t fg = 7;  // 0 to 15
    std::uint8_t bg = 0;  // 0 to 7
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
    std::array<Cell, screen_rows * screen_cols> cells{};
    int row = 1;          // cursor row, 1 to 25
    int col = 1;          // cursor column, 1 to 80, or 81 while a wrap is pending
    std::uint8_t fg = 7;  // current colours: the console starts in 7 on 0
    std::uint8_t bg = 0;

    Cell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))]; }
    const Cell& at(int r, int c) const { return cells[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))]; }
};

// Writes one code at the cursor: a glyph (taking a pending wrap first, scrolling
// below row 24), or the effect of a control code (7, 9 to 13, 28 to 31).
// Returns true when the code was the bell (7), which the caller sounds.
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
inline int columns_left(const Screen& screen) { return screen_cols + 1 - screen.col; }

}  // namespace quorvan
