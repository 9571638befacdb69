// The SQLite library, loaded when the load book is first opened rather than at start-up:
// linked, it added half a millisecond to the time the program takes to paint its title.
#pragma once

#include <sqlite3.h>

#include <memory>

namespace quorvan {

// The functions of the library that the book's store calls.
// clang-format off
#define QUORVAN_SQLITE_FUNCTIONS(F) \
    F(sqlite3_bind_double) \
    F(sqlite3_bind_int64) \
    F(sqlite3_bind_null) \
    F(sqlite3_bind_text) \
    F(sqlite3_busy_handler) \
    F(sqlite3_busy_timeout) \
    F(sqlite3_close_v2) \
    F(sqlite3_column_double) \
    F(sqlite3_column_int64) \
    F(sqlite3_column_text) \
    F(sqlite3_column_type) \
    F(sqlite3_deserialize) \
    F(sqlite3_errmsg) \
    F(sqlite3_errstr) \
    F(sqlite3_exec) \
    F(sqlite3_extended_errcode) \
    F(sqlite3_finalize) \
    F(sqlite3_libversion_number) \
    F(sqlite3_open_v2) \
    F(sqlite3_prepare_v2) \
    F(sqlite3_progress_handler) \
    F(sqlite3_reset) \
    F(sqlite3_step) \
    F(sqlite3_system_errno) \
    F(sqlite3_total_changes)
// clang-format on

struct SqliteLibrary {
    void* handle = nullptr;  // the loaded library, closed with the record
#define QUORVAN_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
    QUORVAN_SQLITE_FUNCTIONS(QUORVAN_SQLITE_POINTER)
#undef QUORVAN_SQLITE_POINTER

    SqliteLibrary() = default;
    SqliteLibrary(const SqliteLibrary&) = delete;
    SqliteLibrary& operator=(const SqliteLibrary&) = delete;
    ~SqliteLibrary();
};

// The library with every function found, or null when it is not installed (or older than
// 3.35, which the book's statements need).
std::unique_ptr<SqliteLibrary> load_sqlite_library();

}  // namespace quorvan
