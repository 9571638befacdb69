// The bench's statements: a load's recipe, its strings and groups, its copies and its
// ladder, every value bound as a parameter.
#include <algorithm>
#include <utility>

#include "book/bench_sql.h"
#include "book/book_store.h"
#include "book/sqlite_library.h"

namespace quorvan {

namespace {

// A number of the recipe as its column keeps it: empty when not known.
std::string number_column(const std::optional<double>& value) {
    return value ? bench_number_text(*value) : std::string();
}

std::optional<double> number_of_column(const std::string& text) { return parse_bench_number(text); }

// The answers and the eight columns of the recipe that make the load, as the loads'
// table's unique key holds them.
constexpr const char* load_key_columns =
    "cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu, coefficient_answer,"
    " powder, charge, primer, cartridge_case, bullet, overall_length, base_to_ogive, rifle";

template <typename Work>
std::optional<BookFault> guarded(const SqliteLibrary& lib, sqlite3* db, const std::string& path, const Work& work) {
    try {
        work(Sql{lib, db});
    } catch (const SqlFailure& failure) {
        return BookFault{path, reason_of(lib, failure)};
    }
    return std::nullopt;
}

bool load_exists(const Sql& sql, std::int64_t id) {
    Statement statement(sql, "SELECT 1 FROM loads WHERE id = ?1");
    statement.bind(1, id);
    return statement.step();
}

// The load whose answers are those of load `id` and whose recipe is `recipe` (load `id`
// itself only `with_itself`), or 0.
std::int64_t clashing_load(const Sql& sql, std::int64_t id, const BookRecipe& recipe, bool with_itself) {
    Statement statement(sql,
                        "SELECT other.id FROM loads AS this JOIN loads AS other ON"
                        " other.cartridge = this.cartridge AND other.weight = this.weight AND"
                        " other.diameter = this.diameter AND other.velocity = this.velocity AND"
                        " other.sight = this.sight AND other.zero_range = this.zero_range AND"
                        " other.target_range = this.target_range AND other.menu = this.menu AND"
                        " other.coefficient_answer = this.coefficient_answer AND " +
                            recipe_equal(2, "other.") + " WHERE this.id = ?1 AND (?10 OR other.id != ?1)");
    statement.bind(1, id).bind(10, std::int64_t{with_itself});
    bind_recipe_key(statement, 2, recipe);
    return statement.step() ? statement.integer(0) : 0;
}

}  // namespace

// ---------------------------------------------------------------- shared with the store

std::string recipe_equal(int first, std::string_view table) {
    constexpr const char* names[] = {"powder", "charge",         "primer",        "cartridge_case",
                                     "bullet", "overall_length", "base_to_ogive", "rifle"};
    std::string text = "(";
    for (int i = 0; i < recipe_column_count - 1; ++i) {
        text += std::string(i == 0 ? "" : " AND ") + std::string(table) + names[i] + " = ?" + std::to_string(first + i);
    }
    return text + ")";
}

void bind_recipe_key(Statement& statement, int first, const BookRecipe& r) {
    statement.bind(first, r.powder).bind(first + 1, number_column(r.charge)).bind(first + 2, r.primer);
    statement.bind(first + 3, r.cartridge_case).bind(first + 4, r.bullet);
    statement.bind(first + 5, number_column(r.overall_length)).bind(first + 6, number_column(r.base_to_ogive));
    statement.bind(first + 7, r.rifle);
}

void bind_recipe(Statement& statement, int first, const BookRecipe& r) {
    bind_recipe_key(statement, first, r);
    statement.bind(first + recipe_column_count - 1, r.notes);
}

BookRecipe recipe_of(const Statement& row, int first) {
    BookRecipe r;
    r.powder = row.text(first);
    r.charge = number_of_column(row.text(first + 1));
    r.primer = row.text(first + 2);
    r.cartridge_case = row.text(first + 3);
    r.bullet = row.text(first + 4);
    r.overall_length = number_of_column(row.text(first + 5));
    r.base_to_ogive = number_of_column(row.text(first + 6));
    r.rifle = row.text(first + 7);
    r.notes = row.text(first + 8);
    return r;
}

namespace {

constexpr const char* string_select =
    "SELECT s.load_id, s.id, s.shot_on, s.powder_temperature, v.velocity FROM shot_strings AS s"
    " LEFT JOIN shots AS v ON v.string_id = s.id";
constexpr const char* string_order = " ORDER BY s.load_id, s.id, v.number";
constexpr const char* group_select = "SELECT load_id, id, shot_on, distance, shots, size FROM shot_groups";

// The rows of `strings` (string_select's columns) into the loads `place` finds by id.
template <typename Place>
void take_strings(Statement& strings, const Place& place) {
    std::int64_t last = 0;
    BookString* string = nullptr;
    while (strings.step()) {
        BookLoad* load = place(strings.integer(0));
        if (load == nullptr) continue;
        const std::int64_t id = strings.integer(1);
        if (string == nullptr || id != last) {
            string = &load->strings.emplace_back();
            string->id = id;
            string->date = strings.text(2);
            if (!strings.is_null(3)) string->powder_temperature = strings.number(3);
            last = id;
        }
        if (!strings.is_null(4)) string->velocities.push_back(strings.number(4));
    }
}

template <typename Place>
void take_groups(Statement& groups, const Place& place) {
    while (groups.step()) {
        BookLoad* load = place(groups.integer(0));
        if (load == nullptr) continue;
        load->groups.push_back({groups.integer(1), groups.text(2), groups.number(3),
                                static_cast<int>(groups.integer(4)), groups.number(5)});
    }
}

}  // namespace

BenchReader::BenchReader(const Sql& sql)
    : strings_(sql, std::string(string_select) + " WHERE s.load_id = ?1" + string_order),
      groups_(sql, std::string(group_select) + " WHERE load_id = ?1 ORDER BY id") {}

void BenchReader::read(BookLoad& load) {
    load.strings.clear();
    load.groups.clear();
    const auto place = [&](std::int64_t) { return &load; };
    strings_.reset();
    strings_.bind(1, load.id);
    take_strings(strings_, place);
    groups_.reset();
    groups_.bind(1, load.id);
    take_groups(groups_, place);
}

void read_bench(const Sql& sql, BookLoad& load) { BenchReader(sql).read(load); }

void read_every_bench(const Sql& sql, std::vector<BookLoad>& loads,
                      const std::unordered_map<std::int64_t, std::size_t>& index_of) {
    const auto place = [&](std::int64_t id) -> BookLoad* {
        const auto found = index_of.find(id);
        return found == index_of.end() ? nullptr : &loads[found->second];
    };
    Statement strings(sql, std::string(string_select) + string_order);
    take_strings(strings, place);
    Statement groups(sql, std::string(group_select) + " ORDER BY load_id, id");
    take_groups(groups, place);
}

void insert_string(const Sql& sql, std::int64_t load_id, BookString& string, bool keep_id) {
    Statement add(sql,
                  "INSERT INTO shot_strings (id, load_id, shot_on, powder_temperature) VALUES ("
                  " iif(?1 > 0 AND NOT EXISTS (SELECT 1 FROM shot_strings WHERE id = ?1), ?1, NULL),"
                  " ?2, ?3, ?4) RETURNING id");
    add.bind(1, keep_id ? string.id : std::int64_t{0}).bind(2, load_id).bind(3, string.date);
    if (string.powder_temperature) {
        add.bind(4, *string.powder_temperature);
    } else {
        add.bind_null(4);
    }
    if (!add.step()) sql.fail();
    string.id = add.integer(0);
    add.reset();
    Statement shot(sql, "INSERT INTO shots (string_id, number, velocity) VALUES (?1, ?2, ?3)");
    std::int64_t number = 1;
    for (const double velocity : string.velocities) {
        shot.bind(1, string.id).bind(2, number++).bind(3, velocity);
        shot.step();
        shot.reset();
    }
}

void insert_group(const Sql& sql, std::int64_t load_id, BookGroup& group, bool keep_id) {
    Statement add(sql,
                  "INSERT INTO shot_groups (id, load_id, shot_on, distance, shots, size) VALUES ("
                  " iif(?1 > 0 AND NOT EXISTS (SELECT 1 FROM shot_groups WHERE id = ?1), ?1, NULL),"
                  " ?2, ?3, ?4, ?5, ?6) RETURNING id");
    add.bind(1, keep_id ? group.id : std::int64_t{0}).bind(2, load_id).bind(3, group.date);
    add.bind(4, group.distance).bind(5, std::int64_t{group.shots}).bind(6, group.size);
    if (!add.step()) sql.fail();
    group.id = add.integer(0);
    add.reset();
}

bool holds_string(const Sql& sql, std::int64_t load_id, const BookString& string) {
    BookLoad held;
    held.id = load_id;
    read_bench(sql, held);
    return std::any_of(held.strings.begin(), held.strings.end(), [&](const BookString& s) {
        return s.date == string.date && s.powder_temperature == string.powder_temperature &&
               s.velocities == string.velocities;
    });
}

bool holds_group(const Sql& sql, std::int64_t load_id, const BookGroup& group) {
    Statement statement(sql,
                        "SELECT 1 FROM shot_groups WHERE load_id = ?1 AND shot_on = ?2 AND distance = ?3 AND"
                        " shots = ?4 AND size = ?5");
    statement.bind(1, load_id).bind(2, group.date).bind(3, group.distance);
    statement.bind(4, std::int64_t{group.shots}).bind(5, group.size);
    return statement.step();
}

// ---------------------------------------------------------------- the store's work

std::optional<BookFault> BookStore::set_recipe(std::int64_t id, const BookRecipe& recipe, BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        outcome = {};
        if (!load_exists(sql, id)) {
            outcome.kind = BenchOutcome::Kind::not_found;
            return;
        }
        if (const std::int64_t other = clashing_load(sql, id, recipe, false)) {
            outcome = {BenchOutcome::Kind::clash, other};
            return;
        }
        Statement statement(sql,
                            "UPDATE loads SET powder = ?2, charge = ?3, primer = ?4, cartridge_case = ?5,"
                            " bullet = ?6, overall_length = ?7, base_to_ogive = ?8, rifle = ?9, notes = ?10"
                            " WHERE id = ?1");
        statement.bind(1, id);
        bind_recipe(statement, 2, recipe);
        statement.step();
        transaction.commit();
    });
}

