// `quorvan card --book ID [options]`: the range card of a load of the book, its answers
// and coefficient as the card's options, its newest chronograph string's mean as the
// muzzle velocity when it has one; an option typed overrides the load's.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "book/book_load.h"
#include "book/book_place.h"
#include "flight/drag_curve.h"

namespace quorvan {

// The card's options of a load of the book, each where `typed` gives none: its answers,
// its coefficient or its own drag curve, its newest string's mean (and that string's
// powder temperature), its twist and length, its sensitivity (typed, or of its strings),
// its zero's day, and `with_truing` its truing (solved again from its observations,
// unless the figure it trued or other observations are typed). The heading's notes say
// what came from the book.
struct BookCardOptions {
    std::vector<std::string> options;
    std::optional<DragCurve> curve;
    std::string heading;
    std::string warning;  // what of the load the card leaves out, and why
};
BookCardOptions book_card_options(const BookLoad& load, std::span<const std::string_view> typed, bool with_truing);

// The load `id` of the book at `place`, or the status: 1 with the reason on `err` when
// the book cannot be used, 2 (nothing said) when it holds no such load.
std::variant<BookLoad, int> read_book_load(const BookPlace& place, std::int64_t id, std::string_view command,
                                           std::ostream& err);

// Whether the card's options name a load of the book (--book ID or --book=ID).
bool asks_for_book_card(std::span<const std::string_view> args);

// The card of the load; the statuses are the card's, and those of `quorvan book` for
// the book (1 when it cannot be used, 2 for no such load).
int run_book_card(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out, std::ostream& err);

}  // namespace quorvan
