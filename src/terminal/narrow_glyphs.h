// How a terminal without Unicode shows the code page 437 glyphs: line pieces of its
// alternate character set where one fits, ASCII stand-ins for the rest.
#pragma once

#include <cstdint>

namespace quorvan {

// The line piece is given by its VT100 letter: 'q' horizontal line, 'x' vertical, 'l' 'k'
// 'm' 'j' the corners, 't' 'u' 'v' 'w' the joins, 'n' the cross, 'a' the checkerboard;
// double lines take the single pieces. The ASCII character serves the terminals that
// lack the line pieces too.
struct NarrowGlyph {
    char line_piece;  // alternate character set letter, or 0 when no line piece fits
    char ascii;       // printable ASCII stand-in
};
NarrowGlyph cp437_narrow_glyph(std::uint8_t code);

}  // namespace quorvan
