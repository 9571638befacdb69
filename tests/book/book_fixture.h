// Loads to keep, and a direct look into a book's file, for the book's tests.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include "book/book_load.h"
#include "book/book_store.h"

namespace quorvan::testing {

// The example load of the program: 223 Rem, 55 gr .224, 3200 ft/s, sight 1.5, zero 200,
// target 300, "Other" at the menu and a typed coefficient of .25.
inline BookLoad example_book_load() {
    BookLoad load;
    load.answers = {"223 Rem", "55", ".224", "3200", "1.5", "200", "300", "8", ".25"};
    load.coefficient = 0.25f;
    load.figures = {2467.25f, 2136.5f, 1.6f, -7.2f};
    return load;
}

// A load of its own for each `n`: the velocity's answer differs.
inline BookLoad numbered_load(int n) {
    BookLoad load = example_book_load();
    load.answers.velocity = std::to_string(1400 + n);
    load.answers.cartridge = "Load " + std::to_string(n);
    return load;
}

// One SQL statement's first column of its first row, as text, or the error.
inline std::string query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string answer;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        answer = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            answer = std::string("error: ") + sqlite3_errmsg(db);
        } else if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

// Runs statements on the file (made when missing); false on an error.
inline bool run_sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    const bool done = opened && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// The permission bits of a file or folder.
inline unsigned mode_of(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// The book at `path`, opened (made when missing), or a failed test.
inline std::unique_ptr<BookStore> open_store(const std::string& path) {
    BookOpening opening = open_book_store(path, true);
    return std::move(opening.store);
}

}  // namespace quorvan::testing
