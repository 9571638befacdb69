// Moving the cursor: the fewest bytes from one place to another that the terminal's
// description offers (an absolute move, a move along the row or the column, steps left
// or right, a carriage return and steps, or writing again cells that already show what
// they must). A pure function of the description and the two places.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "terminal/terminal_caps.h"

namespace quorvan {

// Where the cursor stands, 1-based.
struct CursorPlace {
    int row = 0;
    int col = 0;
    bool known = false;  // false: anywhere (after a write at the margin, at the start)
};

// The bytes that write again the cells of the row from column `from` to the one before
// the cursor's target, in the pen in use, where each already shows what it must; empty
// where one cannot be so written or the bytes would reach `limit`.
using Rewrite = std::function<std::string(int from, std::size_t limit)>;

// The fewest bytes that take the cursor from `from` to `row`, `col`; `rewrite`, where
// given, offers writing cells again as one more way along the row.
std::string cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col,
                        const Rewrite& rewrite = {});

}  // namespace quorvan
