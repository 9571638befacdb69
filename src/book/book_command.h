// `quorvan book`: the load book on the command line: the loads as a table, CSV or JSON,
// a file of them imported, a load removed.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "book/book_place.h"
#include "book/book_status.h"

namespace quorvan {

// The arguments after "book", the book at `place`; writes the output to `out` and the
// messages to `err`; returns the exit status.
int run_book_command(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                     std::ostream& err);

}  // namespace quorvan
