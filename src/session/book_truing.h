// `quorvan book true ID --observed R:V[moa|mil|in] ... --solve velocity|coefficient`: the
// load's card (as `quorvan card --book ID` flies it) trued to the observations and the
// fit kept with the load; `--untrue` takes it away.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "book/book_place.h"

namespace quorvan {

// Runs the command (the options after "true"); the statuses are the book's: 0, 1 when the
// book cannot be used, 2 for bad input, observations no single value fits included
// (the reason on `err`, nothing written).
int run_book_true(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out, std::ostream& err);

}  // namespace quorvan
