// The exit statuses of `quorvan book` and of each of its commands.
#pragma once

namespace quorvan::book_status {

inline constexpr int done = 0;
inline constexpr int unusable = 1;   // the book cannot be used (damaged, locked, not a book, none set)
inline constexpr int bad_input = 2;  // a wrong command line or file, or no such load; nothing changed

}  // namespace quorvan::book_status