std::optional<BookFault> BookStore::add_string(std::int64_t load_id, BookString& string, BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        outcome = {};
        if (!load_exists(sql, load_id)) {
            outcome.kind = BenchOutcome::Kind::not_found;
            return;
        }
        insert_string(sql, load_id, string, false);
        transaction.commit();
    });
}

std::optional<BookFault> BookStore::add_group(std::int64_t load_id, BookGroup& group, BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        outcome = {};
        if (!load_exists(sql, load_id)) {
            outcome.kind = BenchOutcome::Kind::not_found;
            return;
        }
        insert_group(sql, load_id, group, false);
        transaction.commit();
    });
}

namespace {

std::int64_t remove_row(const Sql& sql, const char* statement_text, std::int64_t id) {
    WriteTransaction transaction(sql);
    Statement statement(sql, statement_text);
    statement.bind(1, id);
    const std::int64_t load_id = statement.step() ? statement.integer(0) : 0;
    statement.reset();
    transaction.commit();
    return load_id;
}

}  // namespace

std::optional<BookFault> BookStore::remove_string(std::int64_t id, std::int64_t& load_id) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        load_id = remove_row(sql, "DELETE FROM shot_strings WHERE id = ?1 RETURNING load_id", id);
    });
}

std::optional<BookFault> BookStore::remove_group(std::int64_t id, std::int64_t& load_id) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        load_id = remove_row(sql, "DELETE FROM shot_groups WHERE id = ?1 RETURNING load_id", id);
    });
}

