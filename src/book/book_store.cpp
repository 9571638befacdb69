// The load book's statements, every value bound as a parameter. Opening the file is
// book_opening.cpp; its tables, book_schema.cpp.
#include "book/book_store.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "book/bench_sql.h"
#include "book/book_sql.h"
#include "book/load_rows.h"
#include "book/sqlite_library.h"

namespace quorvan {

namespace {

constexpr const char* answer_columns =
    "cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu, coefficient_answer";
constexpr const char* answers_equal =
    "cartridge = ?1 AND weight = ?2 AND diameter = ?3 AND velocity = ?4 AND sight = ?5 AND"
    " zero_range = ?6 AND target_range = ?7 AND menu = ?8 AND coefficient_answer = ?9";
// Binds the nine answers as ?1 to ?9.
void bind_answers(Statement& statement, const BookAnswers& a) {
    // SQLite counts parameters from 1, though it counts result columns from 0.
    int index = 1;
    // All nine columns are TEXT, so an order that differs from answer_columns would raise no error
    // and just file the answers under the wrong names.
    for (const std::string* answer : answers_in_order(a)) statement.bind(index++, *answer);
}

void bind_insert(Statement& statement, std::int64_t load_id, const BookInsert& insert) {
    statement.bind(1, load_id).bind(2, insert.printed_at).bind(3, insert.primer_type).bind(4, insert.primer_maker);
    statement.bind(5, insert.powder_type).bind(6, insert.powder_weight).bind(7, insert.bullet_configuration);
    statement.bind(8, insert.bullet_maker);
}

void insert_insert(const Sql& sql, std::int64_t load_id, const BookInsert& insert) {
    Statement statement(sql, std::string("INSERT INTO inserts (load_id, ") + insert_columns +
                                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    bind_insert(statement, load_id, insert);
    statement.step();
}

}  // namespace

BookStore::BookStore(std::unique_ptr<SqliteLibrary> library, sqlite3* db, std::string path,
                     std::optional<std::string> read_only)
    : library_(std::move(library)), db_(db), path_(std::move(path)), read_only_(std::move(read_only)) {}

// The body runs before the members are destroyed, so library_ is still there to close the
// connection that came from it.
BookStore::~BookStore() { library_->sqlite3_close_v2(db_); }

std::optional<BookFault> BookStore::refused_write() const {
    if (read_only_) return BookFault{path_, *read_only_};
    return std::nullopt;
}

// ---------------------------------------------------------------- the store's work

namespace {

// Runs `work` on the connection; a failure of the library becomes the book's fault.
template <typename Work>
std::optional<BookFault> guarded(const SqliteLibrary& lib, sqlite3* db, const std::string& path, const Work& work) {
    try {
        work(Sql{lib, db});
    } catch (const SqlFailure& failure) {
        return BookFault{path, reason_of(lib, failure), held_by_another(failure)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<BookFault> BookStore::save_load(BookLoad& load, BookTime now) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        Statement statement(sql,
                            std::string("INSERT INTO loads (") + answer_columns +
                                ", saved_at, times, bullet_type, coefficient, zero_velocity, target_velocity,"
                                " max_path_height, target_path, " +
                                recipe_columns +
                                ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 1, ?11, ?12, ?13, ?14, ?15, ?16,"
                                " ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25)"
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
        bind_recipe(statement, 17, load.recipe);
        if (!statement.step()) sql.fail();
        load.id = statement.integer(0);
        load.count = statement.integer(1);
        load.saved_at = now;
        statement.reset();
        transaction.commit();
    });
}

std::optional<BookFault> BookStore::add_insert(std::int64_t load_id, const BookInsert& insert) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        insert_insert(sql, load_id, insert);
        transaction.commit();
    });
}

namespace {

// Changes A to Z only, whatever the locale; the bytes of accented letters in UTF-8 stay as they
// are.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The newest first: `items` sorted through their indexes and moved once.
template <typename Item>
void newest_first(std::vector<Item>& items) {
    // Sorting indexes avoids moving whole items, with their strings, at every swap.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Item& x = items[a];
        const Item& y = items[b];
        // Equal times are settled by the higher id: times 200, 200, 100 with ids 3, 5, 9 give the
        // order 5, 3, 9. As ids are unique there are no ties, and it does not matter that
        // std::sort is not stable.
        return x.saved_at != y.saved_at ? x.saved_at > y.saved_at : x.id > y.id;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    // Each index occurs once in `order`, so no item is moved from twice.
    for (std::size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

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
            if (found != index_of.end()) loads[found->second].inserts.push_back(insert_of(inserts, 1));
        }
        read_every_bench(sql, loads, index_of);
        newest_first(loads);
    });
}

