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
    // An unknown figure is bound as text rather than NULL because in SQL NULL = NULL is not true:
    // recipe_equal's plain `=` would then never match two recipes that both leave, say, the charge
    // unknown.
    return value ? bench_number_text(*value) : std::string();
}

// The way back from number_column: the recipe's figures are kept as text, so they are parsed here
// instead of being read as numbers.
std::optional<double> number_of_column(const std::string& text) { return parse_bench_number(text); }

// The answers and the eight columns of the recipe that make the load, as the loads'
// table's unique key holds them.
constexpr const char* load_key_columns =
    "cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu, coefficient_answer,"
    " powder, charge, primer, cartridge_case, bullet, overall_length, base_to_ogive, rifle";

// Runs one store operation and turns a SqlFailure thrown anywhere inside it into a BookFault
// naming the book's path. An exception of another type passes through to the caller.
template <typename Work>
std::optional<BookFault> guarded(const SqliteLibrary& lib, sqlite3* db, const std::string& path, const Work& work) {
    try {
        work(Sql{lib, db});
    } catch (const SqlFailure& failure) {
        return BookFault{path, reason_of(lib, failure)};
    }
    // No fault means only that the statements ran; whether the load was found or clashed is told
    // through the operation's outcome or id argument.
    return std::nullopt;
}

bool load_exists(const Sql& sql, std::int64_t id) {
    Statement statement(sql, "SELECT 1 FROM loads WHERE id = ?1");
    statement.bind(1, id);
    return statement.step();
}

// In a write transaction, `work` on load `id` when the book holds it (its outcome
// not_found otherwise); committed when `work` says so.
template <typename Work>
void on_load(const Sql& sql, std::int64_t id, BenchOutcome& outcome, Work work) {
    // The transaction opens before the load is looked up, so the check and the write that rests on
    // it see the same book.
    WriteTransaction transaction(sql);
    // The outcome is reset first, so that one left from an earlier call cannot be taken for this
    // one's.
    outcome = {};
    if (!load_exists(sql, id)) {
        outcome.kind = BenchOutcome::Kind::not_found;
        return;
    }
    // A `work` that returns false, as on a clash, leaves without a commit.
    if (work()) transaction.commit();
}

// The load whose answers are those of load `id` and whose recipe is `recipe` (load `id`
// itself only `with_itself`), or 0.
std::int64_t clashing_load(const Sql& sql, std::int64_t id, const BookRecipe& recipe, bool with_itself) {
    // Joins the load to every other load with equal answers, then narrows by the recipe given. ?1
    // is the load's id, ?2 to ?9 the recipe's key and ?10 the flag. With the flag off, load 7
    // saved with its own recipe does not clash with itself; with it on, copying load 7 unchanged
    // finds 7.
    Statement statement(sql,
                        "SELECT other.id FROM loads AS this JOIN loads AS other ON"
                        " other.cartridge = this.cartridge AND other.weight = this.weight AND"
                        " other.diameter = this.diameter AND other.velocity = this.velocity AND"
                        " other.sight = this.sight AND other.zero_range = this.zero_range AND"
                        " other.target_range = this.target_range AND other.menu = this.menu AND"
                        " other.coefficient_answer = this.coefficient_answer AND " +
                            recipe_equal(2, "other.") + " WHERE this.id = ?1 AND (?10 OR other.id != ?1)");
    // The bool is widened to a 64-bit integer so that it binds as 0 or 1, which SQL's OR reads as
    // false or true.
    statement.bind(1, id).bind(10, std::int64_t{with_itself});
    bind_recipe_key(statement, 2, recipe);
    return statement.step() ? statement.integer(0) : 0;
}

}  // namespace

// ---------------------------------------------------------------- shared with the store

std::string recipe_equal(int first, std::string_view table) {
    // The order here must stay that of bind_recipe_key, since the two meet only through parameter
    // numbers: a name moved here alone would compare one column with another's value.
    constexpr const char* names[] = {"powder", "charge",         "primer",        "cartridge_case",
                                     "bullet", "overall_length", "base_to_ogive", "rifle"};
    std::string text = "(";
    // Runs over eight names, the column count less the notes. For first 2 and table "other." the
    // text goes from "(other.powder = ?2" to "other.rifle = ?9)"; the parentheses let it stand
    // inside a longer condition.
    for (int i = 0; i < recipe_column_count - 1; ++i) {
        text += std::string(i == 0 ? "" : " AND ") + std::string(table) + names[i] + " = ?" + std::to_string(first + i);
    }
    return text + ")";
}

