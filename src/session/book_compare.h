// `quorvan book compare ID1 ID2 [card options]`: two loads of the book, their chance of
// a first hit by range side by side, on standard output.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "book/book_place.h"

namespace quorvan {

// `quorvan book compare ID1 ID2 [card options]` on the book at `place`: the status of
// `quorvan book` (2 for bad input or no such load, 1 for a book that cannot be used).
int run_book_compare(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                     std::ostream& err);

}  // namespace quorvan
