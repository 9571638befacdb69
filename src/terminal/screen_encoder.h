// The program's own output layer: what the terminal shows is kept cell by cell, and each
// new 25 x 80 screen goes out as the fewest bytes this encoder finds for the cells that
// visibly change: each row planned apart (row_planner.h), with the cursor's moves
// (cursor_moves.h) and the pen's changes (pen.h) between, or the screen cleared and
// drawn again where that is shorter. Every sequence comes from the terminal's
// description; the encoder itself writes nothing to any device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/pen.h"
#include "terminal/row_planner.h"
#include "terminal/terminal_caps.h"

namespace quorvan {

struct EncoderOptions {
    bool utf8 = true;            // the locale's codeset is UTF-8: glyphs go out as Unicode
    bool monochrome = false;     // no colours even where the terminal has them (reverse, bold)
    bool repeat_unicode = true;  // the repeat sequence may repeat a glyph beyond ASCII (false
                                 // for a stand-in description and in tmux, which repeats
                                 // only ASCII)
};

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

    // Entering and leaving full-screen use: the alternate screen, the keypad's
    // application mode, the line pieces and a visible cursor; the end also leaves
    // attributes and the alternate character set.
    std::string start_bytes() const;
    std::string end_bytes() const;

    // How the terminal shows a cell of the screen.
    ShownCell shown_form(const Cell& cell) const;
    const TerminalCaps& caps() const { return *caps_; }

private:
    using WantedScreen = std::array<WantedRow, screen_rows>;

    void repaint_start(const WantedScreen& wanted, int rows, std::string& out);
    std::string draw_changes(const WantedScreen& wanted, int rows, const Screen& screen);

    std::shared_ptr<const TerminalCaps> caps_;  // the description's strings
    PenWriter pen_;                             // colours and attributes
    RowPlanner rows_;                           // the bytes of each row
    GlyphTable glyphs_;                         // by code page 437 code
    std::array<ShownCell, screen_rows * screen_cols> shown_{};
    bool shown_valid_ = false;  // shown_ is what the terminal shows
    Drawing state_;             // pen, charset, cursor (its cells unused)
    int lines_ = screen_rows;   // the terminal's size
    int columns_ = screen_cols;
};

}  // namespace quorvan
