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
    screen.wrap_pending = false;
    if (screen.row >= window_rows) {
        scroll_window(screen);
        screen.row = window_rows;
    } else {
        ++screen.row;
    }
}

// Puts the cursor at a column of a row; a pending wrap is dropped.
void move_to(Screen& screen, int row, int col) {
    screen.row = row;
    screen.col = col;
    screen.wrap_pending = false;
}

}  // namespace

void write_glyph(Screen& screen, std::uint8_t code) {
    if (screen.wrap_pending) next_row(screen);
    screen.at(screen.row, screen.col) = Cell{code, screen.fg, screen.bg};
    if (screen.col < screen_cols) {
        ++screen.col;
    } else {
        screen.wrap_pending = true;  // the line is full; the cursor stays in column 80
    }
}

bool write_code(Screen& screen, std::uint8_t code) {
    const int col = screen.col;
    switch (code) {
    case control::bell:
        return true;
    case control::tab:  // spaces up to the next tab stop
        do write_glyph(screen, ' ');
        while (!screen.wrap_pending && (screen.col - 1) % 8 != 0);
        break;
    case control::line_feed:
    case control::carriage_return:
        write_line_end(screen);
        break;
    case control::home:
        move_to(screen, 1, 1);
        break;
    case control::form_feed:
        clear_window(screen);
        break;
    case control::cursor_right:
        move_to(screen, screen.row, std::min(col + 1, screen_cols));
        break;
    case control::cursor_left:
        move_to(screen, screen.row, std::max(col - 1, 1));
        break;
    case control::cursor_up:
        move_to(screen, std::max(screen.row - 1, 1), col);
        break;
    case control::cursor_down:
        move_to(screen, std::min(screen.row + 1, window_rows), col);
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
    move_to(screen, 1, 1);
}

}  // namespace quorvan
