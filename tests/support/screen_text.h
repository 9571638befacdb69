// Whole screens as text, for comparing with an expected screen written out in a test.
//
// Glyph rows: one line per row, code page 437 glyphs in UTF-8, trailing spaces removed.
// Colour rows: one character per cell, from the legend below, trailing cells in the
// `paper` colour removed. Legend (foreground on background):
//   '.' 0 on 7   'b' 1 on 7   'g' 2 on 7   'r' 4 on 7   'y' 14 on 7   'W' 7 on 7
//   'w' 7 on 0   'k' 0 on 0   '?' any other pair
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace quorvan::testing {

char colour_char(int fg, int bg);

std::string glyph_rows(const Screen& screen, int first_row = 1, int last_row = screen_rows);
std::string colour_rows(const Screen& screen, char paper, int first_row = 1, int last_row = screen_rows);

// The code page 437 codes of a UTF-8 text written with the screen's glyphs
// ("├──☼" -> 195 196 196 15); handy to build expected rows.
std::string cp437_of(std::string_view utf8);

}  // namespace quorvan::testing
