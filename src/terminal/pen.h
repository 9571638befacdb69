// How the terminal shows a cell, and the pen it is written with: the colours (or the
// attributes that stand for them on a terminal without colours), the glyph of each code
// page 437 code and the character set it is sent in, and the shortest bytes that change
// the pen from one look to another. Every string comes from the terminal's description.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/screen.h"
#include "terminal/terminal_caps.h"

namespace quorvan {

// How the terminal shows a PC colour. ANSI numbers swap bits 0 and 2 of the PC's (PC 1
// blue is ANSI 4, PC 4 red is ANSI 1); the bright colours 8 to 15 are ANSI 8 to 15 on a
// terminal with 16 colours or more, else the dark colour in bold.
struct TerminalColour {
    int colour;  // the terminal's colour number
    bool bold;   // also needs the bold attribute
};
TerminalColour terminal_colour(int pc_colour, int terminal_colours);

// How a cell looks on the terminal: its colours by the terminal's numbers, or the
// attributes that stand for them on a terminal without colours.
struct Look {
    std::uint8_t fg = 0;  // terminal colour numbers (0 on a terminal without colours)
    std::uint8_t bg = 0;
    bool bold = false;
    bool reverse = false;
    bool plain = false;  // the terminal's own colours, as after sgr0: no PC colour looks so
    friend bool operator==(const Look&, const Look&) = default;
};

// A glyph as the terminal shows it.
struct Glyph {
    std::uint32_t id = 0;    // what is shown: a Unicode point, an ASCII character, or
                             // alternate_glyph plus the VT100 letter of a line piece
    std::string bytes;       // what is sent for it
    bool alternate = false;  // sent in the alternate character set
};
inline constexpr std::uint32_t alternate_glyph = 0x110000;
inline constexpr std::uint32_t unknown_glyph = 0xFFFFFFFF;  // a cell whose content is not known
inline constexpr std::uint32_t blank_glyph = ' ';

// One cell as the terminal shows it.
struct ShownCell {
    std::uint32_t glyph = unknown_glyph;
    Look look;
    bool erased = false;  // a blank made by erasing: it has a background, no foreground
};

// Whether a cell shows as wanted. A blank written has its colours, as everything
// written has (terminals and their captures keep them); an erased blank only its
// background.
bool looks_the_same(const ShownCell& a, const ShownCell& b);

// The character set the terminal is in.
enum class Charset { normal, alternate, unknown };

// What the terminal writes with: its attributes and colours, and its character set.
struct Pen {
    Look look;
    bool known = false;  // `look` is what the terminal has
    Charset charset = Charset::unknown;
};

// The glyphs of code page 437 on a terminal: Unicode with `utf8`, else the line pieces
// of the description's alternate character set where it has them in plain ASCII, and
// ASCII stand-ins.
using GlyphTable = std::array<Glyph, 256>;
GlyphTable glyph_table(const TerminalCaps& caps, bool utf8);

// The pen changes of one terminal: the colours it is given (none with `monochrome` or
// on a terminal without them).
class PenWriter {
public:
    PenWriter(std::shared_ptr<const TerminalCaps> caps, bool monochrome);

    // How the terminal shows a cell's colours.
    Look look_of(const Cell& cell) const;
    // The pen after sgr0.
    const Look& plain() const { return plain_; }

    // Sets the pen to `look`, in the fewest bytes: stepping from the pen in use, or
    // resetting the attributes and setting what the look needs.
    void set(Pen& pen, const Look& look, std::string& out) const;
    // The pen for a cell, or with `erasing` for erasing to a blank, which needs only its
    // background: the foreground in use may stay.
    void set_for(Pen& pen, const ShownCell& cell, std::string& out, bool erasing = false) const;
    // The character set that sends `glyph` (a blank goes out in either).
    void set_charset(Pen& pen, const Glyph& glyph, std::string& out) const;

    // The pen writes the cell as it must look.
    bool fits(const Pen& pen, const ShownCell& cell) const { return pen.known && pen.look == cell.look; }
    // Erasing with the pen gives this blank: the background is all it needs.
    bool erases_to(const Pen& pen, const ShownCell& cell) const;
    // Erasing can give blanks of this look: the terminal's own colours, or the current
    // background where the terminal erases in it. Reverse video is never erased in.
    bool erasable(const Look& look) const;

private:
    std::shared_ptr<const TerminalCaps> caps_;  // the description's strings
    int colours_ = 0;                           // colours used: 0 for none
    Look plain_;                                // the pen after sgr0
};

}  // namespace quorvan
