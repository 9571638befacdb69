// Opening the book's file: the -wal file beside it and the book looked at read-only
// before anything may write, then the connection the store keeps, the journal and the
// tables brought up to this version.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "book/book_check_record.h"
#include "book/book_schema.h"
#include "book/book_sql.h"
#include "book/book_store.h"
#include "book/book_wal.h"
#include "book/sqlite_library.h"
#include "paths/guarded_open.h"

namespace quorvan {

namespace {

constexpr const char* wal_suffix = "-wal";
constexpr const char* shm_suffix = "-shm";

// A file that the program will not use, with the reason.
struct NotABook {
    std::string reason;
};

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The path as the library's URI: "file:" and the path, with what a URI gives a meaning
// of its own written as %XX.
std::string uri_of(const std::string& path) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || code < ' ' || code >= 0x7f) {
            constexpr const char* digits = "0123456789ABCDEF";
            uri += '%';
            uri += digits[code >> 4];
            uri += digits[code & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}

// A connection to the book, closed unless handed on.
class Connection {
public:
    Connection(const SqliteLibrary& lib, const std::string& uri, int flags) : lib_(lib) {
        opened_ = lib_.sqlite3_open_v2(uri.c_str(), &db_, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (opened_ == SQLITE_OK) lib_.sqlite3_busy_timeout(db_, book_busy_timeout_ms);
    }
    ~Connection() {
        if (db_ != nullptr) lib_.sqlite3_close_v2(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Why it did not open, or none.
    std::optional<std::string> failure() const {
        if (opened_ == SQLITE_OK) return std::nullopt;
        return reason_of(
            lib_, {lib_.sqlite3_extended_errcode(db_), lib_.sqlite3_system_errno(db_), lib_.sqlite3_errmsg(db_)});
    }
    Sql sql() const { return {lib_, db_}; }
    sqlite3* release() { return std::exchange(db_, nullptr); }

private:
    const SqliteLibrary& lib_;
    sqlite3* db_ = nullptr;
    int opened_ = SQLITE_OK;
};

// Why the book is no book to use, looked at through a connection that cannot write.
std::optional<std::string> look_refusal(const SqliteLibrary& lib, const std::string& uri) {
    const Connection look(lib, uri, SQLITE_OPEN_READONLY);
    if (auto failure = look.failure()) return failure;
    try {
        return book_refusal(lib, look.sql());
    } catch (const SqlFailure& failure) {
        return reason_of(lib, failure);
    }
}

// The empty -wal and -shm files that a look made beside a book it refused, removed
// again unless a program has the book open meanwhile.
void remove_made_beside(const std::string& path) {
    struct stat wal {};
    if (::stat((path + wal_suffix).c_str(), &wal) != 0 || wal.st_size != 0 || book_held(path)) return;
    ::unlink((path + wal_suffix).c_str());
    ::unlink((path + shm_suffix).c_str());
}

// Several programs can keep loads at once: readers and a writer side by side. The change
// of journal takes the file for itself, and the library does not wait for that with the
// busy timeout: a program making the book beside another one waits here.
void use_write_ahead_log(const Sql& sql) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(book_busy_timeout_ms);
    for (;;) {
        try {
            Statement statement(sql, "PRAGMA journal_mode = WAL");
            statement.step();
            return;
        } catch (const SqlFailure& failure) {
            if ((failure.code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Settings of the store's connection.
void set_up(const Sql& sql) {
    sql.exec("PRAGMA foreign_keys = ON");
    // The whole book read for its screen straight from the file's pages, not copies of them.
    sql.exec("PRAGMA mmap_size = 268435456");
}

// Refuses what is not a load book before anything is written (another program may have
// put one in its place since the look); brings an older one up to this version.
void prepare_book(const Sql& sql) {
    BookMarks marks;
    {
        const ReadTransaction snapshot(sql);
        marks = book_marks(sql);
    }
    if (!marks.empty() && marks.application != book_application_id) {
        throw NotABook{"not a load book (another program's database)"};
    }
    if (marks.version > book_schema_version) {
        throw NotABook{"made by a newer version of the program (book version " + std::to_string(marks.version) + ")"};
    }
    use_write_ahead_log(sql);
    sql.exec("PRAGMA synchronous = NORMAL");
    set_up(sql);
    if (marks.version == book_schema_version) return;
    WriteTransaction transaction(sql);
    // Another program may have brought it up meanwhile.
    const std::int64_t now_version = single_integer(sql, "PRAGMA user_version");
    // A book of before its own number gets the one worked out from what it holds, so that
    // this step's -wal file, should the program stop before it is written into the book,
    // is known for its own (book_wal.h).
    const bool numbered_from_content = now_version > 0 && now_version < book_identity_version;
    const std::int64_t number = numbered_from_content ? number_from_content(sql) : 0;
    for (std::int64_t step = now_version; step < book_schema_version; ++step) sql.exec(book_schema_steps[step]);
    if (numbered_from_content) {
        Statement numbering(sql, "UPDATE book_identity SET token = ?1");
        numbering.bind(1, number);
        numbering.step();
    }
    sql.exec(("PRAGMA application_id = " + std::to_string(book_application_id)).c_str());
    sql.exec(("PRAGMA user_version = " + std::to_string(book_schema_version)).c_str());
    sql.exec(book_identity_write);  // a step may change tables and no row
    transaction.commit();
}

}  // namespace

BookOpening open_book_store(const std::string& path, bool create) {
    std::unique_ptr<SqliteLibrary> library = load_sqlite_library();
    if (!library) return {nullptr, BookFault{path, "the SQLite library (libsqlite3.so.0, 3.36 or later) is missing"}};
    const auto refused = [&](std::string reason) { return BookOpening{nullptr, BookFault{path, std::move(reason)}}; };
    // The path walked a part at a time under the rule for every path from outside: no link,
    // file or folder that another user put in a shared folder, nothing but a regular file
    // (a device keeps nothing, and the library would make its journal beside it), nothing
    // made under /dev. A missing file is made here with its mode, never replaced if
    // another program made it first; the library is never asked to make one.
    const PathRules rules{PathEnd::regular_file, false, create, book_file_mode};
    const GuardedOpen walked = guarded_open(path, O_PATH | O_CLOEXEC, rules);
    if (walked.fd < 0) {
        if (!walked.refusal.empty()) return refused(walked.refusal);
        if (walked.not_made_under_dev) return refused("no book is made under /dev");
        if (walked.error == ENOENT && !create) return {};
        return refused(system_words(walked.error));
    }
    ::close(walked.fd);
    // The file the walk reached, every link resolved: the library opens it and keeps its
    // -wal and -shm files beside it. In a shared folder, one that another user put there
    // is theirs to fill or to read, and the book is not used.
    const std::string file = walked.path.empty() ? path : walked.path;
    for (const char* suffix : {wal_suffix, shm_suffix}) {
        const GuardedOpen beside =
            guarded_open(file + suffix, O_PATH | O_CLOEXEC, PathRules{PathEnd::anything, false, false});
        if (beside.fd >= 0) ::close(beside.fd);
        if (!beside.refusal.empty())
            return refused("the " + std::string(suffix) + " file beside it: " + beside.refusal);
    }
    // A book this program may not write, with no -wal file beside it, is read as it
    // stands: the library then makes nothing beside it, and no program writes it.
    const bool writable = ::access(file.c_str(), W_OK) == 0;
    const std::optional<std::string> read_only = writable ? std::nullopt : std::optional(system_words(errno));
    if (auto refusal = stray_wal_refusal(*library, file)) return refused(*refusal);
    const bool had_beside = exists(file + wal_suffix) || exists(file + shm_suffix);
    const std::string uri = uri_of(file) + (read_only && !had_beside ? "?immutable=1" : "");
    // Unchanged since it passed the whole check, the book is not checked again (see
    // book_check_record.h); the -wal file's check above is never left out.
    const std::optional<std::string> state = book_check_key(file, wall_clock_now());
    if (!state || !book_check_recorded(*state)) {
        if (auto refusal = look_refusal(*library, uri)) {
            if (!had_beside) remove_made_beside(file);
            return refused(*refusal);
        }
        if (state) record_book_check(*state);
    }
    Connection store(*library, uri, read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (auto failure = store.failure()) return refused(*failure);
    try {
        if (read_only) {
            set_up(store.sql());
        } else {
            prepare_book(store.sql());
        }
    } catch (const SqlFailure& failure) {
        BookOpening opening = refused(reason_of(*library, failure));
        opening.fault->in_use = held_by_another(failure);
        return opening;
    } catch (const NotABook& not_a_book) {
        return refused(not_a_book.reason);
    }
    sqlite3* db = store.release();
    return {std::unique_ptr<BookStore>(new BookStore(std::move(library), db, path, read_only)), std::nullopt,
            book_modes_warning(path)};
}

std::optional<BookFault> book_modes_warning(const std::string& path) {
    const std::optional<WideModes> wide = wide_modes(path, book_file_mode, book_folder_mode);
    if (!wide) return std::nullopt;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(wide->mode & 07777));
    const std::string reason =
        wide->folder
            ? "the book's folder is open to other users (mode " + std::string(mode) + "); chmod 700 keeps it yours"
            : "readable by other users (mode " + std::string(mode) + "); chmod 600 keeps it yours";
    return BookFault{wide->path, reason, false, true};
}

}  // namespace quorvan
