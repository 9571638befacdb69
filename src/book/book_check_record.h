// The record of the books that passed the whole check (their tables compared and
// `PRAGMA quick_check`), so that a book whose files have not changed since is not
// checked again at every `quorvan book` command.
//
// What a record is trusted for: the book's file and its -wal file as the kernel describes
// them (device, inode, size, and the times of the last change, which no program can set
// back: a write, a chmod or a time set by hand all move the change time), and this
// program's tables. A record is made only of files last written and changed two seconds
// or more before the check began, so that a change in the same tick of the file system's
// clock (two seconds where it keeps only a time of writing) cannot hide behind it. Damage that no program writes (the disk's own) changes no time: SQLite
// finds it where it reads a damaged page. The -wal file beside the book is checked
// whatever the record says (book_wal.h).
//
// The record is kept in $XDG_CACHE_HOME/quorvan/book-checks (~/.cache/quorvan/ when
// unset), a line a book, the last few books, and read only where it is the user's own and
// no other user may write it; without a home nothing is recorded and every book checked.
#pragma once

#include <time.h>

#include <optional>
#include <string>

namespace quorvan {

// The state of the book at `file` and its -wal file that a record would name, or none
// where no record may be made of it at `now` (the wall clock, as the file system keeps
// its times): written or changed within the two seconds before, or not to be read.
std::optional<std::string> book_check_key(const std::string& file, const struct timespec& now);

// The wall clock now.
struct timespec wall_clock_now();

// Whether the state `key` passed the whole check by this program.
bool book_check_recorded(const std::string& key);

// Records that the state `key` passed it. A record that cannot be kept is left out.
void record_book_check(const std::string& key);

}  // namespace quorvan