// Charge, overall length and base to ogive go through number_column, so they are compared in the
// same text form in which bind_recipe stores them.
void bind_recipe_key(Statement& statement, int first, const BookRecipe& r) {
    statement.bind(first, r.powder).bind(first + 1, number_column(r.charge)).bind(first + 2, r.primer);
    statement.bind(first + 3, r.cartridge_case).bind(first + 4, r.bullet);
    statement.bind(first + 5, number_column(r.overall_length)).bind(first + 6, number_column(r.base_to_ogive));
    statement.bind(first + 7, r.rifle);
}

// The notes follow the key as the ninth value: with first 2, the key takes ?2 to ?9 and the notes
// ?10.
void bind_recipe(Statement& statement, int first, const BookRecipe& r) {
    bind_recipe_key(statement, first, r);
    statement.bind(first + recipe_column_count - 1, r.notes);
}

// Reads by position, so the row's statement must select the nine columns in the order of
// recipe_columns, without gaps, from `first` on.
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

// The LEFT JOIN keeps a string that has no shots: it comes as one row whose velocity is NULL. A
// string with shots comes as one row for each shot, its own columns repeated.
constexpr const char* string_select =
    "SELECT s.load_id, s.id, s.shot_on, s.powder_temperature, v.velocity FROM shot_strings AS s"
    " LEFT JOIN shots AS v ON v.string_id = s.id";
// take_strings needs the rows of one string next to each other, and it appends velocities as they
// come, so the shot number must be the last sort key.
constexpr const char* string_order = " ORDER BY s.load_id, s.id, v.number";
constexpr const char* group_select = "SELECT load_id, id, shot_on, distance, shots, size FROM shot_groups";

