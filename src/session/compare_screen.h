// The book's comparison of two loads on a screen of its own: their chance of a first hit
// by range in two columns, for a target and a wind of the screen's, each load's spread
// from its strings and groups. Escape or Enter gives the book's screen back.
#pragma once

#include "book/book_load.h"
#include "console/console.h"

namespace quorvan {

inline constexpr int compare_first_row = 7;  // the first row of ranges
inline constexpr int compare_last_row = 22;  // and the last

// The screen on two loads of the book, until Escape or Enter.
void run_compare_screen(Console& console, const BookLoad& first, const BookLoad& second);

}  // namespace quorvan
