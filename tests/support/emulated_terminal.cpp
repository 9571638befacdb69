/*
 * Runs the bytes drawn for a terminal through libvterm and compares the cells that come out with
 * the Screen they were meant to show. Fed bytes change the emulator's state, while sequences
 * libvterm does not recognise reach the fallback callbacks, which append them as text to the
 * public list `unhandled`. The comparison builds a wanted cell from each program cell and the
 * terminal description, reads the emulated cell at the same place and reports the differences as
 * text. Positions count from 1 on the outside and from 0 inside libvterm, so they are converted at
 * each call.
 */
#include "support/emulated_terminal.h"

#include <vterm.h>

#include <cstdio>

#include "console/cp437.h"
#include "terminal/narrow_glyphs.h"
#include "terminal/screen_encoder.h"

namespace quorvan::testing {

namespace {

std::string printable(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        // Through a signed char, byte 0x9B would be widened to a negative int and print as
        // FFFFFF9B instead of 9B.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 32 || byte >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

int on_control(unsigned char control, void* user) {
    static_cast<EmulatedTerminal*>(user)->unhandled.push_back("control " + printable(std::string(1, char(control))));
    // A result of 1 tells libvterm that the sequence has been dealt with.
    return 1;
}

int on_escape(const char* bytes, size_t len, void* user) {
    static_cast<EmulatedTerminal*>(user)->unhandled.push_back("ESC " + printable(std::string_view(bytes, len)));
    return 1;
}

// Rebuilds the sequence in a fixed form: leader, parameters joined by semicolons, intermediates, a
// space, then the final letter. Leader "?" with parameter 0 and final c gives "CSI ?0 c".
// unhandled_sequences compares against exactly this spelling, so the two must change together.
int on_csi(const char* leader, const long args[], int argcount, const char* intermed, char command, void* user) {
    std::string text = "CSI ";
    if (leader != nullptr) text += leader;
    for (int i = 0; i < argcount; ++i) {
        if (i > 0) text += ";";
        // CSI_ARG strips the flag bit libvterm keeps in the number. An omitted parameter adds no
        // digits but keeps its semicolon.
        const long arg = CSI_ARG(args[i]);
        if (arg != CSI_ARG_MISSING) text += std::to_string(arg);
    }
    if (intermed != nullptr) text += intermed;
    text += " ";
    text += command;
    static_cast<EmulatedTerminal*>(user)->unhandled.push_back(text);
    return 1;
}

// Registered for both OSC and DCS, so the record does not tell the two apart.
int on_string(const char* command, size_t len, void* user) {
    static_cast<EmulatedTerminal*>(user)->unhandled.push_back("string " + printable(std::string_view(command, len)));
    return 1;
}

int colour_index(const VTermColor& colour, bool background) {
    // The default flag is tested first because a default colour also carries a colour value, which
    // would otherwise be returned as an index or as 1000.
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 1000;  // a colour given as red, green and blue: the program never sends one
}

}  // namespace

struct EmulatedTerminal::Parts {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // libvterm keeps a pointer to this table, not a copy, so it has to live as long as the
    // emulator.
    VTermParserCallbacks fallbacks{};
};

EmulatedTerminal::EmulatedTerminal(int rows, int cols, bool utf8)
    : parts_(std::make_unique<Parts>()), rows_(rows), cols_(cols) {
    parts_->vt = vterm_new(rows, cols);
    vterm_set_utf8(parts_->vt, utf8 ? 1 : 0);
    parts_->screen = vterm_obtain_screen(parts_->vt);
    // Gives the alternate screen a buffer of its own, so that a program switching to it leaves the
    // main screen's cells alone.
    vterm_screen_enable_altscreen(parts_->screen, 1);
    vterm_screen_reset(parts_->screen, 1);
    parts_->fallbacks.control = on_control;
    parts_->fallbacks.escape = on_escape;
    parts_->fallbacks.csi = on_csi;
    parts_->fallbacks.osc = on_string;
    parts_->fallbacks.dcs = on_string;
    // `this` is handed to the callbacks as `user`, so the object must stay at one address; the
    // deleted copy operations see to that.
    vterm_screen_set_unrecognised_fallbacks(parts_->screen, &parts_->fallbacks, this);
}

// The screen layer belongs to the VTerm and is released with it.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(parts_->vt); }

void EmulatedTerminal::feed(std::string_view bytes) {
    // The parser keeps its state between calls, so a sequence may be split across two feeds.
    vterm_input_write(parts_->vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(parts_->screen);
}

void EmulatedTerminal::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(parts_->vt, rows, cols);
}

EmulatedCell EmulatedTerminal::at(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(parts_->screen, VTermPos{row - 1, col - 1}, &cell);
    EmulatedCell out;
    // Only the first code point of a cell is kept; combining marks after it are dropped.
    out.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    out.fg = colour_index(cell.fg, false);
    out.bg = colour_index(cell.bg, true);
    out.bold = cell.attrs.bold != 0;
    out.reverse = cell.attrs.reverse != 0;
    return out;
}

int EmulatedTerminal::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(parts_->vt), &pos);
    return pos.row + 1;
}