// The rows of `strings` (string_select's columns) into the loads `place` finds by id.
template <typename Place>
void take_strings(Statement& strings, const Place& place) {
    std::int64_t last = 0;
    // Points into the load's vector of strings. A later emplace_back may move that vector's
    // elements, but the pointer is replaced at that same moment, so the old one is not used again.
    BookString* string = nullptr;
    while (strings.step()) {
        BookLoad* load = place(strings.integer(0));
        // A row whose load is not among those wanted is passed over.
        if (load == nullptr) continue;
        const std::int64_t id = strings.integer(1);
        // A change of id starts a new string. Rows with string ids 9, 9 and 10, the last with a
        // NULL velocity, give string 9 with two velocities and string 10 with none. The null check
        // makes the first row start a string whatever its id.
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

// One row makes one group. The values are given in BookGroup's field order, so that struct and
// group_select must be changed together.
template <typename Place>
void take_groups(Statement& groups, const Place& place) {
    while (groups.step()) {
        BookLoad* load = place(groups.integer(0));
        if (load == nullptr) continue;
        load->groups.push_back({groups.integer(1), groups.text(2), groups.number(3),
                                static_cast<int>(groups.integer(4)), groups.number(5)});
    }
}

// take_flights reads these columns by position: the load's id is 0 and the five figures of the
// zero day are 6 to 10.
constexpr const char* flight_select =
    "SELECT load_id, twist, length, curve_name, velocity_temperature, sensitivity, zero_temperature, zero_pressure,"
    " zero_humidity, zero_altitude, zero_powder_temperature FROM load_flights";
constexpr const char* point_select = "SELECT load_id, mach, cd FROM drag_points";
constexpr const char* truing_select = "SELECT load_id, solved, value_before, value FROM truings";
constexpr const char* observation_select = "SELECT load_id, distance, value, unit, residual FROM truing_observations";

// Keeps a figure that is not known apart from one that is zero, such as a temperature of 0;
// bind_optional is its counterpart when writing.
std::optional<double> optional_number(const Statement& row, int column) {
    if (row.is_null(column)) return std::nullopt;
    return row.number(column);
}

// Sets the flight's fields one by one and leaves its curve alone, because the curve's points come
// from another table through take_points.
template <typename Place>
void take_flights(Statement& flights, const Place& place) {
    while (flights.step()) {
        BookLoad* load = place(flights.integer(0));
        if (load == nullptr) continue;
        BookFlight& f = load->flight;
        f.twist = optional_number(flights, 1);
        f.length = optional_number(flights, 2);
        f.curve_name = flights.text(3);
        f.velocity_temperature = optional_number(flights, 4);
        f.sensitivity = optional_number(flights, 5);
        f.zero_day = {optional_number(flights, 6), optional_number(flights, 7), optional_number(flights, 8),
                      optional_number(flights, 9), optional_number(flights, 10)};
    }
}

// Appends the points in the order of the rows, so the statement must sort them by number for the
// curve to come back as it was written.
template <typename Place>
void take_points(Statement& points, const Place& place) {
    while (points.step()) {
        if (BookLoad* load = place(points.integer(0)))
            load->flight.curve.push_back({points.number(1), points.number(2)});
    }
}

template <typename Place>
void take_truings(Statement& truings, const Place& place) {
    while (truings.step()) {
        BookLoad* load = place(truings.integer(0));
        if (load == nullptr) continue;
        // Starts a fresh truing without observations, which is why the truings must be read before
        // their observations.
        BookTruing& t = load->truing.emplace();
        // A stored word that names no known figure is read as velocity.
        t.solved = trued_figure_of(truings.text(1)).value_or(TruedFigure::velocity);
        t.before = truings.number(2);
        t.value = truings.number(3);
    }
}

template <typename Place>
void take_observations(Statement& observations, const Place& place) {
    while (observations.step()) {
        BookLoad* load = place(observations.integer(0));
        // An observation needs the truing that take_truings has made; a row whose load has none is
        // dropped.
        if (load == nullptr || !load->truing) continue;
        const ObservedUnit unit = observed_unit_of(observations.text(3)).value_or(ObservedUnit::moa);
        load->truing->observations.push_back({observations.number(1), observations.number(2), unit});
        // Pushed together with the observation, so that both vectors keep the same length and
        // index i of one belongs to index i of the other.
        load->truing->residuals_moa.push_back(observations.number(4));
    }
}

// The load's rows of one of the tables under it, through `statement` (its ?1 the load's id).
template <typename Take, typename Place>
void take_rows(Statement& statement, std::int64_t load_id, const Take& take, const Place& place) {
    // SQLite refuses to bind parameters on a statement that has been stepped and not reset, so a
    // statement used for an earlier load is reset before it takes the next id.
    statement.reset();
    statement.bind(1, load_id);
    take(statement, place);
}

}  // namespace

// All six statements are prepared here, each with the load's id as ?1. The sort orders are those
// the take functions rely on: strings by id and shot number, points and observations by number.
BenchReader::BenchReader(const Sql& sql)
    : strings_(sql, std::string(string_select) + " WHERE s.load_id = ?1" + string_order),
      groups_(sql, std::string(group_select) + " WHERE load_id = ?1 ORDER BY id"),
      flights_(sql, std::string(flight_select) + " WHERE load_id = ?1"),
      points_(sql, std::string(point_select) + " WHERE load_id = ?1 ORDER BY number"),
      truings_(sql, std::string(truing_select) + " WHERE load_id = ?1"),
      observations_(sql, std::string(observation_select) + " WHERE load_id = ?1 ORDER BY number") {}

// The load's bench is emptied first, since the rows are appended: reading the same load twice
// would otherwise double its strings, groups and curve.
void BenchReader::read(BookLoad& load) {
    load.strings.clear();
    load.groups.clear();
    load.flight = {};
    load.truing.reset();
    // The id in the row can be ignored, because each statement already selects this load's rows
    // alone.
    const auto place = [&](std::int64_t) { return &load; };
    // The take functions are templates and cannot be passed as arguments themselves, so a generic
    // lambda wraps each one.
    take_rows(
        strings_, load.id, [](Statement& s, const auto& p) { take_strings(s, p); }, place);
    take_rows(
        groups_, load.id, [](Statement& s, const auto& p) { take_groups(s, p); }, place);
    take_rows(
        flights_, load.id, [](Statement& s, const auto& p) { take_flights(s, p); }, place);
    take_rows(
        points_, load.id, [](Statement& s, const auto& p) { take_points(s, p); }, place);
    // Must come before the observations, which take_observations drops while the load has no
    // truing.
    take_rows(
        truings_, load.id, [](Statement& s, const auto& p) { take_truings(s, p); }, place);
    take_rows(
        observations_, load.id, [](Statement& s, const auto& p) { take_observations(s, p); }, place);
}

// Prepares all six statements for a single load; a caller with many loads does better to keep one
// BenchReader or to use read_every_bench.
void read_bench(const Sql& sql, BookLoad& load) { BenchReader(sql).read(load); }

// Goes through each table once instead of querying load by load. Nothing is cleared here, so the
// loads must come with empty benches, and `index_of` must give each id's current position in
// `loads`.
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
    Statement flights(sql, flight_select);
    take_flights(flights, place);
    Statement points(sql, std::string(point_select) + " ORDER BY load_id, number");
    take_points(points, place);
    // As in BenchReader::read, the truings go before the observations that hang on them.
    Statement truings(sql, truing_select);
    take_truings(truings, place);
    Statement observations(sql, std::string(observation_select) + " ORDER BY load_id, number");
    take_observations(observations, place);
}

