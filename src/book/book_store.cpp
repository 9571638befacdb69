// The load book's SQLite file: opening it (and refusing what is not a book), its tables
// and their versions, and the statements, every value bound as a parameter.
#include "book/book_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "book/book_sql.h"
#include "book/sqlite_library.h"

namespace quorvan {

namespace {

// ---------------------------------------------------------------- the tables, by version

// What each version added to the one before; a file of version N gets the steps after N.
constexpr const char* schema_steps[book_schema_version] = {
    // 1: the loads, one row for each set of answers.
    "CREATE TABLE loads ("
    " id INTEGER PRIMARY KEY,"
    " saved_at INTEGER NOT NULL,"  // seconds since 1970 UTC, the last time computed
    " times INTEGER NOT NULL,"     // how many times it was computed
    " cartridge TEXT NOT NULL, weight TEXT NOT NULL, diameter TEXT NOT NULL,"
    " velocity TEXT NOT NULL, sight TEXT NOT NULL, zero_range TEXT NOT NULL,"
    " target_range TEXT NOT NULL, menu TEXT NOT NULL, coefficient_answer TEXT NOT NULL,"
    " bullet_type TEXT NOT NULL, coefficient REAL NOT NULL,"
    " zero_velocity REAL NOT NULL, target_velocity REAL NOT NULL,"
    " max_path_height REAL NOT NULL, target_path REAL NOT NULL,"
    " UNIQUE (cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu,"
    "         coefficient_answer));",
    // 2: the inserts printed for a load, and the list's order.
    "CREATE TABLE inserts ("
    " id INTEGER PRIMARY KEY,"
    " load_id INTEGER NOT NULL REFERENCES loads(id) ON DELETE CASCADE,"
    " printed_at INTEGER NOT NULL,"
    " primer_type TEXT NOT NULL, primer_maker TEXT NOT NULL, powder_type TEXT NOT NULL,"
    " powder_weight TEXT NOT NULL, bullet_configuration TEXT NOT NULL, bullet_maker TEXT NOT NULL);"
    "CREATE INDEX inserts_by_load ON inserts(load_id);"
    "CREATE INDEX loads_by_time ON loads(saved_at);",
};

constexpr const char* answer_columns =
    "cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu, coefficient_answer";
constexpr const char* answers_equal =
    "cartridge = ?1 AND weight = ?2 AND diameter = ?3 AND velocity = ?4 AND sight = ?5 AND"
    " zero_range = ?6 AND target_range = ?7 AND menu = ?8 AND coefficient_answer = ?9";
constexpr const char* insert_columns =
    "printed_at, primer_type, primer_maker, powder_type, powder_weight, bullet_configuration, bullet_maker";

// ---------------------------------------------------------------- opening

// A file that the program will not use, with the reason.
struct NotABook {
    std::string reason;
};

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

// Refuses what is not a load book before anything is written; brings an older one up
// to this version.
void prepare_book(const Sql& sql) {
    // The three looked at in one snapshot: another program may be making the book.
    sql.exec("BEGIN");
    std::int64_t application = 0;
    std::int64_t version = 0;
    std::int64_t tables = 0;
    try {
        application = single_integer(sql, "PRAGMA application_id");
        version = single_integer(sql, "PRAGMA user_version");
        tables = single_integer(sql, "SELECT count(*) FROM sqlite_master");
    } catch (const SqlFailure&) {
        sql.lib.sqlite3_exec(sql.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    sql.exec("COMMIT");
    const bool empty = application == 0 && version == 0 && tables == 0;
    if (!empty && application != book_application_id) throw NotABook{"not a load book (another program's database)"};
    if (version > book_schema_version) {
        throw NotABook{"made by a newer version of the program (book version " + std::to_string(version) + ")"};
    }
    use_write_ahead_log(sql);
    sql.exec("PRAGMA synchronous = NORMAL");
    sql.exec("PRAGMA foreign_keys = ON");
    // The whole book read for its screen straight from the file's pages, not copies of them.
    sql.exec("PRAGMA mmap_size = 268435456");
    if (version == book_schema_version) return;
    WriteTransaction transaction(sql);
    // Another program may have brought it up meanwhile.
    const std::int64_t now_version = single_integer(sql, "PRAGMA user_version");
    for (std::int64_t step = now_version; step < book_schema_version; ++step) sql.exec(schema_steps[step]);
    sql.exec(("PRAGMA application_id = " + std::to_string(book_application_id)).c_str());
    sql.exec(("PRAGMA user_version = " + std::to_string(book_schema_version)).c_str());
    transaction.commit();
}

// Binds the nine answers as ?1 to ?9.
void bind_answers(Statement& statement, const BookAnswers& a) {
    int index = 1;
    for (const std::string* answer : answers_in_order(a)) statement.bind(index++, *answer);
}

void insert_insert(const Sql& sql, std::int64_t load_id, const BookInsert& insert) {
    Statement statement(sql, std::string("INSERT INTO inserts (load_id, ") + insert_columns +
                                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    statement.bind(1, load_id).bind(2, insert.printed_at).bind(3, insert.primer_type).bind(4, insert.primer_maker);
    statement.bind(5, insert.powder_type).bind(6, insert.powder_weight).bind(7, insert.bullet_configuration);
    statement.bind(8, insert.bullet_maker);
    statement.step();
}

}  // namespace

BookStore::BookStore(std::unique_ptr<SqliteLibrary> library, sqlite3* db, std::string path)
    : library_(std::move(library)), db_(db), path_(std::move(path)) {}

BookStore::~BookStore() { library_->sqlite3_close_v2(db_); }

BookOpening open_book_store(const std::string& path, bool create) {
    std::unique_ptr<SqliteLibrary> library = load_sqlite_library();
    if (!library) return {nullptr, BookFault{path, "the SQLite library (libsqlite3.so.0, 3.35 or later) is missing"}};
    if (::access(path.c_str(), F_OK) != 0) {
        if (errno != ENOENT) return {nullptr, BookFault{path, system_words(errno)}};
        if (!create) return {};
        // Made here with its mode; never replaced if another program made it first.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno != EEXIST) return {nullptr, BookFault{path, system_words(errno)}};
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    // The file exists: the library is never asked to make one, and so cannot make one
    // with modes of its own.
    const int opened =
        library->sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const Sql sql{*library, db};
    if (opened != SQLITE_OK) {
        const SqlFailure failure{library->sqlite3_extended_errcode(db), library->sqlite3_system_errno(db),
                                 library->sqlite3_errmsg(db)};
        library->sqlite3_close_v2(db);
        return {nullptr, BookFault{path, reason_of(*library, failure)}};
    }
    library->sqlite3_busy_timeout(db, book_busy_timeout_ms);
    std::optional<std::string> refused;
    try {
        prepare_book(sql);
    } catch (const SqlFailure& failure) {
        refused = reason_of(*library, failure);
    } catch (const NotABook& not_a_book) {
        refused = not_a_book.reason;
    }
    if (refused) {
        library->sqlite3_close_v2(db);
        return {nullptr, BookFault{path, *refused}};
    }
    return {std::unique_ptr<BookStore>(new BookStore(std::move(library), db, path)), std::nullopt};
}

// ---------------------------------------------------------------- the store's work

namespace {

// Runs `work` on the connection; a failure of the library becomes the book's fault.
template <typename Work>
std::optional<BookFault> guarded(const SqliteLibrary& lib, sqlite3* db, const std::string& path, const Work& work) {
    try {
        work(Sql{lib, db});
    } catch (const SqlFailure& failure) {
        return BookFault{path, reason_of(lib, failure)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<BookFault> BookStore::save_load(BookLoad& load, BookTime now) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        Statement statement(sql,
                            std::string("INSERT INTO loads (") + answer_columns +
                                ", saved_at, times, bullet_type, coefficient, zero_velocity, target_velocity,"
                                " max_path_height, target_path)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 1, ?11, ?12, ?13, ?14, ?15, ?16)"
                                " ON CONFLICT DO UPDATE SET saved_at = excluded.saved_at, times = times + 1,"
                                " bullet_type = excluded.bullet_type, coefficient = excluded.coefficient,"
                                " zero_velocity = excluded.zero_velocity,"
                                " target_velocity = excluded.target_velocity,"
                                " max_path_height = excluded.max_path_height,"
                                " target_path = excluded.target_path"
                                " RETURNING id, times");
        bind_answers(statement, load.answers);
        statement.bind(10, now).bind(11, load.bullet_type).bind(12, load.coefficient);
        statement.bind(13, load.figures.zero_velocity).bind(14, load.figures.target_velocity);
        statement.bind(15, load.figures.max_path_height).bind(16, load.figures.target_path);
        if (!statement.step()) sql.fail();
        load.id = statement.integer(0);
        load.count = statement.integer(1);
        load.saved_at = now;
        statement.reset();
        transaction.commit();
    });
}

std::optional<BookFault> BookStore::add_insert(std::int64_t load_id, const BookInsert& insert) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        insert_insert(sql, load_id, insert);
        transaction.commit();
    });
}

namespace {

constexpr const char* load_columns =
    "id, saved_at, times, cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu,"
    " coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity, max_path_height, target_path";

BookLoad load_of(const Statement& row) {
    BookLoad load;
    load.id = row.integer(0);
    load.saved_at = row.integer(1);
    load.count = row.integer(2);
    int column = 3;
    for (std::string* answer : answers_in_order(load.answers)) *answer = row.text(column++);
    load.bullet_type = row.text(12);
    load.coefficient = row.real(13);
    load.figures = {row.real(14), row.real(15), row.real(16), row.real(17)};
    return load;
}

BookInsert insert_of(const Statement& row) {
    return {row.integer(1), row.text(2), row.text(3), row.text(4), row.text(5), row.text(6), row.text(7)};
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The newest first: `items` sorted through their indexes and moved once.
template <typename Item>
void newest_first(std::vector<Item>& items) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Item& x = items[a];
        const Item& y = items[b];
        return x.saved_at != y.saved_at ? x.saved_at > y.saved_at : x.id > y.id;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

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

}  // namespace

std::optional<BookFault> BookStore::read_loads(std::vector<BookLoad>& loads) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        loads.clear();
        const ReadTransaction snapshot(sql);
        loads.reserve(static_cast<std::size_t>(single_integer(sql, "SELECT count(*) FROM loads")));
        std::unordered_map<std::int64_t, std::size_t> index_of;
        // In the file's order, which is quicker than through the index of times.
        Statement statement(sql, std::string("SELECT ") + load_columns + " FROM loads");
        while (statement.step()) {
            loads.push_back(load_of(statement));
            index_of[loads.back().id] = loads.size() - 1;
        }
        // Each load's inserts in the order printed.
        Statement inserts(sql,
                          std::string("SELECT load_id, ") + insert_columns + " FROM inserts ORDER BY printed_at, id");
        while (inserts.step()) {
            const auto found = index_of.find(inserts.integer(0));
            if (found != index_of.end()) loads[found->second].inserts.push_back(insert_of(inserts));
        }
        newest_first(loads);
    });
}

std::optional<BookFault> BookStore::read_listing(std::vector<BookListing>& listing) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        listing.clear();
        const ReadTransaction snapshot(sql);
        listing.reserve(static_cast<std::size_t>(single_integer(sql, "SELECT count(*) FROM loads")));
        std::unordered_map<std::int64_t, std::size_t> index_of;
        Statement statement(sql,
                            "SELECT id, saved_at, cartridge, weight, velocity, zero_range, target_range, bullet_type,"
                            " coefficient FROM loads");
        while (statement.step()) {
            BookListing& entry = listing.emplace_back();
            entry.id = statement.integer(0);
            entry.saved_at = statement.integer(1);
            entry.cartridge = statement.text(2);
            entry.weight = statement.text(3);
            entry.velocity = statement.text(4);
            entry.zero = statement.text(5);
            entry.target = statement.text(6);
            entry.bullet_type = statement.text(7);
            entry.coefficient = statement.real(8);
            entry.found_by = lower(entry.cartridge + '\n' + entry.bullet_type);
            index_of[entry.id] = listing.size() - 1;
        }
        Statement inserts(sql, "SELECT load_id, bullet_configuration, bullet_maker, powder_type FROM inserts");
        while (inserts.step()) {
            const auto found = index_of.find(inserts.integer(0));
            if (found == index_of.end()) continue;
            listing[found->second].found_by +=
                lower('\n' + inserts.text(1) + '\n' + inserts.text(2) + '\n' + inserts.text(3));
        }
        newest_first(listing);
    });
}

