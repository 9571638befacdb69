/*
 * Sets position and colours before printing a clipped text; the rule takes the same path as a
 * text.
 */
#include "console/page_style.h"

#include <cstddef>

namespace quorvan::page {

void draw_text(Console& console, int row, int column, Colour colour, std::string_view text) {
    // Both end columns count: from column 2 there is room for 78 characters, from column 80 none.
    const int room = last_column - column + 1;
    if (room <= 0 || text.empty()) return;
    console.locate(row, column);
    console.set_colours(colour, paper);
    console.print_text(text.substr(0, static_cast<std::size_t>(room)), false);
}

void draw_rule(Console& console, int row) {
    draw_text(console, row, left_margin, ink, repeat_char(last_column - left_margin + 1, rule_glyph));
}

}  // namespace quorvan::page
