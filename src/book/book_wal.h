// The -wal file beside a book: the library applies any it finds to the book, so one that
// no program holds (left by a program that crashed, or put there) is read first, and
// only the book's own is let through.
#pragma once

#include <optional>
#include <string>

#include "book/book_sql.h"
#include "book/sqlite_library.h"

namespace quorvan {

// Whether another program has the book at `path` open: it holds a lock on the book or
// on its -shm file.
bool book_held(const std::string& path);

// Why the -wal file beside the book at `path` must not be applied to it, or none: none
// when there is none, when it holds no finished transaction, when another program holds
// the book (it is that program's), and when what it holds is the book's own, every
// transaction carrying the book's number over the book's tables, sound; for a book from
// before the number, the transactions of the programs before it, and the one that
// brought it up carrying the number worked out from what it held then.
// A book of a version from before the book's own number gets, when this program brings
// it up, a number worked out from what it holds (its loads and inserts): the -wal file of
// that step can then be told for its own, where the book itself carries no number. Two
// books that held the same loads get the same number, as two copies of a book do.
std::int64_t number_from_content(const Sql& sql);

std::optional<std::string> stray_wal_refusal(const SqliteLibrary& lib, const std::string& path);

}  // namespace quorvan
