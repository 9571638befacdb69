// A terminal emulated in the test (libvterm): bytes in, cells with their glyphs,
// colours and attributes out, and a record of every sequence it did not act on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace quorvan::testing
