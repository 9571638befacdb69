// The bench on the command line: `quorvan book show`, `shots`, `group`, `recipe`,
// `ladder`, `remove-string`, `remove-group` and `copy`.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "book/book_place.h"

namespace quorvan {

// Whether `word`, the first argument after "book", is one of the bench's commands.
bool is_bench_command(std::string_view word);

// Runs the bench's command `args` (its word first) on the book at `place`: output to
// `out` only when it is done, the reason to `err`; returns the status as `quorvan book`
// does (0, 1 when the book cannot be used, 2 for bad input or no such load, string or
// group, nothing written).
int run_bench_command(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                      std::ostream& err);

// The bench's lines of `quorvan book --help`.
extern const std::string_view bench_usage;
extern const std::string_view bench_help;

}  // namespace quorvan
