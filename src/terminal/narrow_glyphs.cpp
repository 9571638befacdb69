#include "terminal/narrow_glyphs.h"

namespace quorvan {

namespace {

// ASCII stand-ins for codes 0 to 31 and 128 to 255 (127, the house, is '^').
constexpr char low_ascii[] = " @@++++oooomfdd*><|!PS_|^v><L-^v";
static_assert(sizeof low_ascii == 33);
constexpr char high_ascii[] =
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--%%!<>"   // 160
    "###|++++++|+++++"   // 176
    "++++-++++++++=++"   // 192
    "+++++++++++#####"   // 208
    "aBGpSsutFTOd8fen"   // 224
    "=+><||/=o..Vn2# ";  // 240
static_assert(sizeof high_ascii == 129);

// Alternate character set letters for 176 to 223, the shades, lines, corners and joins
// (single and double lines alike); a space where none fits.
constexpr char line_pieces[] =
    "aaaxuuukkuxkjjjk"   // 176
    "mvwtqnttmlvwtqnv"   // 192
    "vwwmmllnnjl     ";  // 208
static_assert(sizeof line_pieces == 49);

}  // namespace

NarrowGlyph cp437_narrow_glyph(std::uint8_t code) {
    if (code < 32) return {0, low_ascii[code]};
    if (code < 127) return {0, static_cast<char>(code)};
    if (code == 127) return {0, '^'};
    char piece = 0;
    if (code >= 176 && code < 224) {
        piece = line_pieces[code - 176];
        if (piece == ' ') piece = 0;
    }
    return {piece, high_ascii[code - 128]};
}

}  // namespace quorvan