std::optional<BookFault> BookStore::copy_load(std::int64_t id, const BookRecipe& recipe, BookTime now,
                                              std::int64_t& copy, BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        WriteTransaction transaction(sql);
        outcome = {};
        copy = 0;
        if (!load_exists(sql, id)) {
            outcome.kind = BenchOutcome::Kind::not_found;
            return;
        }
        // The copy's recipe may be the load's own, or another's of the same answers.
        if (const std::int64_t other = clashing_load(sql, id, recipe, true)) {
            outcome = {BenchOutcome::Kind::clash, other};
            return;
        }
        Statement add(sql, std::string("INSERT INTO loads (saved_at, times, ") + load_key_columns +
                               ", notes, bullet_type, coefficient, zero_velocity, target_velocity, max_path_height,"
                               " target_path) SELECT ?2, 1, cartridge, weight, diameter, velocity, sight,"
                               " zero_range, target_range, menu, coefficient_answer, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                               " ?10, ?11, bullet_type, coefficient, zero_velocity, target_velocity,"
                               " max_path_height, target_path FROM loads WHERE id = ?1 RETURNING id");
        add.bind(1, id).bind(2, now);
        bind_recipe(add, 3, recipe);
        if (!add.step()) sql.fail();
        copy = add.integer(0);
        add.reset();
        transaction.commit();
    });
}

}  // namespace quorvan
