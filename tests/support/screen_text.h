// Whole screens as text, for comparing with an expected screen written out in a test.
//
// Glyph rows: one line per row, code page 437 glyphs in UTF-8, trailing spaces removed.
// Colour rows: one character per cell, from the legend below, trailing cells in the
// `paper` colour removed. Legend (foreground on background):
//   '.' 0 on 7   'b' 1 on 7   'g' 2 on 7   'r' 4 on 7   'y' 14 on 7   'W' 7 on 7
//   'w' 7 on 0   'k' 0 on 0   's' 15 on 1 (the status line)   '?' any other pair
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen.h"

namespace quorvan {

// A colour in a test's failure message, by name.
void PrintTo(Colour colour, std::ostream* out);

}  // namespace quorvan

namespace quorvan::testing {

char colour_char(Colour fg, Colour bg);

std::string glyph_rows(const Screen& screen, int first_row = 1, int last_row = screen_rows);
std::string colour_rows(const Screen& screen, char paper, int first_row = 1, int last_row = screen_rows);

// The code page 437 codes of a UTF-8 text written with the screen's glyphs
// ("├──☼" -> 195 196 196 15); handy to build expected rows.
std::string cp437_of(std::string_view utf8);

// ---------------------------------------------------------------- expected screens

// A row of the expected screen: its number and its text (glyphs, or colour legend
// characters), trailing spaces or paper cells left out.
using Row = std::pair<int, std::string_view>;

// Rows `first` to `last` of an expected screen, empty where no row is given, in the
// form that glyph_rows and colour_rows give.
inline std::string screen_of(std::initializer_list<Row> rows, int first = 1, int last = screen_rows) {
    std::string lines[screen_rows + 1];
    for (const Row& row : rows) lines[row.first] = row.second;
    std::string out;
    for (int r = first; r <= last; ++r) out += lines[r] + "\n";
    return out;
}

// `count` cells of the colour legend character `legend` after `skip` cells of `paper`.
inline std::string cells(int skip, char paper, int count, char legend) {
    return std::string(static_cast<std::size_t>(skip), paper) + std::string(static_cast<std::size_t>(count), legend);
}

// A row of texts, each beginning at its column (1-based), blanks between them.
inline std::string placed(std::initializer_list<std::pair<int, std::string_view>> items) {
    std::string row;
    for (const auto& [column, text] : items) {
        row.resize(static_cast<std::size_t>(column - 1), ' ');
        row += text;
    }
    return row;
}

// Whether the screen shows `text` at the start of `row` (the rest of the row may differ).
inline bool shows(const Screen& screen, int row, std::string_view text) {
    return glyph_rows(screen, row, row).rfind(std::string(text), 0) == 0;
}

}  // namespace quorvan::testing