namespace {

void bind_optional(Statement& statement, int index, const std::optional<double>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        statement.bind_null(index);
    }
}

}  // namespace

// Replaces rather than merges: the load's old rows go from both tables before new ones are
// written. It opens no transaction itself; set_recipe and copy_load call it inside theirs, so the
// deletion and the new rows are committed together.
void write_flight(const Sql& sql, std::int64_t load_id, const BookFlight& flight) {
    for (const char* text :
         {"DELETE FROM load_flights WHERE load_id = ?1", "DELETE FROM drag_points WHERE load_id = ?1"}) {
        Statement gone(sql, text);
        gone.bind(1, load_id);
        gone.step();
    }
    // Stopping after the deletion is how an empty flight removes the one held.
    if (flight.empty()) return;
    Statement row(sql,
                  "INSERT INTO load_flights (load_id, twist, length, curve_name, velocity_temperature, sensitivity,"
                  " zero_temperature, zero_pressure, zero_humidity, zero_altitude, zero_powder_temperature)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    row.bind(1, load_id);
    bind_optional(row, 2, flight.twist);
    bind_optional(row, 3, flight.length);
    row.bind(4, flight.curve_name);
    bind_optional(row, 5, flight.velocity_temperature);
    bind_optional(row, 6, flight.sensitivity);
    const BookZeroDay& z = flight.zero_day;
    // The five figures of the zero day fill ?7 to ?11, so the list in the loop must follow the
    // column order of the INSERT.
    int index = 7;
    for (const std::optional<double>* figure :
         {&z.temperature, &z.pressure, &z.humidity, &z.altitude, &z.powder_temperature}) {
        bind_optional(row, index++, *figure);
    }
    row.step();
    Statement point(sql, "INSERT INTO drag_points (load_id, number, mach, cd) VALUES (?1, ?2, ?3, ?4)");
    // Points are numbered from 1 in the curve's order; reading sorts by this number.
    std::int64_t number = 1;
    for (const DragPoint& p : flight.curve) {
        point.bind(1, load_id).bind(2, number++).bind(3, p.mach).bind(4, p.cd);
        point.step();
        point.reset();
    }
}

// Replaces the truing held, like write_flight: both tables are emptied for the load first, and
// without a truing the work ends there.
void write_truing(const Sql& sql, std::int64_t load_id, const std::optional<BookTruing>& truing) {
    for (const char* text :
         {"DELETE FROM truing_observations WHERE load_id = ?1", "DELETE FROM truings WHERE load_id = ?1"}) {
        Statement gone(sql, text);
        gone.bind(1, load_id);
        gone.step();
    }
    if (!truing) return;
    Statement row(sql, "INSERT INTO truings (load_id, solved, value_before, value) VALUES (?1, ?2, ?3, ?4)");
    row.bind(1, load_id).bind(2, trued_figure_name(truing->solved)).bind(3, truing->before).bind(4, truing->value);
    row.step();
    Statement observation(sql,
                          "INSERT INTO truing_observations (load_id, number, distance, value, unit, residual)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (std::size_t i = 0; i < truing->observations.size(); ++i) {
        const Observation& o = truing->observations[i];
        observation.bind(1, load_id).bind(2, static_cast<std::int64_t>(i + 1)).bind(3, o.range).bind(4, o.value);
        observation.bind(5, observed_unit_word(o.unit));
        // When there are fewer residuals than observations, the rest are stored as 0, so reading
        // gives back one residual for each observation.
        observation.bind(6, i < truing->residuals_moa.size() ? truing->residuals_moa[i] : 0.0);
        observation.step();
        observation.reset();
    }
}

// Either table is enough: curve points without a flight row still count as a flight. The SELECT
// has no FROM, so it yields one row when the condition holds and none otherwise.
bool holds_flight(const Sql& sql, std::int64_t load_id) {
    Statement statement(sql,
                        "SELECT 1 WHERE EXISTS (SELECT 1 FROM load_flights WHERE load_id = ?1) OR"
                        " EXISTS (SELECT 1 FROM drag_points WHERE load_id = ?1)");
    statement.bind(1, load_id);
    return statement.step();
}

bool holds_truing(const Sql& sql, std::int64_t load_id) {
    Statement statement(sql, "SELECT 1 FROM truings WHERE load_id = ?1");
    statement.bind(1, load_id);
    return statement.step();
}

// With `keep_id`, an id of 12 is used when no string has it; when it is taken, iif gives NULL and
// SQLite picks the id. Without `keep_id`, 0 is bound, fails the test ?1 > 0 and leads to NULL as
// well.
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
    // RETURNING must yield the new row, so a step without one is treated as a failure.
    if (!add.step()) sql.fail();
    // The id is taken before the shots are written, since their rows refer to it, and the caller's
    // string is left holding the id it really got.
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

// Chooses the id by the same rule as insert_string, but needs a single row, as a group keeps a
// count of shots and no figures for each one.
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

// Reads the load's strings into a scratch load and compares them there, because a string's
// velocities are spread over many rows. The comparison is exact and in order: the same velocities
// in another order make a different string.
bool holds_string(const Sql& sql, std::int64_t load_id, const BookString& string) {
    BookLoad held;
    Statement strings(sql, std::string(string_select) + " WHERE s.load_id = ?1" + string_order);
    strings.bind(1, load_id);
    take_strings(strings, [&](std::int64_t) { return &held; });
    return std::any_of(held.strings.begin(), held.strings.end(), [&](const BookString& s) {
        return s.date == string.date && s.powder_temperature == string.powder_temperature &&
               s.velocities == string.velocities;
    });
}

// A group is a single row, so SQL can compare it whole; the id is left out of the condition.
bool holds_group(const Sql& sql, std::int64_t load_id, const BookGroup& group) {
    Statement statement(sql,
                        "SELECT 1 FROM shot_groups WHERE load_id = ?1 AND shot_on = ?2 AND distance = ?3 AND"
                        " shots = ?4 AND size = ?5");
    statement.bind(1, load_id).bind(2, group.date).bind(3, group.distance);
    statement.bind(4, std::int64_t{group.shots}).bind(5, group.size);
    return statement.step();
}

// ---------------------------------------------------------------- the store's work

std::optional<BookFault> BookStore::set_recipe(std::int64_t id, const BookRecipe& recipe, BenchOutcome& outcome,
                                               const BookFlight* flight) {
    // Returns before the database is touched, and so before `outcome` is reset: a refused write
    // leaves the caller's outcome as it was.
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        on_load(sql, id, outcome, [&] {
            // The load itself is left out of the search, so that changing only its notes or its
            // flight is not taken for a clash. On a clash the outcome carries the other load's id.
            if (const std::int64_t other = clashing_load(sql, id, recipe, false)) {
                outcome = {BenchOutcome::Kind::clash, other};
                return false;
            }
            Statement statement(sql,
                                "UPDATE loads SET powder = ?2, charge = ?3, primer = ?4, cartridge_case = ?5,"
                                " bullet = ?6, overall_length = ?7, base_to_ogive = ?8, rifle = ?9, notes = ?10"
                                " WHERE id = ?1");
            statement.bind(1, id);
            bind_recipe(statement, 2, recipe);
            statement.step();
            statement.reset();
            // A null `flight` keeps the flight the load has, while an empty one removes it.
            if (flight != nullptr) write_flight(sql, id, *flight);
            return true;
        });
    });
}

