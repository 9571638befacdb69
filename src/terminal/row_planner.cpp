#include "terminal/row_planner.h"

#include <utility>

namespace quorvan {

RowPlanner::RowPlanner(std::shared_ptr<const TerminalCaps> caps, PenWriter pen, bool repeat_unicode)
    : caps_(std::move(caps)), pen_(std::move(pen)), repeat_unicode_(repeat_unicode) {}

void RowPlanner::set_size(int lines, int columns) {
    lines_ = lines;
    columns_ = columns;
}

bool RowPlanner::is_last_cell(int row, int col) const {
    return caps_->auto_margins && !caps_->eat_newline && row == lines_ && col == columns_;
}

// ---------------------------------------------------------------------------
// The cursor
// ---------------------------------------------------------------------------

void RowPlanner::move_to(Drawing& d, int row, int col, const WantedRow* wanted, std::string& out) const {
    if (d.cursor.known && d.cursor.row == row && d.cursor.col == col) return;
    if (!caps_->moves_in_colour && d.pen.known && !(d.pen.look == pen_.plain())) pen_.set(d.pen, pen_.plain(), out);
    // Writing cells from..col-1 of this row again: each must already show its glyph, in
    // the pen and the character set in use.
    const auto rewrite = [&](int from, std::size_t limit) {
        std::string bytes;
        for (int c = from; c < col; ++c) {
            const Wanted& w = (*wanted)[static_cast<std::size_t>(c - 1)];
            const ShownCell& now = d.cells[static_cast<std::size_t>(c - 1)];
            if (!looks_the_same(now, w.cell) || !pen_.fits(d.pen, w.cell)) return std::string{};
            if (!caps_->enter_acs.empty() && w.cell.glyph != blank_glyph &&
                (w.glyph->alternate ? d.pen.charset != Charset::alternate : d.pen.charset != Charset::normal)) {
                return std::string{};
            }
            bytes += w.glyph->bytes;
            if (bytes.size() >= limit) return std::string{};
        }
        return bytes;
    };
    out +=
        wanted != nullptr ? cursor_move(*caps_, d.cursor, row, col, rewrite) : cursor_move(*caps_, d.cursor, row, col);
    d.cursor = {row, col, true};
}

// ---------------------------------------------------------------------------
// Writing cells
// ---------------------------------------------------------------------------

// What follows one glyph to make `count` of it in all, or empty when the terminal
// cannot repeat it (a repeat sequence must begin with the character itself, so that
// what follows it repeats whatever glyph went before).
std::string RowPlanner::repeat_tail(const Glyph& glyph, int count) const {
    if (caps_->repeat_char.empty() || count < 2) return {};
    if (glyph.bytes.size() > 1 && !repeat_unicode_) return {};
    const char probe = glyph.bytes.size() == 1 ? glyph.bytes[0] : 'x';
    const std::string whole = caps_->expand(caps_->repeat_char, static_cast<unsigned char>(probe), count);
    if (whole.empty() || whole[0] != probe || whole.find(probe, 1) != std::string::npos) return {};
    return whole.substr(1);
}

void RowPlanner::put_glyph(Drawing& d, int col, const Wanted& w, std::string& out) const {
    pen_.set_for(d.pen, w.cell, out);
    pen_.set_charset(d.pen, *w.glyph, out);
    out += w.glyph->bytes;
    d.cells[static_cast<std::size_t>(col - 1)] = {w.cell.glyph, d.pen.look};
}

// Writes the changed cells from `col` on, up to the first cell that is right already
// or `last`; a run of the same glyph in the same look goes out repeated where that is
// shorter. Returns the column after the run.
int RowPlanner::write_cells(Drawing& d, int row, int col, int last, const WantedRow& wanted, std::string& out) const {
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
        for (int i = 1; i < count; ++i) d.cells[static_cast<std::size_t>(c + i - 1)] = {w.cell.glyph, d.pen.look};
        c += count;
        d.cursor.col = c;
        if (d.cursor.col > columns_) d.cursor.known = false;  // at the margin: wrapped, or about to
    }
    return c;
}

