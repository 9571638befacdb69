#include "terminal/screen_encoder.h"

#include <algorithm>
#include <utility>

namespace quorvan {

ScreenEncoder::ScreenEncoder(TerminalCaps caps, EncoderOptions options)
    : caps_(std::make_shared<const TerminalCaps>(std::move(caps))),
      pen_(caps_, options.monochrome),
      rows_(caps_, pen_, options.repeat_unicode),
      glyphs_(glyph_table(*caps_, options.utf8)) {}

ShownCell ScreenEncoder::shown_form(const Cell& cell) const { return {glyphs_[cell.code].id, pen_.look_of(cell)}; }

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

void ScreenEncoder::set_size(int lines, int columns) {
    lines_ = lines;
    columns_ = columns;
    rows_.set_size(lines, columns);
    invalidate();
}

void ScreenEncoder::invalidate() {
    shown_valid_ = false;
    state_ = Drawing{};
}

// A repaint starts from a cleared terminal, cleared in the blank most of the screen
// shows where the terminal erases in colour. The pen and character set stay as known.
void ScreenEncoder::repaint_start(const WantedScreen& wanted, int rows, std::string& out) {
    for (ShownCell& cell : shown_) cell = ShownCell{};
    if (caps_->clear_screen.empty()) return;
    const auto erasable_blank = [&](const ShownCell& cell) {
        return cell.glyph == blank_glyph && pen_.erasable(cell.look);
    };
    std::array<int, 16> counts{};  // by background, erasable blanks only
    for (int r = 0; r < rows; ++r) {
        for (const Wanted& w : wanted[static_cast<std::size_t>(r)]) {
            if (erasable_blank(w.cell)) ++counts[w.cell.look.bg & 15];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    ShownCell fill{blank_glyph, pen_.plain()};
    if (*most > 0 && caps_->erases_in_colour) {
        for (int r = 0; r < rows && fill.look == pen_.plain(); ++r) {
            for (const Wanted& w : wanted[static_cast<std::size_t>(r)]) {
                if (erasable_blank(w.cell) && w.cell.look.bg == most - counts.begin()) {
                    fill = w.cell;
                    break;
                }
            }
        }
    }
    if (fill.look == pen_.plain()) {
        pen_.set(state_.pen, pen_.plain(), out);
    } else {
        pen_.set_for(state_.pen, fill, out, true);
    }
    out += caps_->clear_screen;
    state_.cursor = {1, 1, true};
    for (ShownCell& cell : shown_) cell = {blank_glyph, state_.pen.look, true};
}

std::string ScreenEncoder::encode(const Screen& screen) {
    const int rows = std::min(screen_rows, lines_);
    if (rows < 1) return {};
    WantedScreen wanted{};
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
    if (caps_->clear_screen.empty() || by_changes.size() <= caps_->clear_screen.size()) return by_changes;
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
std::string ScreenEncoder::draw_changes(const WantedScreen& wanted, int rows, const Screen& screen) {
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        const WantedRow& want = wanted[static_cast<std::size_t>(r - 1)];
        const auto shown_row = shown_.begin() + (r - 1) * screen_cols;
        const bool changed =
            !std::equal(shown_row, shown_row + screen_cols, want.begin(),
                        [](const ShownCell& now, const Wanted& w) { return looks_the_same(now, w.cell); });
        if (!changed) continue;
        Drawing d = state_;
        std::copy_n(shown_row, screen_cols, d.cells.begin());
        out += rows_.plan(d, r, want);
        std::copy_n(d.cells.begin(), screen_cols, shown_row);
        state_ = std::move(d);
    }
    // The cursor where the screen has it; a pending wrap rests on the last column.
    const int row = std::clamp(screen.row, 1, rows);
    const int col = std::clamp(screen.col, 1, screen_cols);
    Drawing d = state_;
    std::copy_n(shown_.begin() + (row - 1) * screen_cols, screen_cols, d.cells.begin());
    rows_.move_to(d, row, col, &wanted[static_cast<std::size_t>(row - 1)], out);
    // The pen left in the screen's current colours and the normal character set, as the
    // next typed character is written: its echo is then the character alone.
    pen_.set(d.pen, shown_form(Cell{' ', screen.fg, screen.bg}).look, out);
    pen_.set_charset(d.pen, glyphs_['x'], out);
    state_ = std::move(d);
    return out;
}

std::string ScreenEncoder::notice(std::string_view text) {
    std::string out;
    Pen pen;
    pen_.set(pen, pen_.plain(), out);
    if (pen.charset != Charset::normal && !caps_->exit_acs.empty()) out += caps_->exit_acs;
    out += caps_->clear_screen.empty() ? caps_->expand(caps_->cursor_address, 0, 0) : caps_->clear_screen;
    const std::size_t fits = columns_ > 1 ? static_cast<std::size_t>(columns_ - 1) : 0;
    out += text.substr(0, std::min(text.size(), fits));
    invalidate();
    return out;
}

std::string ScreenEncoder::start_bytes() const {
    return caps_->enter_ca_mode + caps_->keypad_xmit + caps_->enable_acs + caps_->cursor_normal;
}

std::string ScreenEncoder::end_bytes() const {
    std::string out = caps_->exit_attributes;
    if (!caps_->exit_acs.empty() && out.find(caps_->exit_acs) == std::string::npos) out += caps_->exit_acs;
    out += caps_->cursor_normal;
    // Without an alternate screen the program's end clears what it showed, and the shell's
    // prompt comes back at the top left.
    if (caps_->exit_ca_mode.empty()) {
        out += caps_->clear_screen.empty() ? caps_->expand(caps_->cursor_address, 0, 0) : caps_->clear_screen;
    }
    return out + caps_->keypad_local + caps_->exit_ca_mode;
}

}  // namespace quorvan