// Works like read_loads but takes only the columns of the list, and gathers the texts to search in
// found_by instead of keeping the inserts.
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
            // The line break keeps a search text without one from matching across two fields.
            // Cartridge "Test" and type "G1" give test|g1, with | for the break; an insert with
            // "FMJ", "Own" and "Ball" makes it test|g1|fmj|own|ball.
            entry.found_by = lower(entry.cartridge + '\n' + entry.bullet_type);
            index_of[entry.id] = listing.size() - 1;
        }
        // Needs no ORDER BY: the order of the inserts changes only the order of the pieces in
        // found_by.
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
        while (inserts.step()) load.inserts.push_back(insert_of(inserts, 1));
        read_bench(sql, load);
    });
}

std::optional<BookFault> BookStore::read_ladder(std::int64_t id, std::vector<BookLoad>& steps, bool& found) {
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        steps.clear();
        const ReadTransaction snapshot(sql);
        // The same cartridge and powder, and the same bullet: its weight and diameter as
        // numbers (55 and 55.0 alike), and its type, or for a typed coefficient that one.
        Statement statement(sql, std::string("SELECT ") + load_columns +
                                     " FROM loads WHERE EXISTS (SELECT 1 FROM loads AS this WHERE this.id = ?1 AND"
                                     " this.cartridge = loads.cartridge AND this.powder = loads.powder AND"
                                     " CAST(this.weight AS REAL) = CAST(loads.weight AS REAL) AND"
                                     " CAST(this.diameter AS REAL) = CAST(loads.diameter AS REAL) AND"
                                     " this.bullet_type = loads.bullet_type AND"
                                     " (this.bullet_type != '' OR this.coefficient = loads.coefficient))"
                                     " ORDER BY charge = '', CAST(charge AS REAL), id");
        statement.bind(1, id);
        while (statement.step()) steps.push_back(load_of(statement));
        found = std::any_of(steps.begin(), steps.end(), [&](const BookLoad& step) { return step.id == id; });
        for (BookLoad& step : steps) read_bench(sql, step);
    });
}

// A single SELECT is a snapshot by itself and needs no ReadTransaction.
std::optional<BookFault> BookStore::count_loads(std::int64_t& count) {
    return guarded(*library_, db_, path_,
                   [&](const Sql& sql) { count = single_integer(sql, "SELECT count(*) FROM loads"); });
}

std::optional<BookFault> BookStore::remove_load(std::int64_t id, bool& removed) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        Statement statement(sql, "DELETE FROM loads WHERE id = ?1 RETURNING id");
        statement.bind(1, id);
        removed = statement.step();
        statement.reset();
        transaction.commit();
    });
}

