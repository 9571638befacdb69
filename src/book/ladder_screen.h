// The ladder on the screen, from a load's page: the loads of its cartridge, bullet and
// powder by charge, each with its shots, mean, deviation, spread, the velocity gained per
// grain to the next charge and its smallest group; Escape goes back.
#pragma once

#include <vector>

#include "book/book_load.h"
#include "console/console.h"

namespace quorvan {

inline constexpr int ladder_first_row = 5;
inline constexpr int ladder_rows = 17;  // rows 5 to 21

// Draws the ladder of `load` (its steps `steps`, by charge) from its step `first` on.
void draw_ladder_screen(Console& console, const BookLoad& load, const std::vector<BookLoad>& steps, std::size_t first);

// The screen until Escape; Up and Down move it when the steps are more than its rows.
void run_ladder_screen(Console& console, const BookLoad& load, const std::vector<BookLoad>& steps);

}  // namespace quorvan