int EmulatedTerminal::cursor_col() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(parts_->vt), &pos);
    return pos.col + 1;
}

std::string EmulatedTerminal::row_text(int row) const {
    std::string text;
    for (int c = 1; c <= cols_; ++c) text += utf8_of(at(row, c).glyph);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

namespace {

// The VT100 line pieces as the emulator reads them.
char32_t line_piece(char letter) {
    switch (letter) {
    case 'q':
        return U'─';
    case 'x':
        return U'│';
    case 'l':
        return U'┌';
    case 'k':
        return U'┐';
    case 'm':
        return U'└';
    case 'j':
        return U'┘';
    case 't':
        return U'├';
    case 'u':
        return U'┤';
    case 'v':
        return U'┴';
    case 'w':
        return U'┬';
    case 'n':
        return U'┼';
    case 'a':
        return U'▒';
    default:
        return U'?';
    }
}

// Whether the description draws this line piece in its alternate set with an ASCII byte.
bool has_piece(const TerminalCaps& caps, char letter) {
    if (caps.enter_acs.empty() || caps.exit_acs.empty()) return false;
    // The string is a run of pairs, the piece's letter and then the byte that draws it: in "qqxx",
    // q is drawn by q and x by x. The first pair for the letter decides, and an odd last character
    // is ignored.
    for (std::size_t i = 0; i + 1 < caps.acs_chars.size(); i += 2) {
        const auto shown = static_cast<unsigned char>(caps.acs_chars[i + 1]);
        if (caps.acs_chars[i] == letter) return shown > 32 && shown < 127;
    }
    return false;
}

// The code point is written in decimal despite the U+: a bold A in colour 7 on 0 reads "U+65 7/0
// bold".
std::string describe(const EmulatedCell& cell) {
    return "U+" + std::to_string(static_cast<unsigned>(cell.glyph)) + " " + std::to_string(cell.fg) + "/" +
           std::to_string(cell.bg) + (cell.bold ? " bold" : "") + (cell.reverse ? " reverse" : "");
}

}  // namespace

EmulatedCell expected_cell(const Cell& cell, const ReadBack& how) {
    EmulatedCell want;
    if (how.utf8) {
        want.glyph = cp437_to_unicode(cell.code);
    } else {
        const NarrowGlyph narrow = cp437_narrow_glyph(cell.code);
        want.glyph = narrow.line_piece != 0 && has_piece(how.caps, narrow.line_piece)
                         ? line_piece(narrow.line_piece)
                         : static_cast<char32_t>(static_cast<unsigned char>(narrow.ascii));
    }
    const bool colours = how.caps.colours >= 8 && !how.caps.set_foreground.empty() && !how.monochrome;
    if (colours) {
        const TerminalColour fg = terminal_colour(colour_number(cell.fg), how.caps.colours);
        want.fg = fg.colour;
        want.bold = fg.bold;
        want.bg = terminal_colour(colour_number(cell.bg), how.caps.colours).colour;
    } else {
        // The colour indexes stay at -1 here. Black on light grey (0 on 7) is wanted as reverse
        // and not bold; a foreground numbered 8 or more adds bold.
        want.reverse = cell.bg != Colour::black;
        want.bold = colour_number(cell.fg) >= 8;
    }
    return want;
}

std::string read_back_differences(const EmulatedTerminal& emulator, const Screen& screen, const ReadBack& how,
                                  int rows) {
    std::string out;
    int shown = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= screen_cols; ++c) {
            const EmulatedCell want = expected_cell(screen.at(r, c), how);
            const EmulatedCell got = emulator.at(r, c);
            const bool blank = want.glyph == U' ';
            // Background and reverse are compared even for a blank, since they show without a
            // glyph.
            const bool same = got.glyph == want.glyph && got.bg == want.bg && got.reverse == want.reverse &&
                              (blank || (got.fg == want.fg && got.bold == want.bold));
            // The counter rises only for a cell that differs, so the first eight are described and
            // later ones are passed over.
            if (same || ++shown > 8) continue;
            out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": want " + describe(want) + ", got " +
                   describe(got) + "\n";
        }
    }
    // The emulator may have fewer rows than the screen: with `rows` at 24, a cursor on screen row
    // 25 is expected on row 24, its column unchanged.
    const int row = std::min(screen.row, rows);
    if (emulator.cursor_row() != row || emulator.cursor_col() != screen.col) {
        out += "cursor at " + std::to_string(emulator.cursor_row()) + "," + std::to_string(emulator.cursor_col()) +
               ", want " + std::to_string(row) + "," + std::to_string(screen.col) + "\n";
    }
    return out;
}

std::string unhandled_sequences(const EmulatedTerminal& emulator) {
    std::string out;
    for (const std::string& s : emulator.unhandled) {
        // Whole strings are matched, so the same sequence with other parameters is still reported.
        if (s == "CSI 22;0;0 t" || s == "CSI 23;0;0 t" || s == "CSI ?0 c" || s == "CSI ?1 c") continue;
        out += s + "\n";
    }
    return out;
}

}  // namespace quorvan::testing