namespace {

// The statements of an import, each prepared once for all its loads: a file of 100,000
// loads holds the book's lock for a fraction of the time that preparing them again for
// each load would, so that another program's save waits less than its busy timeout.
struct ImportStatements {
    explicit ImportStatements(const Sql& sql)
        : found(sql, std::string("SELECT id, saved_at, times FROM loads WHERE ") + answers_equal + " AND " +
                         recipe_equal(10)),
          merge(sql,
                "UPDATE loads SET times = max(times, ?2), saved_at = max(saved_at, ?3),"
                " bullet_type = iif(?4, ?5, bullet_type), coefficient = iif(?4, ?6, coefficient),"
                " zero_velocity = iif(?4, ?7, zero_velocity),"
                " target_velocity = iif(?4, ?8, target_velocity),"
                " max_path_height = iif(?4, ?9, max_path_height),"
                " target_path = iif(?4, ?10, target_path), notes = iif(?4, ?11, notes)"
                " WHERE id = ?1"),
          add(sql, std::string("INSERT INTO loads (id, ") + answer_columns +
                       ", saved_at, times, bullet_type, coefficient, zero_velocity,"
                       " target_velocity, max_path_height, target_path, " +
                       recipe_columns +
                       ") VALUES ("
                       " iif(?10 > 0 AND NOT EXISTS (SELECT 1 FROM loads WHERE id = ?10), ?10, NULL),"
                       " ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18,"
                       " ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27)"
                       " RETURNING id"),
          kept(sql,
               "SELECT 1 FROM inserts WHERE load_id = ?1 AND printed_at = ?2 AND"
               " primer_type = ?3 AND primer_maker = ?4 AND powder_type = ?5 AND"
               " powder_weight = ?6 AND bullet_configuration = ?7 AND bullet_maker = ?8"),
          insert(sql, std::string("INSERT INTO inserts (load_id, ") + insert_columns +
                          ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id"),
          was(sql,
              "INSERT OR IGNORE INTO temp.import_was SELECT id, times, saved_at, bullet_type, coefficient,"
              " zero_velocity, target_velocity, max_path_height, target_path, notes FROM main.loads WHERE id = ?1"),
          left(sql,
               "INSERT INTO temp.import_left (id, added, times, saved_at) SELECT id, ?2, times, saved_at"
               " FROM main.loads WHERE id = ?1 ON CONFLICT (id) DO UPDATE SET times = excluded.times,"
               " saved_at = excluded.saved_at"),
          row(sql, "INSERT INTO temp.import_rows (kind, id) VALUES (?1, ?2)") {}

    Statement found;   // the book's load of the same answers and recipe
    Statement merge;   // the file's load merged into it
    Statement add;     // a load new to the book
    Statement kept;    // whether the load holds an insert
    Statement insert;  // an insert added to it
    // The import's journal, in this connection's own temporary database: what a load
    // merged into held before, what the import left in each load, the rows it added.
    Statement was;
    Statement left;
    Statement row;

    // Every statement let go of its last row, as a transaction's end needs.
    void reset() {
        for (Statement* statement : {&found, &merge, &add, &kept, &insert, &was, &left, &row}) statement->reset();
    }
};

// How many loads one write transaction of an import takes: between them the lock is
// free for another program's save.
constexpr std::size_t import_chunk = 2000;

constexpr const char* import_journal =
    "CREATE TEMP TABLE IF NOT EXISTS import_was (id INTEGER PRIMARY KEY, times, saved_at, bullet_type,"
    " coefficient, zero_velocity, target_velocity, max_path_height, target_path, notes);"
    "CREATE TEMP TABLE IF NOT EXISTS import_left (id INTEGER PRIMARY KEY, added, times, saved_at);"
    "CREATE TEMP TABLE IF NOT EXISTS import_rows (kind TEXT NOT NULL, id INTEGER NOT NULL);"
    "DELETE FROM temp.import_was; DELETE FROM temp.import_left; DELETE FROM temp.import_rows;";

// The chunks an import committed, taken back in one transaction: the loads it added
// removed (their rows with them), the rows it added to other loads removed, and the
// loads it merged into given back what they held. A load another program has saved
// since (its count or time no longer the import's) is that program's, and kept.
constexpr const char* import_undo =
    "DELETE FROM main.inserts WHERE id IN (SELECT id FROM temp.import_rows WHERE kind = 'insert');"
    "DELETE FROM main.shot_strings WHERE id IN (SELECT id FROM temp.import_rows WHERE kind = 'string');"
    "DELETE FROM main.shot_groups WHERE id IN (SELECT id FROM temp.import_rows WHERE kind = 'group');"
    "DELETE FROM main.load_flights WHERE load_id IN (SELECT id FROM temp.import_rows WHERE kind = 'flight');"
    "DELETE FROM main.drag_points WHERE load_id IN (SELECT id FROM temp.import_rows WHERE kind = 'flight');"
    "DELETE FROM main.truing_observations WHERE load_id IN (SELECT id FROM temp.import_rows WHERE kind = 'truing');"
    "DELETE FROM main.truings WHERE load_id IN (SELECT id FROM temp.import_rows WHERE kind = 'truing');"
    "DELETE FROM main.loads WHERE id IN (SELECT l.id FROM temp.import_left AS l JOIN main.loads AS m"
    " ON m.id = l.id WHERE l.added AND m.times = l.times AND m.saved_at = l.saved_at);"
    "UPDATE main.loads SET (times, saved_at, bullet_type, coefficient, zero_velocity, target_velocity,"
    " max_path_height, target_path, notes) = (SELECT w.times, w.saved_at, w.bullet_type, w.coefficient,"
    " w.zero_velocity, w.target_velocity, w.max_path_height, w.target_path, w.notes FROM temp.import_was AS w"
    " WHERE w.id = loads.id) WHERE id IN (SELECT w.id FROM temp.import_was AS w JOIN temp.import_left AS l"
    " ON l.id = w.id WHERE NOT l.added AND loads.times = l.times AND loads.saved_at = l.saved_at);";

// One load of an import, inside the chunk's transaction, its journal kept.
void import_one(const Sql& sql, ImportStatements& s, const BookLoad& load, BookImportCounts& done) {
    s.found.reset();
    bind_answers(s.found, load.answers);
    bind_recipe_key(s.found, 10, load.recipe);
    std::int64_t id = 0;
    bool was_there = false;
    bool changed = true;  // a new load, or one the file's load changes
    if (s.found.step()) {
        id = s.found.integer(0);
        was_there = true;
        const bool newer = load.saved_at > s.found.integer(1);
        changed = newer || load.count > s.found.integer(2);
        s.found.reset();
        s.was.reset();
        s.was.bind(1, id);
        s.was.step();
        s.merge.reset();
        s.merge.bind(1, id).bind(2, load.count).bind(3, load.saved_at).bind(4, std::int64_t{newer});
        s.merge.bind(5, load.bullet_type).bind(6, load.coefficient).bind(7, load.figures.zero_velocity);
        s.merge.bind(8, load.figures.target_velocity).bind(9, load.figures.max_path_height);
        s.merge.bind(10, load.figures.target_path).bind(11, load.recipe.notes);
        s.merge.step();
    } else {
        s.add.reset();
        bind_answers(s.add, load.answers);
        s.add.bind(10, load.id).bind(11, load.saved_at).bind(12, load.count).bind(13, load.bullet_type);
        s.add.bind(14, load.coefficient).bind(15, load.figures.zero_velocity);
        s.add.bind(16, load.figures.target_velocity).bind(17, load.figures.max_path_height);
        s.add.bind(18, load.figures.target_path);
        bind_recipe(s.add, 19, load.recipe);
        if (!s.add.step()) sql.fail();
        id = s.add.integer(0);
        s.add.reset();
    }
    s.left.reset();
    // A load met again later in the file stays one the import added.
    s.left.bind(1, id).bind(2, std::int64_t{!was_there});
    s.left.step();
    const auto added_row = [&](const char* kind, std::int64_t row_id) {
        s.row.reset();
        s.row.bind(1, std::string_view(kind)).bind(2, row_id);
        s.row.step();
    };
    for (const BookInsert& insert : load.inserts) {
        s.kept.reset();
        bind_insert(s.kept, id, insert);
        const bool held = s.kept.step();
        s.kept.reset();
        if (held) continue;
        s.insert.reset();
        bind_insert(s.insert, id, insert);
        if (!s.insert.step()) sql.fail();
        const std::int64_t insert_id = s.insert.integer(0);
        s.insert.reset();
        added_row("insert", insert_id);
        changed = true;
    }
    for (BookString string : load.strings) {
        if (holds_string(sql, id, string)) continue;
        insert_string(sql, id, string, true);
        added_row("string", string.id);
        changed = true;
    }
    for (BookGroup group : load.groups) {
        if (holds_group(sql, id, group)) continue;
        insert_group(sql, id, group, true);
        added_row("group", group.id);
        changed = true;
    }
    // A load the book holds keeps its own flight and truing; the file's are added where
    // it has none.
    if (!load.flight.empty() && !holds_flight(sql, id)) {
        write_flight(sql, id, load.flight);
        added_row("flight", id);
        changed = true;
    }
    if (load.truing && !holds_truing(sql, id)) {
        write_truing(sql, id, load.truing);
        added_row("truing", id);
        changed = true;
    }
    ++(!changed ? done.unchanged : was_there ? done.merged : done.added);
}

}  // namespace

std::optional<BookFault> BookStore::import_loads(const std::vector<BookLoad>& loads, BookImportCounts* counts) {
    if (auto refused = refused_write()) return refused;
    BookImportCounts done;
    std::optional<BookFault> fault = guarded(*library_, db_, path_, [&](const Sql& sql) {
        sql.exec(import_journal);
        // Prepared before the lock is taken: each write transaction holds it only for its rows.
        ImportStatements s(sql);
        bool committed = false;  // a chunk is in the book, to be taken back on a failure
        try {
            for (std::size_t first = 0; first < loads.size(); first += import_chunk) {
                const std::size_t end = std::min(loads.size(), first + import_chunk);
                WriteTransaction transaction(sql);
                for (std::size_t i = first; i < end; ++i) import_one(sql, s, loads[i], done);
                s.reset();
                transaction.commit();
                committed = true;
            }
        } catch (const SqlFailure&) {
            s.reset();
            if (committed) {
                try {
                    WriteTransaction undo(sql);
                    sql.exec(import_undo);
                    undo.commit();
                } catch (const SqlFailure&) {
                    // The first failure is the one to say; the undo's own is no clearer.
                }
            }
            throw;
        }
    });
    if (!fault && counts != nullptr) *counts = done;
    return fault;
}

}  // namespace quorvan