// No clash is looked for, as the truing is not among the columns that tell one load from another.
// Passing no truing removes the one held.
std::optional<BookFault> BookStore::set_truing(std::int64_t id, const std::optional<BookTruing>& truing,
                                               BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        on_load(sql, id, outcome, [&] {
            write_truing(sql, id, truing);
            return true;
        });
    });
}

// The id in `string` is ignored and replaced by the one the book gives it, since insert_string is
// told not to keep it.
std::optional<BookFault> BookStore::add_string(std::int64_t load_id, BookString& string, BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        on_load(sql, load_id, outcome, [&] {
            insert_string(sql, load_id, string, false);
            return true;
        });
    });
}

std::optional<BookFault> BookStore::add_group(std::int64_t load_id, BookGroup& group, BenchOutcome& outcome) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        on_load(sql, load_id, outcome, [&] {
            insert_group(sql, load_id, group, false);
            return true;
        });
    });
}

namespace {

// Deletes one row and learns from RETURNING which load it belonged to; 0 means that no row had
// this id. The commit follows in either case.
std::int64_t remove_row(const Sql& sql, const char* statement_text, std::int64_t id) {
    WriteTransaction transaction(sql);
    Statement statement(sql, statement_text);
    statement.bind(1, id);
    const std::int64_t load_id = statement.step() ? statement.integer(0) : 0;
    // SQLite will not commit while a writing statement is still in progress, and one with
    // RETURNING stays so after its first row, so it is reset before the commit.
    statement.reset();
    transaction.commit();
    return load_id;
}

}  // namespace

