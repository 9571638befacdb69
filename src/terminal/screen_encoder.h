// The program's own output layer: what the terminal shows is kept cell by cell, and each
// new 25 x 80 screen goes out as the fewest bytes this encoder finds for the cells that
// visibly change, choosing per change between moving the cursor, rewriting the cells
// between, erasing to the end of the line and repeating a glyph. Every sequence comes
// from the terminal's description; the encoder itself writes nothing to any device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/terminal_caps.h"

namespace quorvan {

struct EncoderOptions {
    bool utf8 = true;            // the locale's codeset is UTF-8: glyphs go out as Unicode
    bool monochrome = false;     // no colours even where the terminal has them (reverse, bold)
    bool repeat_unicode = true;  // the repeat sequence may repeat a glyph beyond ASCII (false
                                 // for a stand-in description and in tmux, which repeats
                                 // only ASCII)
};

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

class ScreenEncoder {
public:
    ScreenEncoder(TerminalCaps caps, EncoderOptions options);

    // The terminal's size; what it shows becomes unknown (it may have reflowed).
    void set_size(int lines, int columns);
    // What the terminal shows is unknown (after a resize, a suspend, a notice): the next
    // encode repaints the whole screen.
    void invalidate();
    // The bytes that make the terminal show `screen` (cells of rows 1 to the terminal's
    // last, at most 25, and the cursor), given what it shows now.
    std::string encode(const Screen& screen);
    // The bytes that clear the terminal and show one line of text at the top left.
    std::string notice(std::string_view text);

    // Entering and leaving full-screen use: the line pieces and a visible cursor, and
    // with `screen_modes` the alternate screen and the keypad's application mode; the
    // end also leaves attributes and the alternate character set.
    std::string start_bytes(bool screen_modes = true) const;
    std::string end_bytes(bool screen_modes = true) const;

    // How the terminal shows a cell of the screen.
    ShownCell shown_form(const Cell& cell) const;
    const Glyph& glyph_of(std::uint8_t code) const { return glyphs_[code]; }
    bool uses_colours() const { return colours_ > 0; }
    const TerminalCaps& caps() const { return caps_; }

private:
    enum class Charset { normal, alternate, unknown };

    // Where the terminal stands while a row is drawn: copied to try one way against
    // another.
    struct Drawing {
        Look pen;
        bool pen_known = false;
        Charset charset = Charset::unknown;
        int row = 0;  // the cursor, 1-based, when cursor_known
        int col = 0;
        bool cursor_known = false;
        std::array<ShownCell, screen_cols> cells{};  // the row being drawn
    };
    // A cell of the new screen: how it must look, and the glyph that draws it.
    struct Wanted {
        ShownCell cell;
        const Glyph* glyph = nullptr;
    };
    using WantedRow = std::array<Wanted, screen_cols>;

    void repaint_start(const std::array<WantedRow, screen_rows>& wanted, int rows, std::string& out);
    std::string draw_changes(const std::array<WantedRow, screen_rows>& wanted, int rows, const Screen& screen);
    std::string draw_row(Drawing d, int row, const WantedRow& wanted, int erase_from, Drawing& after) const;
    void move_to(Drawing& d, int row, int col, const WantedRow* wanted, std::string& out) const;
    void set_pen(Drawing& d, const Look& look, std::string& out) const;
    void set_pen_for(Drawing& d, const ShownCell& cell, std::string& out, bool erasing = false) const;
    void set_charset(Drawing& d, const Glyph& glyph, std::string& out) const;
    int write_cells(Drawing& d, int row, int col, int last, const WantedRow& wanted, std::string& out) const;
    void write_last_cell(Drawing& d, int row, const WantedRow& wanted, std::string& out) const;
    void put_glyph(Drawing& d, int col, const Wanted& w, std::string& out) const;
    std::string repeat_tail(const Glyph& glyph, int count) const;
    bool erasable(const Look& look) const;
    bool pen_fits(const Drawing& d, const ShownCell& cell) const;
    bool pen_erases_to(const Drawing& d, const ShownCell& cell) const;
    bool is_last_cell(int row, int col) const;

    TerminalCaps caps_;
    EncoderOptions options_;
    int colours_ = 0;                  // colours used: 0 for none
    Look plain_;                       // the pen after sgr0
    std::array<Glyph, 256> glyphs_{};  // by code page 437 code
    std::array<ShownCell, screen_rows * screen_cols> shown_{};
    bool shown_valid_ = false;  // shown_ is what the terminal shows
    Drawing state_;             // pen, charset, cursor (its cells unused)
    int lines_ = screen_rows;   // the terminal's size
    int columns_ = screen_cols;
};

}  // namespace quorvan
