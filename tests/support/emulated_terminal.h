// A terminal emulated in the test (libvterm): bytes in, cells with their glyphs,
// colours and attributes out, and a record of every sequence it did not act on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "terminal/terminal_caps.h"

namespace quorvan::testing {

// One cell as the emulator shows it.
struct EmulatedCell {
    char32_t glyph = ' ';  // an empty cell reads as a space
    int fg = -1;           // colour index, -1 for the terminal's own colour
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int cols, bool utf8);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int cols);
    // Rows and columns counted from 1.
    EmulatedCell at(int row, int col) const;
    int cursor_row() const;
    int cursor_col() const;
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // The text of a row, trailing blanks removed (UTF-8).
    std::string row_text(int row) const;

    // The sequences the emulator did not act on, as text ("CSI 22;0;0 t").
    std::vector<std::string> unhandled;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int rows_;
    int cols_;
};

// How the program means a screen to read back from an emulator under a description.
struct ReadBack {
    TerminalCaps caps;        // the description the program drew for
    bool utf8 = true;         // it drew in a UTF-8 locale
    bool monochrome = false;  // it drew without colours though the description has them
};

// How a cell of the screen must read back: its glyph (without UTF-8 a line piece where
// the description has one in an ASCII byte, else the ASCII stand-in), its colours as
// the terminal numbers them, or reverse video and bold without colours.
EmulatedCell expected_cell(const Cell& cell, const ReadBack& how);

// The cells of rows 1 to `rows` that read back otherwise than the screen has them (the
// foreground and boldness of a blank do not show), and the cursor; empty when all agree.
std::string read_back_differences(const EmulatedTerminal& emulator, const Screen& screen, const ReadBack& how,
                                  int rows = screen_rows);

// The sequences the emulator did not act on, one a line, but for the two that the start
// and end of some descriptions send and an emulator has no use for: the window title's
// stack (xterm's alternate screen) and the console's cursor shape (linux).
std::string unhandled_sequences(const EmulatedTerminal& emulator);

}  // namespace quorvan::testing
