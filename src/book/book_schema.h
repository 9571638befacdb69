// The book's tables by version, and the check that a file holds them as this program
// makes them: every table, its columns, its keys and indexes. A new table is one more
// step; the check follows from the steps.
#pragma once

#include <optional>
#include <string>

#include "book/book_sql.h"
#include "book/book_store.h"

namespace quorvan {

// What each version added to the one before; a file of version N gets the steps after N.
extern const char* const book_schema_steps[book_schema_version];

// The version from which a book knows itself: its table `book_identity` holds a number
// drawn when the book was made, and every write of the program rewrites its row, so
// that each transaction in the book's -wal file carries the book's own number.
inline constexpr int book_identity_version = 3;
inline constexpr const char* book_identity_table = "book_identity";

// Why the tables of the file open on `sql` are not those of a book of `version`, or
// none. Tables of the file that the version does not have are left to it.
std::optional<std::string> schema_mismatch(const SqliteLibrary& lib, const Sql& sql, int version);

// A load book's marks, read from a file: none where the file is not one.
struct BookMarks {
    std::int64_t application = 0;
    std::int64_t version = 0;
    std::int64_t tables = 0;
    bool empty() const { return application == 0 && version == 0 && tables == 0; }
};
BookMarks book_marks(const Sql& sql);

// Why the file open on `sql` is no load book this program may use (another program's,
// a newer version's, tables not as made, damaged), or none. An empty file passes.
std::optional<std::string> book_refusal(const SqliteLibrary& lib, const Sql& sql);

// The book's own number, or none before its version knew one.
std::optional<std::int64_t> book_token(const Sql& sql);

}  // namespace quorvan
