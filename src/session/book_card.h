// `quorvan card --book ID [options]`: the range card of a load of the book, its answers
// and coefficient as the card's options, its newest chronograph string's mean as the
// muzzle velocity when it has one; an option typed overrides the load's.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "book/book_place.h"

namespace quorvan {

// Whether the card's options name a load of the book (--book ID or --book=ID).
bool asks_for_book_card(std::span<const std::string_view> args);

// The card of the load; the statuses are the card's, and those of `quorvan book` for
// the book (1 when it cannot be used, 2 for no such load).
int run_book_card(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out, std::ostream& err);

}  // namespace quorvan
