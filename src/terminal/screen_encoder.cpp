#include "terminal/screen_encoder.h"

#include <algorithm>
#include <utility>

#include "terminal/cp437.h"
#include "terminal/narrow_glyphs.h"

namespace quorvan {

TerminalColour terminal_colour(int pc_colour, int terminal_colours) {
    const int dark = pc_colour & 7;
    const int ansi = (dark & 2) | ((dark & 1) << 2) | ((dark & 4) >> 2);
    if (pc_colour < 8) return {ansi, false};
    if (terminal_colours >= 16) return {ansi + 8, false};
    return {ansi, true};
}

namespace {

constexpr std::uint32_t blank = ' ';

bool is_blank(const ShownCell& cell) { return cell.glyph == blank; }

std::string times(const std::string& text, int count) {
    std::string out;
    if (text.empty()) return out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace

bool looks_the_same(const ShownCell& a, const ShownCell& b) {
    if (a.glyph != b.glyph || a.glyph == unknown_glyph) return false;
    if (is_blank(a) && (a.erased || b.erased)) {
        return a.look.bg == b.look.bg && a.look.reverse == b.look.reverse && a.look.plain == b.look.plain;
    }
    return a.look == b.look;
}

// ---------------------------------------------------------------------------
// Glyphs and looks
// ---------------------------------------------------------------------------

ScreenEncoder::ScreenEncoder(TerminalCaps caps, EncoderOptions options) : caps_(std::move(caps)), options_(options) {
    const bool can_colour = caps_.colours >= 8 && !caps_.set_foreground.empty() && !caps_.set_background.empty();
    colours_ = can_colour && !options.monochrome ? caps_.colours : 0;
    plain_ = Look{};
    plain_.plain = colours_ > 0;

    // The terminal's character for each VT100 line-piece letter; a piece that would need
    // a byte above 127, or a control, is drawn with its ASCII stand-in instead.
    std::array<char, 128> pieces{};
    const bool has_alternate = !caps_.enter_acs.empty() && !caps_.exit_acs.empty();
    for (std::size_t i = 0; has_alternate && i + 1 < caps_.acs_chars.size(); i += 2) {
        const auto letter = static_cast<unsigned char>(caps_.acs_chars[i]);
        const auto shown = static_cast<unsigned char>(caps_.acs_chars[i + 1]);
        if (letter < 128 && shown > 32 && shown < 127) pieces[letter] = static_cast<char>(shown);
    }
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = glyphs_[static_cast<std::size_t>(code)];
        const auto byte = static_cast<std::uint8_t>(code);
        if (options.utf8) {
            const char32_t point = cp437_to_unicode(byte);
            glyph.id = point;
            glyph.bytes = utf8_of(point);
            continue;
        }
        const NarrowGlyph narrow = cp437_narrow_glyph(byte);
        const auto letter = static_cast<unsigned char>(narrow.line_piece);
        if (letter != 0 && letter < 128 && pieces[letter] != 0) {
            glyph.id = alternate_glyph + letter;
            glyph.bytes = std::string(1, pieces[letter]);
            glyph.alternate = true;
        } else {
            glyph.id = static_cast<unsigned char>(narrow.ascii);
            glyph.bytes = std::string(1, narrow.ascii);
        }
    }
}

ShownCell ScreenEncoder::shown_form(const Cell& cell) const {
    ShownCell shown;
    shown.glyph = glyphs_[cell.code].id;
    const int fg = colour_number(cell.fg) & 15;
    const int bg = colour_number(cell.bg) & 7;
    if (colours_ > 0) {
        const TerminalColour fore = terminal_colour(fg, colours_);
        shown.look.fg = static_cast<std::uint8_t>(fore.colour);
        shown.look.bold = fore.bold;
        shown.look.bg = static_cast<std::uint8_t>(terminal_colour(bg, colours_).colour);
    } else {
        shown.look.reverse = bg != 0;  // light backgrounds as reverse video
        shown.look.bold = fg >= 8;     // bright foregrounds as bold
    }
    return shown;
}

// Erasing gives blanks of this look: the terminal's own colours, or the current
// background where the terminal erases in it. Reverse video is never erased in.
bool ScreenEncoder::erasable(const Look& look) const {
    if (look.reverse) return false;
    if (caps_.erases_in_colour) return true;
    return look.plain == plain_.plain && look.bg == plain_.bg;
}

bool ScreenEncoder::pen_fits(const Drawing& d, const ShownCell& cell) const {
    return d.pen_known && d.pen == cell.look;
}

// Whether erasing now gives this blank: the background is all it needs.
bool ScreenEncoder::pen_erases_to(const Drawing& d, const ShownCell& cell) const {
    return d.pen_known && d.pen.bg == cell.look.bg && d.pen.reverse == cell.look.reverse &&
           d.pen.plain == cell.look.plain;
}

bool ScreenEncoder::is_last_cell(int row, int col) const {
    return caps_.auto_margins && !caps_.eat_newline && row == lines_ && col == columns_;
}

// ---------------------------------------------------------------------------
// Pen, character set, cursor
// ---------------------------------------------------------------------------

void ScreenEncoder::set_pen(Drawing& d, const Look& look, std::string& out) const {
    if (d.pen_known && d.pen == look) return;
    const auto colours = [&](const Look& from, bool from_plain) {
        std::string s;
        if (colours_ == 0 || look.plain) return s;
        if (from_plain || from.fg != look.fg) s += expand(caps_.set_foreground, look.fg);
        if (from_plain || from.bg != look.bg) s += expand(caps_.set_background, look.bg);
        return s;
    };
    std::string reset = caps_.exit_attributes;
    if (look.bold) reset += caps_.enter_bold;
    if (look.reverse) reset += caps_.enter_reverse;
    reset += colours(plain_, true);

    const bool can_step = d.pen_known && !(d.pen.bold && !look.bold) && !(d.pen.reverse && !look.reverse) &&
                          !(look.plain && !d.pen.plain);
    if (can_step) {
        std::string step;
        if (look.bold && !d.pen.bold) step += caps_.enter_bold;
        if (look.reverse && !d.pen.reverse) step += caps_.enter_reverse;
        step += colours(d.pen, d.pen.plain);
        if (step.size() <= reset.size()) {
            out += step;
            d.pen = look;
            return;
        }
    }
    out += reset;
    d.pen = look;
    d.pen_known = true;
    const bool resets_charset =
        !caps_.exit_acs.empty() && caps_.exit_attributes.find(caps_.exit_acs) != std::string::npos;
    if (caps_.enter_acs.empty()) {
        d.charset = Charset::normal;
    } else if (resets_charset) {
        d.charset = Charset::normal;
    } else {
        d.charset = Charset::unknown;
    }
}

// The pen for a cell, or with `erasing` for erasing to a blank, which needs only its
// background: the foreground in use may stay.
void ScreenEncoder::set_pen_for(Drawing& d, const ShownCell& cell, std::string& out, bool erasing) const {
    if (erasing ? pen_erases_to(d, cell) : pen_fits(d, cell)) return;
    std::string direct;
    Drawing by_look = d;
    set_pen(by_look, cell.look, direct);
    if (erasing && d.pen_known && colours_ > 0 && !d.pen.plain && !cell.look.plain) {
        Look keep = cell.look;
        keep.fg = d.pen.fg;
        keep.bold = d.pen.bold;
        std::string kept;
        Drawing by_keep = d;
        set_pen(by_keep, keep, kept);
        if (kept.size() < direct.size()) {
            out += kept;
            d = std::move(by_keep);
            return;
        }
    }
    out += direct;
    d.pen = by_look.pen;
    d.pen_known = by_look.pen_known;
    d.charset = by_look.charset;
}

void ScreenEncoder::set_charset(Drawing& d, const Glyph& glyph, std::string& out) const {
    if (caps_.enter_acs.empty()) return;
    if (glyph.alternate) {
        if (d.charset != Charset::alternate) out += caps_.enter_acs;
        d.charset = Charset::alternate;
    } else if (glyph.id != blank) {  // a space is a space in either set
        if (d.charset != Charset::normal) out += caps_.exit_acs;
        d.charset = Charset::normal;
    }
}

// The cheapest way to the cell: an absolute move, a move along the row or column, a
// step left or right, or rewriting the cells between when they are already right in
// the current pen.
void ScreenEncoder::move_to(Drawing& d, int row, int col, const WantedRow* wanted, std::string& out) const {
    if (d.cursor_known && d.row == row && d.col == col) return;
    if (!caps_.moves_in_colour && d.pen_known && !(d.pen == plain_)) set_pen(d, plain_, out);
    std::string best = expand(caps_.cursor_address, row - 1, col - 1);
    const auto consider = [&](const std::string& way) {
        if (!way.empty() && way.size() < best.size()) best = way;
    };
    if (row == 1 && col == 1) consider(caps_.cursor_home);
    // Rewriting cells from..col-1 of this row: each must already show its glyph, in the pen.
    const auto rewrite = [&](int from) {
        std::string bytes;
        if (wanted == nullptr) return bytes;
        for (int c = from; c < col; ++c) {
            const Wanted& w = (*wanted)[static_cast<std::size_t>(c - 1)];
            const ShownCell& now = d.cells[static_cast<std::size_t>(c - 1)];
            if (!looks_the_same(now, w.cell) || !pen_fits(d, w.cell)) return std::string{};
            if (!caps_.enter_acs.empty() && w.cell.glyph != blank &&
                (w.glyph->alternate ? d.charset != Charset::alternate : d.charset != Charset::normal)) {
                return std::string{};
            }
            bytes += w.glyph->bytes;
            if (bytes.size() >= best.size()) return std::string{};
        }
        return bytes;
    };
    if (d.cursor_known && d.row == row) {
        if (!caps_.column_address.empty()) consider(expand(caps_.column_address, col - 1));
        if (col > d.col) {
            const int n = col - d.col;
            if (!caps_.parm_right.empty()) consider(expand(caps_.parm_right, n));
            consider(times(caps_.cursor_right, n));
            consider(rewrite(d.col));
        } else {
            const int n = d.col - col;
            if (!caps_.parm_left.empty()) consider(expand(caps_.parm_left, n));
            consider(times(caps_.cursor_left, n));
            if (!caps_.carriage_return.empty()) {
                if (col == 1) {
                    consider(caps_.carriage_return);
                } else {
                    std::string right = times(caps_.cursor_right, col - 1);
                    if (!caps_.parm_right.empty()) {
                        const std::string parm = expand(caps_.parm_right, col - 1);
                        if (right.empty() || parm.size() < right.size()) right = parm;
                    }
                    const std::string over = rewrite(1);
                    if (!over.empty() && (right.empty() || over.size() < right.size())) right = over;
                    if (!right.empty()) consider(caps_.carriage_return + right);
                }
            }
        }
    } else if (d.cursor_known && d.col == col && !caps_.row_address.empty()) {
        consider(expand(caps_.row_address, row - 1));
    } else if (d.cursor_known && !caps_.row_address.empty() && !caps_.column_address.empty()) {
        consider(expand(caps_.row_address, row - 1) + expand(caps_.column_address, col - 1));
    }
    out += best;
    d.row = row;
    d.col = col;
    d.cursor_known = true;
}

// ---------------------------------------------------------------------------
// Writing cells
// ---------------------------------------------------------------------------

// What follows one glyph to make `count` of it in all, or empty when the terminal
// cannot repeat it (a repeat sequence must begin with the character itself, so that
// what follows it repeats whatever glyph went before).
std::string ScreenEncoder::repeat_tail(const Glyph& glyph, int count) const {
    if (caps_.repeat_char.empty() || count < 2) return {};
    if (glyph.bytes.size() > 1 && !options_.repeat_unicode) return {};
    const char probe = glyph.bytes.size() == 1 ? glyph.bytes[0] : 'x';
    const std::string whole = expand(caps_.repeat_char, static_cast<unsigned char>(probe), count);
    if (whole.empty() || whole[0] != probe || whole.find(probe, 1) != std::string::npos) return {};
    return whole.substr(1);
}

void ScreenEncoder::put_glyph(Drawing& d, int col, const Wanted& w, std::string& out) const {
    set_pen_for(d, w.cell, out);
    set_charset(d, *w.glyph, out);
    out += w.glyph->bytes;
    d.cells[static_cast<std::size_t>(col - 1)] = {w.cell.glyph, d.pen};
}

// Writes the changed cells from `col` on, up to the first cell that is right already
// or `last`; a run of the same glyph in the same look goes out repeated where that is
// shorter. Returns the column after the run.
int ScreenEncoder::write_cells(Drawing& d, int row, int col, int last, const WantedRow& wanted,
                               std::string& out) const {
    int c = col;
    const auto changed = [&](int at) {
        return !looks_the_same(d.cells[static_cast<std::size_t>(at - 1)],
                               wanted[static_cast<std::size_t>(at - 1)].cell);
    };
    while (c <= last && changed(c)) {
        if (is_last_cell(row, c)) {
            write_last_cell(d, row, wanted, out);
            ++c;
            continue;
        }
        const Wanted& w = wanted[static_cast<std::size_t>(c - 1)];
        int count = 1;
        while (c + count <= last && !is_last_cell(row, c + count) && changed(c + count) &&
               looks_the_same(wanted[static_cast<std::size_t>(c + count - 1)].cell, w.cell)) {
            ++count;
        }
        put_glyph(d, c, w, out);
        const std::string tail = repeat_tail(*w.glyph, count);
        const std::size_t one_by_one = static_cast<std::size_t>(count - 1) * w.glyph->bytes.size();
        if (!tail.empty() && tail.size() < one_by_one) {
            out += tail;
        } else {
            for (int i = 1; i < count; ++i) out += w.glyph->bytes;
        }
        for (int i = 1; i < count; ++i) d.cells[static_cast<std::size_t>(c + i - 1)] = {w.cell.glyph, d.pen};
        c += count;
        d.col = c;
        if (d.col > columns_) d.cursor_known = false;  // at the margin: wrapped, or about to
    }
    return c;
}

// The last cell of a terminal that scrolls as soon as it is written: written with the
// margins off, or written one cell to the left and pushed into place by inserting the
// cell before it. A terminal with neither keeps what it shows there.
void ScreenEncoder::write_last_cell(Drawing& d, int row, const WantedRow& wanted, std::string& out) const {
    const int col = columns_;
    const Wanted& last = wanted[static_cast<std::size_t>(col - 1)];
    const Wanted& before = wanted[static_cast<std::size_t>(col - 2)];
    if (!caps_.exit_am_mode.empty() && !caps_.enter_am_mode.empty()) {
        move_to(d, row, col, &wanted, out);
        set_pen_for(d, last.cell, out);
        set_charset(d, *last.glyph, out);
        out += caps_.exit_am_mode + last.glyph->bytes + caps_.enter_am_mode;
        d.cells[static_cast<std::size_t>(col - 1)] = {last.cell.glyph, d.pen};
        d.cursor_known = false;
        return;
    }
    const bool can_insert = !caps_.insert_char.empty() || !caps_.parm_insert.empty() ||
                            (!caps_.enter_insert.empty() && !caps_.exit_insert.empty());
    if (!can_insert) {
        d.cells[static_cast<std::size_t>(col - 1)] = last.cell;
        return;
    }
    move_to(d, row, col - 1, &wanted, out);
    put_glyph(d, col - 1, last, out);
    d.cells[static_cast<std::size_t>(col - 1)] = d.cells[static_cast<std::size_t>(col - 2)];
    d.col = col;
    move_to(d, row, col - 1, nullptr, out);
    set_pen_for(d, before.cell, out);
    set_charset(d, *before.glyph, out);
    if (!caps_.insert_char.empty()) {
        out += caps_.insert_char + before.glyph->bytes;
    } else if (!caps_.parm_insert.empty()) {
        out += expand(caps_.parm_insert, 1) + before.glyph->bytes;
    } else {
        out += caps_.enter_insert + before.glyph->bytes + caps_.exit_insert;
    }
    d.cells[static_cast<std::size_t>(col - 2)] = {before.cell.glyph, d.pen};
    d.cursor_known = false;
}

// Draws the changes of one row, and with `erase_from` erases from that column to the
// end of the row instead of writing its blanks. `d` is a copy; `after` is where the
// terminal then stands.
std::string ScreenEncoder::draw_row(Drawing d, int row, const WantedRow& wanted, int erase_from, Drawing& after) const {
    std::string out;
    const int last = erase_from > 0 ? erase_from - 1 : screen_cols;
    int c = 1;
    while (c <= last) {
        if (looks_the_same(d.cells[static_cast<std::size_t>(c - 1)], wanted[static_cast<std::size_t>(c - 1)].cell)) {
            ++c;
            continue;
        }
        if (!is_last_cell(row, c)) move_to(d, row, c, &wanted, out);
        c = write_cells(d, row, c, last, wanted, out);
    }
    if (erase_from > 0) {
        move_to(d, row, erase_from, &wanted, out);
        set_pen_for(d, wanted[static_cast<std::size_t>(erase_from - 1)].cell, out, true);
        out += caps_.clr_eol;
        for (int col = erase_from; col <= screen_cols; ++col) {
            d.cells[static_cast<std::size_t>(col - 1)] = {blank, d.pen, true};
        }
    }
    after = std::move(d);
    return out;
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

void ScreenEncoder::set_size(int lines, int columns) {
    lines_ = lines;
    columns_ = columns;
    invalidate();
}

void ScreenEncoder::invalidate() {
    shown_valid_ = false;
    state_ = Drawing{};
}

// A repaint starts from a cleared terminal, cleared in the blank most of the screen
// shows where the terminal erases in colour. The pen and character set stay as known.
void ScreenEncoder::repaint_start(const std::array<WantedRow, screen_rows>& wanted, int rows, std::string& out) {
    for (ShownCell& cell : shown_) cell = ShownCell{};
    if (caps_.clear_screen.empty()) return;
    std::array<int, 16> counts{};  // by background, erasable blanks only
    for (int r = 0; r < rows; ++r) {
        for (const Wanted& w : wanted[static_cast<std::size_t>(r)]) {
            if (is_blank(w.cell) && erasable(w.cell.look)) ++counts[w.cell.look.bg & 15];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    ShownCell fill{blank, plain_};
    if (*most > 0 && caps_.erases_in_colour) {
        for (int r = 0; r < rows && fill.look == plain_; ++r) {
            for (const Wanted& w : wanted[static_cast<std::size_t>(r)]) {
                if (is_blank(w.cell) && erasable(w.cell.look) && w.cell.look.bg == most - counts.begin()) {
                    fill = w.cell;
                    break;
                }
            }
        }
    }
    if (fill.look == plain_) {
        set_pen(state_, plain_, out);
    } else {
        set_pen_for(state_, fill, out, true);
    }
    out += caps_.clear_screen;
    state_.row = 1;
    state_.col = 1;
    state_.cursor_known = true;
    for (ShownCell& cell : shown_) cell = {blank, state_.pen, true};
}

std::string ScreenEncoder::encode(const Screen& screen) {
    const int rows = std::min(screen_rows, lines_);
    if (rows < 1) return {};
    std::array<WantedRow, screen_rows> wanted{};
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= screen_cols; ++c) {
            const Cell& cell = screen.at(r, c);
            wanted[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = {shown_form(cell),
                                                                                        &glyphs_[cell.code]};
        }
    }
    std::string out;
    if (!shown_valid_) {
        repaint_start(wanted, rows, out);
        shown_valid_ = true;
        return out + draw_changes(wanted, rows, screen);
    }
    // The changes to what the terminal shows, or clearing it and drawing what is not
    // blank: whichever is shorter.
    const auto shown_before = shown_;
    const Drawing state_before = state_;
    std::string by_changes = draw_changes(wanted, rows, screen);
    if (caps_.clear_screen.empty() || by_changes.size() <= caps_.clear_screen.size()) return by_changes;
    const auto shown_by_changes = shown_;
    const Drawing state_by_changes = state_;
    shown_ = shown_before;
    state_ = state_before;
    repaint_start(wanted, rows, out);
    out += draw_changes(wanted, rows, screen);
    if (out.size() < by_changes.size()) return out;
    shown_ = shown_by_changes;
    state_ = state_by_changes;
    return by_changes;
}

// The cells of rows 1 to `rows` that differ from what the terminal shows, row by row,
// each row the cheapest way, and the cursor.
std::string ScreenEncoder::draw_changes(const std::array<WantedRow, screen_rows>& wanted, int rows,
                                        const Screen& screen) {
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        const WantedRow& want = wanted[static_cast<std::size_t>(r - 1)];
        Drawing d = state_;
        std::copy_n(shown_.begin() + (r - 1) * screen_cols, screen_cols, d.cells.begin());
        int first_changed = 0;
        for (int c = 1; c <= screen_cols && first_changed == 0; ++c) {
            if (!looks_the_same(d.cells[static_cast<std::size_t>(c - 1)], want[static_cast<std::size_t>(c - 1)].cell)) {
                first_changed = c;
            }
        }
        if (first_changed == 0) continue;

        Drawing best_after;
        std::string best = draw_row(d, r, want, 0, best_after);
        const ShownCell& end = want[screen_cols - 1].cell;
        if (!caps_.clr_eol.empty() && is_blank(end) && erasable(end.look)) {
            int tail = screen_cols;  // the blank run that ends the row begins here
            ShownCell erased = end;
            erased.erased = true;
            while (tail > 1 && looks_the_same(want[static_cast<std::size_t>(tail - 2)].cell, erased)) --tail;
            int changed_in_tail = 0;
            for (int c = tail; c <= screen_cols && changed_in_tail == 0; ++c) {
                if (!looks_the_same(d.cells[static_cast<std::size_t>(c - 1)],
                                    want[static_cast<std::size_t>(c - 1)].cell)) {
                    changed_in_tail = c;
                }
            }
            for (int from : {changed_in_tail, tail}) {
                if (from == 0) continue;
                Drawing after;
                std::string way = draw_row(d, r, want, from, after);
                if (way.size() < best.size()) {
                    best = std::move(way);
                    best_after = std::move(after);
                }
            }
        }
        out += best;
        std::copy_n(best_after.cells.begin(), screen_cols, shown_.begin() + (r - 1) * screen_cols);
        state_ = std::move(best_after);
    }
    // The cursor where the screen has it; a pending wrap rests on the last column.
    const int row = std::clamp(screen.row, 1, rows);
    const int col = std::clamp(screen.col, 1, screen_cols);
    Drawing d = state_;
    std::copy_n(shown_.begin() + (row - 1) * screen_cols, screen_cols, d.cells.begin());
    move_to(d, row, col, &wanted[static_cast<std::size_t>(row - 1)], out);
    // The pen left in the screen's current colours and the normal character set, as the
    // next typed character is written: its echo is then the character alone.
    set_pen(d, shown_form(Cell{' ', screen.fg, screen.bg}).look, out);
    set_charset(d, glyphs_['x'], out);
    state_ = std::move(d);
    return out;
}

std::string ScreenEncoder::notice(std::string_view text) {
    std::string out;
    Drawing d;
    set_pen(d, plain_, out);
    if (d.charset != Charset::normal && !caps_.exit_acs.empty()) out += caps_.exit_acs;
    out += caps_.clear_screen.empty() ? expand(caps_.cursor_address, 0, 0) : caps_.clear_screen;
    const std::size_t fits = columns_ > 1 ? static_cast<std::size_t>(columns_ - 1) : 0;
    out += text.substr(0, std::min(text.size(), fits));
    invalidate();
    return out;
}

std::string ScreenEncoder::start_bytes(bool screen_modes) const {
    std::string out;
    if (screen_modes) out += caps_.enter_ca_mode + caps_.keypad_xmit;
    return out + caps_.enable_acs + caps_.cursor_normal;
}

std::string ScreenEncoder::end_bytes(bool screen_modes) const {
    std::string out = caps_.exit_attributes;
    if (!caps_.exit_acs.empty() && out.find(caps_.exit_acs) == std::string::npos) out += caps_.exit_acs;
    out += caps_.cursor_normal;
    if (!screen_modes) return out;
    // Without an alternate screen the prompt comes back below what the program showed.
    if (caps_.exit_ca_mode.empty()) out += expand(caps_.cursor_address, std::max(lines_, 1) - 1, 0);
    return out + caps_.keypad_local + caps_.exit_ca_mode;
}

}  // namespace quorvan
