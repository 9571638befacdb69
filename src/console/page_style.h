// The look the book's screens share (the list, a load's page, the ladder, the comparison):
// black and red on light grey, a margin of one column on the left, nothing in column 80,
// a rule of line pieces under the headings.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/colour.h"
#include "console/console.h"

namespace quorvan::page {

inline constexpr Colour paper = Colour::light_grey;
inline constexpr Colour ink = Colour::black;              // the lines, the rule, the keys, the messages
inline constexpr Colour label = Colour::red;              // the title and the headings
inline constexpr Colour figure = Colour::blue;            // the figures that stand out
inline constexpr Colour chosen_ink = Colour::light_grey;  // the chosen line, light on black
inline constexpr Colour chosen_paper = Colour::black;

inline constexpr std::uint8_t rule_glyph = 196;  // ─
inline constexpr int left_margin = 2;
inline constexpr int last_column = 79;  // nothing is drawn in column 80

// `text` from `column` on, in `colour` on the paper, cut at the last column.
void draw_text(Console& console, int row, int column, Colour colour, std::string_view text);

// The rule across the page at `row`, from the margin to the last column.
void draw_rule(Console& console, int row);

}  // namespace quorvan::page
