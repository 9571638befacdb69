/*
 * Turns a screen cell into what a terminal needs to show it: a look, a glyph and the bytes that
 * bring the pen to both. The writer holds only the terminal's fixed settings; the changing state
 * is the caller's Pen, updated along with the bytes appended, so it stays true only if those bytes
 * are sent in order. The look has to be set before the character set, because a reset on the way
 * to a look can change the character set or leave it unknown.
 */
#include "terminal/pen.h"

#include <utility>

#include "console/cp437.h"
#include "terminal/narrow_glyphs.h"

namespace quorvan {

// Worked through: PC 14 has the dark part 6, whose bits give 2 | 0 | 1 = 3. With 16 colours the
// result is 11, with 8 it is 3 in bold.
TerminalColour terminal_colour(int pc_colour, int terminal_colours) {
    const int dark = pc_colour & 7;
    const int ansi = (dark & 2) | ((dark & 1) << 2) | ((dark & 4) >> 2);
    if (pc_colour < 8) return {ansi, false};
    if (terminal_colours >= 16) return {ansi + 8, false};
    return {ansi, true};
}

bool looks_the_same(const ShownCell& a, const ShownCell& b) {
    // An unknown glyph differs even from another unknown one, so such a cell never passes for
    // already shown.
    if (a.glyph != b.glyph || a.glyph == unknown_glyph) return false;
    // One erased side is enough to leave the foreground and bold out, since neither shows in a
    // blank.
    if (a.glyph == blank_glyph && (a.erased || b.erased)) {
        return a.look.bg == b.look.bg && a.look.reverse == b.look.reverse && a.look.plain == b.look.plain;
    }
    return a.look == b.look;
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

GlyphTable glyph_table(const TerminalCaps& caps, bool utf8) {
    // The terminal's character for each VT100 line-piece letter; a piece that would need
    // a byte above 127, or a control, is drawn with its ASCII stand-in instead.
    std::array<char, 128> pieces{};
    const bool has_alternate = !caps.enter_acs.empty() && !caps.exit_acs.empty();
    // The description lists pairs, a letter and then the character to send for it; an odd letter
    // at the end is dropped. Without both switching strings the table stays zero and every glyph
    // falls back to ASCII.
    for (std::size_t i = 0; has_alternate && i + 1 < caps.acs_chars.size(); i += 2) {
        const auto letter = static_cast<unsigned char>(caps.acs_chars[i]);
        const auto shown = static_cast<unsigned char>(caps.acs_chars[i + 1]);
        if (letter < 128 && shown > 32 && shown < 127) pieces[letter] = static_cast<char>(shown);
    }
    GlyphTable glyphs{};
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = glyphs[static_cast<std::size_t>(code)];
        const auto byte = static_cast<std::uint8_t>(code);
        if (utf8) {
            const char32_t point = cp437_to_unicode(byte);
            glyph.id = point;
            glyph.bytes = utf8_of(point);
            continue;
        }
        const NarrowGlyph narrow = cp437_narrow_glyph(byte);
        const auto letter = static_cast<unsigned char>(narrow.line_piece);
        if (letter != 0 && letter < 128 && pieces[letter] != 0) {
            // The offset lies just past the last Unicode point, so a line piece never equals a
            // character: 'q' becomes 0x110071, while a plain q stays 0x71.
            glyph.id = alternate_glyph + letter;
            glyph.bytes = std::string(1, pieces[letter]);
            glyph.alternate = true;
        } else {
            glyph.id = static_cast<unsigned char>(narrow.ascii);
            glyph.bytes = std::string(1, narrow.ascii);
        }
    }
    return glyphs;
}

// ---------------------------------------------------------------------------
// The pen
// ---------------------------------------------------------------------------

PenWriter::PenWriter(std::shared_ptr<const TerminalCaps> caps, bool monochrome) : caps_(std::move(caps)) {
    const bool can_colour = caps_->colours >= 8 && !caps_->set_foreground.empty() && !caps_->set_background.empty();
    colours_ = can_colour && !monochrome ? caps_->colours : 0;
    // Without colours the flag stays false, so an ordinary cell's look equals the pen after sgr0
    // and needs no bytes of its own.
    plain_.plain = colours_ > 0;
}

Look PenWriter::look_of(const Cell& cell) const {
    Look look;
    // The masks keep the foreground in 0 to 15 and the background in 0 to 7, so a background never
    // asks for bold.
    const int fg = colour_number(cell.fg) & 15;
    const int bg = colour_number(cell.bg) & 7;
    if (colours_ > 0) {
        const TerminalColour fore = terminal_colour(fg, colours_);
        look.fg = static_cast<std::uint8_t>(fore.colour);
        look.bold = fore.bold;
        look.bg = static_cast<std::uint8_t>(terminal_colour(bg, colours_).colour);
    } else {
        look.reverse = bg != 0;  // light backgrounds as reverse video
        look.bold = fg >= 8;     // bright foregrounds as bold
    }
    return look;
}

// Without colours every look that isn't reversed passes, as its background is 0 like the plain
// one's.
bool PenWriter::erasable(const Look& look) const {
    if (look.reverse) return false;
    if (caps_->erases_in_colour) return true;
    return look.plain == plain_.plain && look.bg == plain_.bg;
}

bool PenWriter::erases_to(const Pen& pen, const ShownCell& cell) const {
    return pen.known && pen.look.bg == cell.look.bg && pen.look.reverse == cell.look.reverse &&
           pen.look.plain == cell.look.plain;
}

// Builds up to two strings, one from a reset and one stepping from the pen in use, and appends the
// shorter. From bold red to bold green the step is just the new foreground.
void PenWriter::set(Pen& pen, const Look& look, std::string& out) const {
    if (pen.known && pen.look == look) return;
    const auto colours = [&](const Look& from, bool from_plain) {
        std::string s;
        if (colours_ == 0 || look.plain) return s;
        // The terminal's own colours match no number, so coming from them both colours are sent,
        // even a 0 that looks unchanged.
        if (from_plain || from.fg != look.fg) s += caps_->expand(caps_->set_foreground, look.fg);
        if (from_plain || from.bg != look.bg) s += caps_->expand(caps_->set_background, look.bg);
        return s;
    };
    std::string reset = caps_->exit_attributes;
    if (look.bold) reset += caps_->enter_bold;
    if (look.reverse) reset += caps_->enter_reverse;
    reset += colours(plain_, true);

    // Attributes are only ever added by a step: taking one away needs the reset.
    const bool can_step = pen.known && !(pen.look.bold && !look.bold) && !(pen.look.reverse && !look.reverse) &&
                          !(look.plain && !pen.look.plain);
    if (can_step) {
        std::string step;
        if (look.bold && !pen.look.bold) step += caps_->enter_bold;
        if (look.reverse && !pen.look.reverse) step += caps_->enter_reverse;
        step += colours(pen.look, pen.look.plain);
        // A tie goes to the step, which leaves the character set as it was.
        if (step.size() <= reset.size()) {
            out += step;
            pen.look = look;
            return;
        }
    }
    out += reset;
    pen.look = look;
    pen.known = true;
    // The reset leaves the alternate character set where sgr0 holds rmacs.
    const bool resets_charset =
        !caps_->exit_acs.empty() && caps_->exit_attributes.find(caps_->exit_acs) != std::string::npos;
    if (caps_->enter_acs.empty() || resets_charset) {
        pen.charset = Charset::normal;
    } else {
        // Unknown differs from both sets, so the next glyph that isn't a blank sends its switch
        // again.
        pen.charset = Charset::unknown;
    }
}

void PenWriter::set_for(Pen& pen, const ShownCell& cell, std::string& out, bool erasing) const {
    if (erasing ? erases_to(pen, cell) : fits(pen, cell)) return;
    std::string direct;
    // Each candidate works on its own copy of the pen, so the one chosen brings its matching
    // character set state with it.
    Pen by_look = pen;
    set(by_look, cell.look, direct);
    // Keeping the foreground needs a known pen with real colours on both sides. With 7 on 1 in use
    // and a blank of 2 on 4 wanted, the direct way sends two colours and this one only the
    // background.
    if (erasing && pen.known && colours_ > 0 && !pen.look.plain && !cell.look.plain) {
        Look keep = cell.look;
        keep.fg = pen.look.fg;
        keep.bold = pen.look.bold;
        std::string kept;
        Pen by_keep = pen;
        set(by_keep, keep, kept);
        if (kept.size() < direct.size()) {
            out += kept;
            pen = by_keep;
            return;
        }
    }
    out += direct;
    pen = by_look;
}

void PenWriter::set_charset(Pen& pen, const Glyph& glyph, std::string& out) const {
    // Without a way into the alternate set, glyph_table gives no glyph that needs it.
    if (caps_->enter_acs.empty()) return;
    if (glyph.alternate) {
        if (pen.charset != Charset::alternate) out += caps_->enter_acs;
        pen.charset = Charset::alternate;
    } else if (glyph.id != blank_glyph) {  // a space is a space in either set
        if (pen.charset != Charset::normal) out += caps_->exit_acs;
        pen.charset = Charset::normal;
    }
}

}  // namespace quorvan
