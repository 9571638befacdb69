// `quorvan book`: the load book on the command line: the loads as a table, CSV or JSON,
// a file of them imported, a load removed.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "book/book_place.h"

namespace quorvan {

namespace book_status {
inline constexpr int done = 0;
inline constexpr int unusable = 1;   // the book cannot be used (damaged, locked, not a book, none set)
inline constexpr int bad_input = 2;  // a wrong command line or file, or no such load; nothing changed
}  // namespace book_status

// The arguments after "book", the book at `place`; writes the output to `out` and the
// messages to `err`; returns the exit status.
int run_book_command(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                     std::ostream& err);

}  // namespace quorvan
