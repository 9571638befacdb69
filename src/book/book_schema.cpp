// The book's tables by version and their check: the tables a version has are made anew
// in a database in memory from the same steps, and the file's are compared with them.
#include "book/book_schema.h"

#include <memory>
#include <vector>

namespace quorvan {

const char* const book_schema_steps[book_schema_version] = {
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
    // 3: the book's own number, drawn once, and its count of writes.
    ("CREATE TABLE book_identity (token INTEGER NOT NULL, writes INTEGER NOT NULL);"
     "INSERT INTO book_identity VALUES (random(), 0);"),
    // 4: the bench. A load's recipe is part of what makes it a load of its own (the steps
    // of a ladder share every answer of the form): the loads are made anew with it in
    // their key, their ids kept, and the inserts with them (dropping the loads under
    // their inserts would take the inserts along). Then the chronograph strings with
    // their shots, and the groups, each under its load.
    "CREATE TABLE loads_4 ("
    " id INTEGER PRIMARY KEY,"
    " saved_at INTEGER NOT NULL,"
    " times INTEGER NOT NULL,"
    " cartridge TEXT NOT NULL, weight TEXT NOT NULL, diameter TEXT NOT NULL,"
    " velocity TEXT NOT NULL, sight TEXT NOT NULL, zero_range TEXT NOT NULL,"
    " target_range TEXT NOT NULL, menu TEXT NOT NULL, coefficient_answer TEXT NOT NULL,"
    " bullet_type TEXT NOT NULL, coefficient REAL NOT NULL,"
    " zero_velocity REAL NOT NULL, target_velocity REAL NOT NULL,"
    " max_path_height REAL NOT NULL, target_path REAL NOT NULL,"
    // The recipe, each field as a text; the numbers (grains, inches) as they read back,
    // empty where not known.
    " powder TEXT NOT NULL DEFAULT '', charge TEXT NOT NULL DEFAULT '', primer TEXT NOT NULL DEFAULT '',"
    " cartridge_case TEXT NOT NULL DEFAULT '', bullet TEXT NOT NULL DEFAULT '',"
    " overall_length TEXT NOT NULL DEFAULT '', base_to_ogive TEXT NOT NULL DEFAULT '',"
    " rifle TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '',"
    " UNIQUE (cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu,"
    "         coefficient_answer, powder, charge, primer, cartridge_case, bullet, overall_length,"
    "         base_to_ogive, rifle));"
    "INSERT INTO loads_4 (id, saved_at, times, cartridge, weight, diameter, velocity, sight, zero_range,"
    " target_range, menu, coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity,"
    " max_path_height, target_path)"
    " SELECT id, saved_at, times, cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu,"
    " coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity, max_path_height, target_path"
    " FROM loads;"
    "CREATE TABLE inserts_4 ("
    " id INTEGER PRIMARY KEY,"
    " load_id INTEGER NOT NULL REFERENCES loads_4(id) ON DELETE CASCADE,"
    " printed_at INTEGER NOT NULL,"
    " primer_type TEXT NOT NULL, primer_maker TEXT NOT NULL, powder_type TEXT NOT NULL,"
    " powder_weight TEXT NOT NULL, bullet_configuration TEXT NOT NULL, bullet_maker TEXT NOT NULL);"
    "INSERT INTO inserts_4 SELECT id, load_id, printed_at, primer_type, primer_maker, powder_type, powder_weight,"
    " bullet_configuration, bullet_maker FROM inserts;"
    "DROP TABLE inserts;"
    "DROP TABLE loads;"
    "ALTER TABLE loads_4 RENAME TO loads;"  // the inserts' reference follows the name
    "ALTER TABLE inserts_4 RENAME TO inserts;"
    "CREATE INDEX inserts_by_load ON inserts(load_id);"
    "CREATE INDEX loads_by_time ON loads(saved_at);"
    // A string: the day it was shot, the powder's temperature (F) when known, and its
    // shots in the order fired (ft/s).
    "CREATE TABLE shot_strings ("
    " id INTEGER PRIMARY KEY,"
    " load_id INTEGER NOT NULL REFERENCES loads(id) ON DELETE CASCADE,"
    " shot_on TEXT NOT NULL,"  // YYYY-MM-DD
    " powder_temperature REAL);"
    "CREATE INDEX shot_strings_by_load ON shot_strings(load_id);"
    "CREATE TABLE shots ("
    " string_id INTEGER NOT NULL REFERENCES shot_strings(id) ON DELETE CASCADE,"
    " number INTEGER NOT NULL,"
    " velocity REAL NOT NULL,"
    " PRIMARY KEY (string_id, number));"
    // A group: the day, the distance (yd), its shots and its size (in, centre to centre).
    "CREATE TABLE shot_groups ("
    " id INTEGER PRIMARY KEY,"
    " load_id INTEGER NOT NULL REFERENCES loads(id) ON DELETE CASCADE,"
    " shot_on TEXT NOT NULL,"
    " distance REAL NOT NULL,"
    " shots INTEGER NOT NULL,"
    " size REAL NOT NULL);"
    "CREATE INDEX shot_groups_by_load ON shot_groups(load_id);",
    // 5: what a load flies with beyond its answers, a row where it has any: the rifle's
    // twist (in per turn, - for a left twist) and the bullet's length (in), the velocity's
    // powder temperature (F) and the sensitivity (ft/s per F), the zero's day (F, inHg, %,
    // ft, F); the bullet's own drag curve as its points; the truing, with its observations
    // (their ranges in yd, their values in their unit: moa, mil or in).
    "CREATE TABLE load_flights ("
    " load_id INTEGER PRIMARY KEY REFERENCES loads(id) ON DELETE CASCADE,"
    " twist REAL, length REAL, curve_name TEXT NOT NULL DEFAULT '',"
    " velocity_temperature REAL, sensitivity REAL,"
    " zero_temperature REAL, zero_pressure REAL, zero_humidity REAL, zero_altitude REAL,"
    " zero_powder_temperature REAL);"
    "CREATE TABLE drag_points ("
    " load_id INTEGER NOT NULL REFERENCES loads(id) ON DELETE CASCADE,"
    " number INTEGER NOT NULL,"
    " mach REAL NOT NULL,"
    " cd REAL NOT NULL,"
    " PRIMARY KEY (load_id, number));"
    "CREATE TABLE truings ("
    " load_id INTEGER PRIMARY KEY REFERENCES loads(id) ON DELETE CASCADE,"
    " solved TEXT NOT NULL,"  // velocity or coefficient
    " value_before REAL NOT NULL,"
    " value REAL NOT NULL);"
    "CREATE TABLE truing_observations ("
    " load_id INTEGER NOT NULL REFERENCES truings(load_id) ON DELETE CASCADE,"
    " number INTEGER NOT NULL,"
    " distance REAL NOT NULL,"
    " value REAL NOT NULL,"
    " unit TEXT NOT NULL,"
    " residual REAL NOT NULL,"
    " PRIMARY KEY (load_id, number));",
};

namespace {

// A table as its columns, keys, references and indexes describe it, one line each in a
// fixed order: two tables made by the same statement describe alike.
constexpr const char* table_description =
    "SELECT group_concat(line, char(10)) FROM (SELECT line FROM ("
    " SELECT 'column ' || name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') || ' ' || pk"
    "  AS line FROM pragma_table_info(?1)"
    " UNION ALL SELECT 'references ' || \"table\" || ' ' || \"from\" || ' ' || ifnull(\"to\", '-') || ' ' ||"
    "  on_update || ' ' || on_delete FROM pragma_foreign_key_list(?1)"
    " UNION ALL SELECT 'index ' || i.name || ' ' || i.\"unique\" || ' ' || i.origin || ' ' || i.partial || ' ' ||"
    "  (SELECT group_concat(ifnull(k.name, '-'), ',') FROM pragma_index_info(i.name) AS k)"
    "  FROM pragma_index_list(?1) AS i)"
    " ORDER BY line)";

std::string described(const Sql& sql, const std::string& table) {
    Statement statement(sql, table_description);
    statement.bind(1, table);
    return statement.step() ? statement.text(0) : std::string();
}

// A connection of its own to a database in memory, closed with it.
class MemoryDatabase {
public:
    explicit MemoryDatabase(const SqliteLibrary& lib) : lib_(lib) {
        if (lib_.sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            const Sql sql{lib_, db_};
            sql.fail();
        }
    }
    ~MemoryDatabase() { lib_.sqlite3_close_v2(db_); }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;
    Sql sql() const { return {lib_, db_}; }

private:
    const SqliteLibrary& lib_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::optional<std::string> schema_mismatch(const SqliteLibrary& lib, const Sql& sql, int version) {
    const MemoryDatabase expected(lib);
    const Sql made = expected.sql();
    for (int step = 0; step < version; ++step) made.exec(book_schema_steps[step]);
    std::vector<std::string> tables;
    {
        Statement names(made, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (names.step()) tables.push_back(names.text(0));
    }
    for (const std::string& table : tables) {
        const std::string in_file = described(sql, table);
        if (in_file.empty()) return "not a load book (its table " + table + " is missing)";
        if (in_file != described(made, table)) return "not a load book (its table " + table + " is not as made)";
    }
    return std::nullopt;
}

BookMarks book_marks(const Sql& sql) {
    return {single_integer(sql, "PRAGMA application_id"), single_integer(sql, "PRAGMA user_version"),
            single_integer(sql, "SELECT count(*) FROM sqlite_master")};
}

std::optional<std::string> book_refusal(const SqliteLibrary& lib, const Sql& sql) {
    // Looked at in one snapshot: another program may be making the book.
    const ReadTransaction snapshot(sql);
    const BookMarks marks = book_marks(sql);
    if (marks.empty()) return std::nullopt;
    if (marks.application != book_application_id) return "not a load book (another program's database)";
    if (marks.version > book_schema_version) {
        return "made by a newer version of the program (book version " + std::to_string(marks.version) + ")";
    }
    if (marks.version < 1) return "not a load book (book version " + std::to_string(marks.version) + ")";
    if (auto mismatch = schema_mismatch(lib, sql, static_cast<int>(marks.version))) return mismatch;
    Statement check(sql, "PRAGMA quick_check");
    if (!check.step() || check.text(0) != "ok") return "the file is damaged";
    return std::nullopt;
}

std::optional<std::int64_t> book_token(const Sql& sql) {
    if (single_integer(sql, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'book_identity'") == 0)
        return std::nullopt;
    Statement statement(sql, "SELECT token FROM book_identity");
    if (!statement.step()) return std::nullopt;
    return statement.integer(0);
}

}  // namespace quorvan
