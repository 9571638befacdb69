// The SQLite statements of the load book's store: a failed call thrown as SqlFailure
// inside the store and turned into a BookFault at its edge, statements whose values are
// all bound parameters, and write transactions taken at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "book/sqlite_library.h"

namespace quorvan {

// A failed call of the library, thrown inside this file only and turned into a
// BookFault at the store's edge.
struct SqlFailure {
    int code;            // the extended result code
    int system_error;    // errno of the failing system call, or 0
    std::string detail;  // the library's message
};

struct Sql {
    const SqliteLibrary& lib;
    sqlite3* db;

    [[noreturn]] void fail() const {
        throw SqlFailure{lib.sqlite3_extended_errcode(db), lib.sqlite3_system_errno(db), lib.sqlite3_errmsg(db)};
    }
    void exec(const char* sql) const {
        if (lib.sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
};

class Statement {
public:
    Statement(const Sql& sql, const char* text) : sql_(sql) {
        if (sql_.lib.sqlite3_prepare_v2(sql_.db, text, -1, &statement_, nullptr) != SQLITE_OK) sql_.fail();
    }
    Statement(const Sql& sql, const std::string& text) : Statement(sql, text.c_str()) {}
    ~Statement() { sql_.lib.sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text) {
        check(sql_.lib.sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                         SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sql_.lib.sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& bind(int index, float value) {
        check(sql_.lib.sqlite3_bind_double(statement_, index, value));
        return *this;
    }
    Statement& bind(int index, double value) {
        check(sql_.lib.sqlite3_bind_double(statement_, index, value));
        return *this;
    }
    Statement& bind_null(int index) {
        check(sql_.lib.sqlite3_bind_null(statement_, index));
        return *this;
    }
    // True with a row to read, false when done.
    bool step() {
        const int result = sql_.lib.sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        sql_.fail();
    }
    // Runs it again with other values.
    void reset() { sql_.lib.sqlite3_reset(statement_); }

    std::int64_t integer(int column) const { return sql_.lib.sqlite3_column_int64(statement_, column); }
    float real(int column) const { return static_cast<float>(sql_.lib.sqlite3_column_double(statement_, column)); }
    double number(int column) const { return sql_.lib.sqlite3_column_double(statement_, column); }
    bool is_null(int column) const { return sql_.lib.sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        const unsigned char* text = sql_.lib.sqlite3_column_text(statement_, column);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }

private:
    void check(int result) const {
        if (result != SQLITE_OK) sql_.fail();
    }

    const Sql& sql_;
    sqlite3_stmt* statement_ = nullptr;
};

// Every write transaction rewrites the row of the book's own number (see book_schema.h).
inline constexpr const char* book_identity_write = "UPDATE book_identity SET writes = writes + 1";

// One write transaction: taken at once (so that a program waiting for another's lock
// waits in the busy timeout, not after reading), committed by commit(), rolled back if
// left without.
class WriteTransaction {
public:
    explicit WriteTransaction(const Sql& sql) : sql_(sql) {
        sql_.exec("BEGIN IMMEDIATE");
        changes_ = sql_.lib.sqlite3_total_changes(sql_.db);
    }
    ~WriteTransaction() {
        if (!done_) sql_.lib.sqlite3_exec(sql_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    // A transaction that changed no row writes nothing, and so needs no mark.
    void commit() {
        if (sql_.lib.sqlite3_total_changes(sql_.db) != changes_) sql_.exec(book_identity_write);
        sql_.exec("COMMIT");
        done_ = true;
    }

private:
    const Sql& sql_;
    int changes_ = 0;  // the connection's count of changed rows when it began
    bool done_ = false;
};

// One snapshot for the reads of one call.
class ReadTransaction {
public:
    explicit ReadTransaction(const Sql& sql) : sql_(sql) { sql_.exec("BEGIN"); }
    ~ReadTransaction() { sql_.lib.sqlite3_exec(sql_.db, "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    const Sql& sql_;
};

inline std::int64_t single_integer(const Sql& sql, const char* text) {
    Statement statement(sql, text);
    return statement.step() ? statement.integer(0) : 0;
}

// The system's words for an error number, in English whatever the locale.
std::string system_words(int error);

// Whether a failed call was another program holding the book.
inline bool held_by_another(const SqlFailure& failure) {
    return (failure.code & 0xff) == SQLITE_BUSY || (failure.code & 0xff) == SQLITE_LOCKED;
}

// Why a failed call leaves the book unusable, in words for row 25 and standard error.
std::string reason_of(const SqliteLibrary& lib, const SqlFailure& failure);

}  // namespace quorvan
