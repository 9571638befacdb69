// Drawing one row: the changes between what the terminal shows of a row and what it must
// show, written the cheapest way found (the cells that differ, runs of one glyph
// repeated, erasing to the end of the row), the cursor moved between them, and the last
// cell of a terminal that scrolls as soon as it is written.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "console/screen.h"
#include "terminal/cursor_moves.h"
#include "terminal/pen.h"
#include "terminal/terminal_caps.h"

namespace quorvan {

// A cell of the new screen: how it must look, and the glyph that draws it.
struct Wanted {
    ShownCell cell;
    const Glyph* glyph = nullptr;
};
using WantedRow = std::array<Wanted, screen_cols>;
using ShownRow = std::array<ShownCell, screen_cols>;

// Where the terminal stands while a row is drawn: copied to try one way against another.
struct Drawing {
    Pen pen;
    CursorPlace cursor;
    ShownRow cells{};  // the row being drawn, as the terminal shows it
};

class RowPlanner {
public:
    // `repeat_unicode`: the repeat sequence may repeat a glyph beyond ASCII.
    RowPlanner(std::shared_ptr<const TerminalCaps> caps, PenWriter pen, bool repeat_unicode);

    // The terminal's size.
    void set_size(int lines, int columns);

    // The fewest bytes found that make row `row` show `wanted`, from `d`, which holds
    // what the row shows; `d` then stands as the terminal does.
    std::string plan(Drawing& d, int row, const WantedRow& wanted) const;
    // Moves the cursor, the pen made plain first where the terminal cannot move in
    // colour; with `wanted`, writing the row's cells again is one of the ways.
    void move_to(Drawing& d, int row, int col, const WantedRow* wanted, std::string& out) const;

private:
    std::string draw_row(Drawing d, int row, const WantedRow& wanted, int erase_from, Drawing& after) const;
    int write_cells(Drawing& d, int row, int col, int last, const WantedRow& wanted, std::string& out) const;
    void write_last_cell(Drawing& d, int row, const WantedRow& wanted, std::string& out) const;
    void put_glyph(Drawing& d, int col, const Wanted& w, std::string& out) const;
    std::string repeat_tail(const Glyph& glyph, int count) const;
    bool is_last_cell(int row, int col) const;

    std::shared_ptr<const TerminalCaps> caps_;  // the description's strings
    PenWriter pen_;                             // the pen's changes
    bool repeat_unicode_;                       // glyphs beyond ASCII may go out repeated
    int lines_ = screen_rows;                   // the terminal's size
    int columns_ = screen_cols;
};

}  // namespace quorvan
