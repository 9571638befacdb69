/*
 * Turns a failed SQLite call into a short reason: the primary result code picks a fixed phrase,
 * other failures fall back to the errno kept with them, then to SQLite's own text.
 */
#include "book/book_sql.h"

#include <cerrno>
#include <cstring>

namespace quorvan {

std::string system_words(int error) {
    const char* text = ::strerrordesc_np(error);
    return text != nullptr ? text : "error " + std::to_string(error);
}

std::string reason_of(const SqliteLibrary& lib, const SqlFailure& failure) {
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517 = 2 * 256 + 5, counts as
    // SQLITE_BUSY.
    switch (failure.code & 0xff) {
    case SQLITE_NOTADB:
        return "not a load book (not a database)";
    case SQLITE_CORRUPT:
        return "the file is damaged";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "in use by another program";
    case SQLITE_FULL:
        return system_words(ENOSPC);
    default:
        break;
    }
    if (failure.system_error != 0) return system_words(failure.system_error);
    return lib.sqlite3_errstr(failure.code);
}

}  // namespace quorvan
