#include "terminal/cursor_moves.h"

#include <functional>

namespace quorvan {

namespace {

// Empty when the capability is missing, which consider() skips, so callers need no check of their
// own.
std::string times(const std::string& text, int count) {
    std::string out;
    if (text.empty()) return out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// The shortest way found so far; an empty way is no way.
struct Shortest {
    std::string way;
    void consider(const std::string& other) {
        if (!other.empty() && other.size() < way.size()) way = other;
    }
};

// The shorter of two ways, either of which may be none (empty).
std::string shorter(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return b.size() < a.size() ? b : a;
}

// The cells of the row written again from column `first` up to the target, or none.
using Rewritten = std::function<std::string(int first)>;

// Right along the row by `n` columns.
void consider_right(Shortest& best, const TerminalCaps& caps, int from_col, int n, const Rewritten& rewritten) {
    if (!caps.parm_right.empty()) best.consider(caps.expand(caps.parm_right, n));
    best.consider(times(caps.cursor_right, n));
    best.consider(rewritten(from_col));
}

// To the left margin, then right again to `col`: by steps, or over the cells.
void consider_from_the_margin(Shortest& best, const TerminalCaps& caps, int col, const Rewritten& rewritten) {
    if (caps.carriage_return.empty()) return;
    if (col == 1) {
        best.consider(caps.carriage_return);
        return;
    }
    std::string right = times(caps.cursor_right, col - 1);
    if (!caps.parm_right.empty()) right = shorter(right, caps.expand(caps.parm_right, col - 1));
    right = shorter(right, rewritten(1));
    if (!right.empty()) best.consider(caps.carriage_return + right);
}

// Left along the row by `n` columns, to `col`.
void consider_left(Shortest& best, const TerminalCaps& caps, int col, int n, const Rewritten& rewritten) {
    if (!caps.parm_left.empty()) best.consider(caps.expand(caps.parm_left, n));
    best.consider(times(caps.cursor_left, n));
    consider_from_the_margin(best, caps, col, rewritten);
}

// Along the row the cursor is on.
void consider_along_the_row(Shortest& best, const TerminalCaps& caps, const CursorPlace& from, int col,
                            const Rewritten& rewritten) {
    if (!caps.column_address.empty()) best.consider(caps.expand(caps.column_address, col - 1));
    if (col > from.col) {
        consider_right(best, caps, from.col, col - from.col, rewritten);
    } else {
        consider_left(best, caps, col, from.col - col, rewritten);
    }
}

// To another row, by its address alone in the same column, or by both addresses.
void consider_other_row(Shortest& best, const TerminalCaps& caps, const CursorPlace& from, int row, int col) {
    if (caps.row_address.empty()) return;
    if (from.col == col) {
        best.consider(caps.expand(caps.row_address, row - 1));
    } else if (!caps.column_address.empty()) {
        best.consider(caps.expand(caps.row_address, row - 1) + caps.expand(caps.column_address, col - 1));
    }
}

}  // namespace

std::string cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col, const Rewrite& rewrite) {
    if (from.known && from.row == row && from.col == col) return {};
    Shortest best{caps.expand(caps.cursor_address, row - 1, col - 1)};
    const Rewritten rewritten = [&](int first) { return rewrite ? rewrite(first, best.way.size()) : std::string{}; };
    if (row == 1 && col == 1) best.consider(caps.cursor_home);
    if (!from.known) return best.way;
    if (from.row == row) {
        consider_along_the_row(best, caps, from, col, rewritten);
    } else {
        consider_other_row(best, caps, from, row, col);
    }
    return best.way;
}

}  // namespace quorvan