// The last cell of a terminal that scrolls as soon as it is written: written with the
// margins off, or written one cell to the left and pushed into place by inserting the
// cell before it. A terminal with neither keeps what it shows there.
void RowPlanner::write_last_cell(Drawing& d, int row, const WantedRow& wanted, std::string& out) const {
    const int col = columns_;
    const Wanted& last = wanted[static_cast<std::size_t>(col - 1)];
    const Wanted& before = wanted[static_cast<std::size_t>(col - 2)];
    if (!caps_->exit_am_mode.empty() && !caps_->enter_am_mode.empty()) {
        move_to(d, row, col, &wanted, out);
        pen_.set_for(d.pen, last.cell, out);
        pen_.set_charset(d.pen, *last.glyph, out);
        out += caps_->exit_am_mode + last.glyph->bytes + caps_->enter_am_mode;
        d.cells[static_cast<std::size_t>(col - 1)] = {last.cell.glyph, d.pen.look};
        d.cursor.known = false;
        return;
    }
    const bool can_insert = !caps_->insert_char.empty() || !caps_->parm_insert.empty() ||
                            (!caps_->enter_insert.empty() && !caps_->exit_insert.empty());
    if (!can_insert) {
        d.cells[static_cast<std::size_t>(col - 1)] = last.cell;
        return;
    }
    move_to(d, row, col - 1, &wanted, out);
    put_glyph(d, col - 1, last, out);
    d.cells[static_cast<std::size_t>(col - 1)] = d.cells[static_cast<std::size_t>(col - 2)];
    d.cursor.col = col;
    move_to(d, row, col - 1, nullptr, out);
    pen_.set_for(d.pen, before.cell, out);
    pen_.set_charset(d.pen, *before.glyph, out);
    if (!caps_->insert_char.empty()) {
        out += caps_->insert_char + before.glyph->bytes;
    } else if (!caps_->parm_insert.empty()) {
        out += caps_->expand(caps_->parm_insert, 1) + before.glyph->bytes;
    } else {
        out += caps_->enter_insert + before.glyph->bytes + caps_->exit_insert;
    }
    d.cells[static_cast<std::size_t>(col - 2)] = {before.cell.glyph, d.pen.look};
    d.cursor.known = false;
}

// ---------------------------------------------------------------------------
// The row
// ---------------------------------------------------------------------------

// Draws the changes of one row, and with `erase_from` erases from that column to the
// end of the row instead of writing its blanks. `d` is a copy; `after` is where the
// terminal then stands.
std::string RowPlanner::draw_row(Drawing d, int row, const WantedRow& wanted, int erase_from, Drawing& after) const {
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
        pen_.set_for(d.pen, wanted[static_cast<std::size_t>(erase_from - 1)].cell, out, true);
        out += caps_->clr_eol;
        for (int col = erase_from; col <= screen_cols; ++col) {
            d.cells[static_cast<std::size_t>(col - 1)] = {blank_glyph, d.pen.look, true};
        }
    }
    after = std::move(d);
    return out;
}

// Writing every changed cell, or erasing the blank run that ends the row: from its first
// changed cell, or from where the run begins.
std::string RowPlanner::plan(Drawing& d, int row, const WantedRow& wanted) const {
    Drawing best_after;
    std::string best = draw_row(d, row, wanted, 0, best_after);
    const ShownCell& end = wanted[screen_cols - 1].cell;
    if (!caps_->clr_eol.empty() && end.glyph == blank_glyph && pen_.erasable(end.look)) {
        int tail = screen_cols;  // the blank run that ends the row begins here
        ShownCell erased = end;
        erased.erased = true;
        while (tail > 1 && looks_the_same(wanted[static_cast<std::size_t>(tail - 2)].cell, erased)) --tail;
        int changed_in_tail = 0;
        for (int c = tail; c <= screen_cols && changed_in_tail == 0; ++c) {
            if (!looks_the_same(d.cells[static_cast<std::size_t>(c - 1)],
                                wanted[static_cast<std::size_t>(c - 1)].cell)) {
                changed_in_tail = c;
            }
        }
        for (int from : {changed_in_tail, tail}) {
            if (from == 0) continue;
            Drawing after;
            std::string way = draw_row(d, row, wanted, from, after);
            if (way.size() < best.size()) {
                best = std::move(way);
                best_after = std::move(after);
            }
        }
    }
    d = std::move(best_after);
    return best;
}

}  // namespace quorvan