// Reports through `load_id` instead of an outcome: 0 when there is no such string. When the write
// is refused it is left untouched.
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
                                              std::int64_t& copy, BenchOutcome& outcome, const BookFlight* flight) {
    if (auto refused = refused_write()) return refused;
    return guarded(*library_, db_, path_, [&](const Sql& sql) {
        // Set to 0 up front, so that a load not found or a clash leaves no copy's id behind.
        copy = 0;
        on_load(sql, id, outcome, [&] {
            // The copy's recipe may be the load's own, or another's of the same answers.
            if (const std::int64_t other = clashing_load(sql, id, recipe, true)) {
                outcome = {BenchOutcome::Kind::clash, other};
                return false;
            }
            // Answers and computed results are taken from the load ?1, while the time is ?2 and
            // the recipe ?3 to ?11. The literal 1 goes to `times`, so the copy starts its own
            // count. The SELECT must list its values in the order of load_key_columns with the
            // columns around it.
            Statement add(sql, std::string("INSERT INTO loads (saved_at, times, ") + load_key_columns +
                                   ", notes, bullet_type, coefficient, zero_velocity, target_velocity, max_path_height,"
                                   " target_path) SELECT ?2, 1, cartridge, weight, diameter, velocity, sight,"
                                   " zero_range, target_range, menu, coefficient_answer, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                                   " ?10, ?11, bullet_type, coefficient, zero_velocity, target_velocity,"
                                   " max_path_height, target_path FROM loads WHERE id = ?1 RETURNING id");
            add.bind(1, id).bind(2, now);
            bind_recipe(add, 3, recipe);
            // The load was found in this same transaction, so the SELECT has a row to copy and no
            // returned id means a failure.
            if (!add.step()) sql.fail();
            copy = add.integer(0);
            add.reset();
            // The copy flies as the load does (its truing, of the load's own velocity, stays
            // with the load), or as `flight` says.
            if (flight != nullptr) {
                write_flight(sql, copy, *flight);
            } else {
                // These INSERTs name no columns, so the values go in by position: each SELECT must
                // give one for every column of its table, in the table's order, with the copy's id
                // in the place of the load's.
                for (const char* text :
                     {"INSERT INTO load_flights SELECT ?2, twist, length, curve_name, velocity_temperature,"
                      " sensitivity, zero_temperature, zero_pressure, zero_humidity, zero_altitude,"
                      " zero_powder_temperature FROM load_flights WHERE load_id = ?1",
                      "INSERT INTO drag_points SELECT ?2, number, mach, cd FROM drag_points WHERE load_id = ?1"}) {
                    Statement flights(sql, text);
                    flights.bind(1, id).bind(2, copy);
                    flights.step();
                }
            }
            return true;
        });
    });
}

}  // namespace quorvan
