// The screen's print stream: glyphs, the pending wrap, line ends, scrolling.
#include "console/screen.h"

#include <algorithm>

namespace quorvan {

namespace {

void blank_row(Screen& screen, int row) {
    for (int c = 1; c <= screen_cols; ++c) screen.at(row, c) = Cell{' ', screen.fg, screen.bg};
}

// Moves to column 1 of the next row, scrolling the window instead of leaving row 24.
void next_row(Screen& screen) {
    screen.col = 1;
    if (screen.row >= window_rows) {
        scroll_window(screen);
        screen.row = window_rows;
    } else {
        ++screen.row;
    }
}

}  // namespace

void write_glyph(Screen& screen, std::uint8_t code) {
    if (screen.col > screen_cols) next_row(screen);
    screen.at(screen.row, screen.col) = Cell{code, screen.fg, screen.bg};
    ++screen.col;  // after column 80 this is 81: a wrap is pending
}

bool write_code(Screen& screen, std::uint8_t code) {
    const int col = std::min(screen.col, screen_cols);
    switch (code) {
    case 7:
        return true;
    case 9:  // spaces up to the next tab stop
        do write_glyph(screen, ' ');
        while (screen.col <= screen_cols && (screen.col - 1) % 8 != 0);
        break;
    case 10:
    case 13:
        write_line_end(screen);
        break;
    case 11:
        screen.row = 1;
        screen.col = 1;
        break;
    case 12:
        clear_window(screen);
        break;
    case 28:
        screen.col = std::min(col + 1, screen_cols);
        break;
    case 29:
        screen.col = std::max(col - 1, 1);
        break;
    case 30:
        screen.col = col;
        screen.row = std::max(screen.row - 1, 1);
        break;
    case 31:
        screen.col = col;
        screen.row = std::min(screen.row + 1, window_rows);
        break;
    default:
        write_glyph(screen, code);
    }
    return false;
}

void write_line_end(Screen& screen) { next_row(screen); }

void scroll_window(Screen& screen) {
    auto first = screen.cells.begin();
    std::copy(first + screen_cols, first + window_rows * screen_cols, first);
    blank_row(screen, window_rows);
}

void clear_window(Screen& screen) {
    // Row 25 is blanked too, so that the whole screen takes the new colours.
    for (int r = 1; r <= screen_rows; ++r) blank_row(screen, r);
    screen.row = 1;
    screen.col = 1;
}

}  // namespace quorvan
