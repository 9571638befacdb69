/*
 * Builds candidate byte strings for one cursor move and keeps the shortest. The absolute address
 * comes first because it works from an unknown place; later candidates replace it only when
 * non-empty and strictly shorter, so a tie keeps the earlier one. An empty result means the cursor
 * is already there.
 */
#include "terminal/cursor_moves.h"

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

}  // namespace

std::string cursor_move(const TerminalCaps& caps, const CursorPlace& from, int row, int col, const Rewrite& rewrite) {
    if (from.known && from.row == row && from.col == col) return {};
    std::string best = caps.expand(caps.cursor_address, row - 1, col - 1);
    const auto consider = [&](const std::string& way) {
        if (!way.empty() && way.size() < best.size()) best = way;
    };
    // The limit is the best length at the time of the call, so rewriting can give up once it
    // cannot win.
    const auto rewritten = [&](int first) { return rewrite ? rewrite(first, best.size()) : std::string{}; };
    if (row == 1 && col == 1) consider(caps.cursor_home);
    if (from.known && from.row == row) {
        if (!caps.column_address.empty()) consider(caps.expand(caps.column_address, col - 1));
        if (col > from.col) {
            const int n = col - from.col;
            if (!caps.parm_right.empty()) consider(caps.expand(caps.parm_right, n));
            consider(times(caps.cursor_right, n));
            consider(rewritten(from.col));
        } else {
            const int n = from.col - col;
            if (!caps.parm_left.empty()) consider(caps.expand(caps.parm_left, n));
            consider(times(caps.cursor_left, n));
            if (!caps.carriage_return.empty()) {
                if (col == 1) {
                    consider(caps.carriage_return);
                } else {
                    // To the left margin, then right again: by steps, or over the cells.
                    std::string right = times(caps.cursor_right, col - 1);
                    if (!caps.parm_right.empty()) {
                        const std::string parm = caps.expand(caps.parm_right, col - 1);
                        if (right.empty() || parm.size() < right.size()) right = parm;
                    }
                    const std::string over = rewritten(1);
                    if (!over.empty() && (right.empty() || over.size() < right.size())) right = over;
                    if (!right.empty()) consider(caps.carriage_return + right);
                }
            }
        }
    } else if (from.known && from.col == col && !caps.row_address.empty()) {
        consider(caps.expand(caps.row_address, row - 1));
    } else if (from.known && !caps.row_address.empty() && !caps.column_address.empty()) {
        // Both coordinates change, so the two addresses compete as one joined string.
        consider(caps.expand(caps.row_address, row - 1) + caps.expand(caps.column_address, col - 1));
    }
    return best;
}

}  // namespace quorvan