std::optional<BookFault> BookStore::read_load(std::int64_t id, BookLoad& load, bool& found) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        const ReadTransaction snapshot(sql);
        Statement statement(sql, std::string("SELECT ") + load_columns + " FROM loads WHERE id = ?1");
        statement.bind(1, id);
        found = statement.step();
        if (!found) return;
        load = load_of(statement);
        Statement inserts(sql, std::string("SELECT load_id, ") + insert_columns +
                                   " FROM inserts WHERE load_id = ?1 ORDER BY printed_at, id");
        inserts.bind(1, id);
        while (inserts.step()) load.inserts.push_back(insert_of(inserts));
    });
}

std::optional<BookFault> BookStore::count_loads(std::int64_t& count) {
    return guarded(*library_, db_, path_,
                   [&](const Sql& sql) { count = single_integer(sql, "SELECT count(*) FROM loads"); });
}

std::optional<BookFault> BookStore::remove_load(std::int64_t id, bool& removed) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        Statement statement(sql, "DELETE FROM loads WHERE id = ?1 RETURNING id");
        statement.bind(1, id);
        removed = statement.step();
        statement.reset();
        transaction.commit();
    });
}

std::optional<BookFault> BookStore::import_loads(const std::vector<BookLoad>& loads, BookImportCounts* counts) {
    BookImportCounts done;
    std::optional<BookFault> fault = guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        for (const BookLoad& load : loads) {
            Statement found(sql, std::string("SELECT id, saved_at, times FROM loads WHERE ") + answers_equal);
            bind_answers(found, load.answers);
            std::int64_t id = 0;
            bool was_there = false;
            bool changed = true;  // a new load, or one the file's load changes
            if (found.step()) {
                id = found.integer(0);
                was_there = true;
                const bool newer = load.saved_at > found.integer(1);
                changed = newer || load.count > found.integer(2);
                Statement merge(sql,
                                "UPDATE loads SET times = max(times, ?2), saved_at = max(saved_at, ?3),"
                                " bullet_type = iif(?4, ?5, bullet_type), coefficient = iif(?4, ?6, coefficient),"
                                " zero_velocity = iif(?4, ?7, zero_velocity),"
                                " target_velocity = iif(?4, ?8, target_velocity),"
                                " max_path_height = iif(?4, ?9, max_path_height),"
                                " target_path = iif(?4, ?10, target_path) WHERE id = ?1");
                merge.bind(1, id).bind(2, load.count).bind(3, load.saved_at).bind(4, std::int64_t{newer});
                merge.bind(5, load.bullet_type).bind(6, load.coefficient).bind(7, load.figures.zero_velocity);
                merge.bind(8, load.figures.target_velocity).bind(9, load.figures.max_path_height);
                merge.bind(10, load.figures.target_path);
                merge.step();
            } else {
                Statement add(sql, std::string("INSERT INTO loads (id, ") + answer_columns +
                                       ", saved_at, times, bullet_type, coefficient, zero_velocity,"
                                       " target_velocity, max_path_height, target_path) VALUES ("
                                       " iif(?10 > 0 AND NOT EXISTS (SELECT 1 FROM loads WHERE id = ?10), ?10, NULL),"
                                       " ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)"
                                       " RETURNING id");
                bind_answers(add, load.answers);
                add.bind(10, load.id).bind(11, load.saved_at).bind(12, load.count).bind(13, load.bullet_type);
                add.bind(14, load.coefficient).bind(15, load.figures.zero_velocity);
                add.bind(16, load.figures.target_velocity).bind(17, load.figures.max_path_height);
                add.bind(18, load.figures.target_path);
                if (!add.step()) sql.fail();
                id = add.integer(0);
                add.reset();
            }
            for (const BookInsert& insert : load.inserts) {
                Statement kept(sql, std::string("SELECT 1 FROM inserts WHERE load_id = ?1 AND printed_at = ?2 AND"
                                                " primer_type = ?3 AND primer_maker = ?4 AND powder_type = ?5 AND"
                                                " powder_weight = ?6 AND bullet_configuration = ?7 AND"
                                                " bullet_maker = ?8"));
                kept.bind(1, id).bind(2, insert.printed_at).bind(3, insert.primer_type).bind(4, insert.primer_maker);
                kept.bind(5, insert.powder_type).bind(6, insert.powder_weight).bind(7, insert.bullet_configuration);
                kept.bind(8, insert.bullet_maker);
                if (kept.step()) continue;
                insert_insert(sql, id, insert);
                changed = true;
            }
            ++(!changed ? done.unchanged : was_there ? done.merged : done.added);
        }
        transaction.commit();
    });
    if (!fault && counts != nullptr) *counts = done;
    return fault;
}

}  // namespace quorvan
