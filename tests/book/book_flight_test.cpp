// What a load flies with beyond its answers, kept in the book: a book of the version
// before brought up with every load kept, the flight and truing written, copied, carried
// through the export and the import, and set on the command line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "book/book_command.h"
#include "book/book_fixture.h"
#include "book/book_schema.h"
#include "book/book_store.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_book_load;
using testing::open_store;
using testing::query;
using testing::read_file;
using testing::run_sql;
using testing::TempFolder;
using testing::write_file;

// The version before the flight, made by its own steps with what that program kept: two
// loads of one answers and two charges, an insert, strings with their shots and a group.
constexpr int version_before_flight = 4;

// Runs the first four schema steps, the rows and the version marks as one string through run_sql,
// so a book in the old form comes from the program's own steps. A failed assertion here ends only
// this helper; the calling test goes on and has to notice by its own checks.
void make_book_before_flight(const std::string& path) {
    std::string sql;
    for (int step = 0; step < version_before_flight; ++step) sql += book_schema_steps[step];
    // The rows name no columns, so each needs as many values as its table has after step four; a
    // change to an early step breaks them here. The user_version of 4 is written out and has to
    // stay equal to version_before_flight.
    sql +=
        "INSERT INTO loads VALUES (3, 1000, 2, '308 Win', '168', '.308', '2650', '1.5', '100', '600', '2', '', 'HPBT',"
        " 0.462, 2400, 1800, 2.1, -60.5, 'Varget', '44', 'CCI BR-2', 'Lapua', 'SMK', '2.8', '', 'Tikka', 'ladder');"
        "INSERT INTO loads VALUES (4, 1100, 1, '308 Win', '168', '.308', '2650', '1.5', '100', '600', '2', '', 'HPBT',"
        " 0.462, 2400, 1800, 2.1, -60.5, 'Varget', '44.5', 'CCI BR-2', 'Lapua', 'SMK', '2.8', '', 'Tikka', '');"
        "INSERT INTO inserts VALUES (1, 3, 1050, 'Large Rifle', 'CCI', 'Varget', '44', 'HPBT', 'Sierra');"
        "INSERT INTO shot_strings VALUES (1, 3, '2027-01-02', 41), (2, 4, '2027-01-03', NULL);"
        "INSERT INTO shots VALUES (1, 1, 2640), (1, 2, 2651.5), (2, 1, 2690);"
        "INSERT INTO shot_groups VALUES (1, 4, '2027-01-03', 100, 5, 0.6);"
        "PRAGMA application_id = 1364610114; PRAGMA user_version = 4;";
    ASSERT_TRUE(run_sql(path, sql));
}

BookFlight a_flight() {
    BookFlight flight;
    // A negative twist is a left-hand one: -10 is shown as "10 in per turn, left".
    flight.twist = -10;
    flight.length = 1.215;
    flight.curve_name = "SMK 168";
    // Pairs of Mach number and drag coefficient, with the Mach numbers rising, as a drag file must
    // have them too.
    flight.curve = {{0.5, 0.23}, {1.0, 0.41}, {2.0, 0.33}, {3.0, 0.27}};
    flight.velocity_temperature = 41;
    flight.sensitivity = 1.25;
    // In order: air temperature, pressure, humidity, altitude and powder temperature. The humidity
    // is left out on purpose, so a round trip also shows that a missing figure comes back missing
    // and not as 0.
    flight.zero_day = {35, 29.5, std::nullopt, 1200, 38};
    return flight;
}

BookTruing a_truing() {
    // The velocity went from 2650 to 2688.5. Each observation has the residual at the same index:
    // 600 yd with 14.25 moa leaves 0.04, and 800 yd with -120.5 in leaves -0.05. Residuals are in
    // moa even where the observation is in inches.
    return {TruedFigure::velocity,
            2650,
            2688.5,
            {{600, 14.25, ObservedUnit::moa}, {800, -120.5, ObservedUnit::inches}},
            {0.04, -0.05}};
}

TEST(BookFlight, ABookOfTheVersionBeforeKeepsEveryLoadAndTakesAFlight) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book_before_flight(path);
    // Opening is what brings the book up to the present version; nothing else in the test asks for
    // it.
    auto store = open_store(path);
    ASSERT_TRUE(store);
    std::vector<BookLoad> loads;
    // The store's calls hand back a fault when they fail, so ASSERT_FALSE is the check that one
    // worked.
    ASSERT_FALSE(store->read_loads(loads));
    ASSERT_EQ(loads.size(), 2u);
    // The later save is expected first: load 4, saved at 1100, comes before load 3, saved at 1000.
    const BookLoad& second = loads[0];
    const BookLoad& first = loads[1];
    EXPECT_EQ(first.id, 3);
    EXPECT_EQ(first.recipe.charge, 44);
    EXPECT_EQ(first.recipe.notes, "ladder");
    ASSERT_EQ(first.inserts.size(), 1u);
    ASSERT_EQ(first.strings.size(), 1u);
    // The two rows of shots with string 1, in the order of their shot numbers.
    EXPECT_EQ(first.strings[0].velocities, (std::vector<double>{2640, 2651.5}));
    EXPECT_EQ(first.strings[0].powder_temperature, 41);
    EXPECT_EQ(second.recipe.charge, 44.5);
    ASSERT_EQ(second.groups.size(), 1u);
    EXPECT_EQ(second.groups[0].size, 0.6);
    // Bringing the book up adds places for a flight and a truing but makes up no values for loads
    // that had none.
    EXPECT_TRUE(first.flight.empty());
    EXPECT_FALSE(first.truing);
    EXPECT_EQ(query(path, "PRAGMA user_version"), std::to_string(book_schema_version));

    // The new tables take a flight and a truing, and go with their load.
    BenchOutcome outcome;
    const BookFlight flight = a_flight();
    // The recipe is passed back as it was read, so the flight is the one thing this call changes.
    ASSERT_FALSE(store->set_recipe(3, first.recipe, outcome, &flight));
    ASSERT_FALSE(store->set_truing(3, a_truing(), outcome));
    BookLoad read;
    bool found = false;
    ASSERT_FALSE(store->read_load(3, read, found));
    EXPECT_EQ(read.flight, flight);
    EXPECT_EQ(read.truing, a_truing());
    bool removed = false;
    ASSERT_FALSE(store->remove_load(3, removed));
    // Counted in the tables themselves, because rows left behind without their load would not show
    // through read_load. Load 3 was the only one with a flight or truing, so each count must be 0
    // although load 4 is still there.
    for (const char* table : {"load_flights", "drag_points", "truings", "truing_observations"}) {
        EXPECT_EQ(query(path, std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
    // Closed first, so that the next opening meets the file as the upgrade left it. A table not as
    // made would have it refused.
    store.reset();
    EXPECT_TRUE(open_store(path));
}

TEST(BookFlight, WrittenReadCopiedWithoutItsTruingAndRemoved) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    auto store = open_store(path);
    BookLoad load = example_book_load();
    // Saving also sets load.id, which the calls below rely on.
    ASSERT_FALSE(store->save_load(load, 1000));
    BenchOutcome outcome;
    const BookFlight flight = a_flight();
    // The last argument has three cases: a pointer to a flight writes it, a pointer to an empty
    // flight clears what is kept, and no argument leaves it alone.
    ASSERT_FALSE(store->set_recipe(load.id, load.recipe, outcome, &flight));
    ASSERT_FALSE(store->set_truing(load.id, a_truing(), outcome));
    // A recipe set without a flight leaves the flight as it was.
    BookRecipe recipe = load.recipe;
    recipe.notes = "again";
    ASSERT_FALSE(store->set_recipe(load.id, recipe, outcome));
    // The copy gets a recipe that differs from its source in the charge, 25, and its own time,
    // 2000.
    recipe.charge = 25;
    std::int64_t copy = 0;
    ASSERT_FALSE(store->copy_load(load.id, recipe, 2000, copy, outcome));
    BookLoad read;
    bool found = false;
    ASSERT_FALSE(store->read_load(copy, read, found));
    // The copy was made after the recipe was set without a flight, so this also shows that the
    // earlier call kept the flight.
    EXPECT_EQ(read.flight, flight);
    EXPECT_FALSE(read.truing);
    // The source is read again after the copy: its truing has to survive both the recipe change
    // and the copying.
    ASSERT_FALSE(store->read_load(load.id, read, found));
    EXPECT_EQ(read.flight, flight);
    EXPECT_EQ(read.truing, a_truing());
    // An empty flight and no truing remove them; a load the book lacks is no load.
    const BookFlight none;
    ASSERT_FALSE(store->set_recipe(load.id, load.recipe, outcome, &none));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::done);
    ASSERT_FALSE(store->set_truing(load.id, std::nullopt, outcome));
    ASSERT_FALSE(store->read_load(load.id, read, found));
    EXPECT_TRUE(read.flight.empty());
    EXPECT_FALSE(read.truing);
    // The observations are rows of their own, so they are counted apart from the truing that
    // read_load reports gone.
    EXPECT_EQ(query(path, "SELECT count(*) FROM truing_observations"), "0");
    // A missing load is not a fault: the call returns none and says not_found in the outcome, so a
    // caller has to look at both.
    ASSERT_FALSE(store->set_truing(99, a_truing(), outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::not_found);
}

TEST(BookFlight, TheImportCarriesItAndABookKeepsItsOwn) {
    TempFolder folder;
    auto from = open_store(folder.path("from.sqlite"));
    BookLoad load = example_book_load();
    ASSERT_FALSE(from->save_load(load, 1000));
    BenchOutcome outcome;
    const BookFlight flight = a_flight();
    ASSERT_FALSE(from->set_recipe(load.id, load.recipe, outcome, &flight));
    ASSERT_FALSE(from->set_truing(load.id, a_truing(), outcome));
    std::vector<BookLoad> loads;
    ASSERT_FALSE(from->read_loads(loads));

    auto into = open_store(folder.path("into.sqlite"));
    BookImportCounts counts;
    ASSERT_FALSE(into->import_loads(loads, &counts));
    std::vector<BookLoad> imported;
    ASSERT_FALSE(into->read_loads(imported));
    // Whole loads are compared, so the flight and the truing have to arrive with everything else.
    EXPECT_EQ(imported, loads);
    ASSERT_FALSE(into->import_loads(loads, &counts));
    // The same loads a second time: the one load falls in the third count, for those the book
    // already holds with nothing to take.
    EXPECT_EQ(counts, (BookImportCounts{0, 0, 1}));

    // A book whose load has a flight and truing of its own keeps them; one without takes the file's.
    auto own = open_store(folder.path("own.sqlite"));
    // Made from the same answers as the load in the file, so the import finds it as the same load
    // and merges instead of adding a second one.
    BookLoad mine = example_book_load();
    ASSERT_FALSE(own->save_load(mine, 1000));
    BookFlight other;
    other.twist = 12;
    ASSERT_FALSE(own->set_recipe(mine.id, mine.recipe, outcome, &other));
    ASSERT_FALSE(own->import_loads(loads, &counts));
    // The second count this time: the load was there already but took something, namely the
    // truing.
    EXPECT_EQ(counts, (BookImportCounts{0, 1, 0}));
    BookLoad read;
    bool found = false;
    ASSERT_FALSE(own->read_load(mine.id, read, found));
    // Flight and truing are settled separately. The book's twist of 12 stays, while the truing it
    // lacked comes from the file, so the load ends with one part from each side.
    EXPECT_EQ(read.flight, other);
    EXPECT_EQ(read.truing, a_truing());
}

struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Runs the command inside the test process, with its output caught in strings. The arguments start
// at the subcommand or an option, with no program name before them, and an explicit path with null
// for the other two places fixes which book is used.
Ran run(const std::string& book, std::initializer_list<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    // The vector copies the views and not their characters, so the strings behind them have to
    // last until the command returns.
    const std::vector<std::string_view> list(args);
    const int status = run_book_command(list, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

TEST(BookFlight, SetOnTheCommandLineShownAndCarriedByTheExport) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    BookLoad load = example_book_load();
    // The store is a temporary and closes at the end of this statement, so the command then opens
    // the book by itself.
    ASSERT_FALSE(open_store(book)->save_load(load, 1798013750));
    const std::string curve = folder.path("smk.txt");
    // The first line is a heading and is not counted as a point: four points are expected below.
    write_file(curve, "mach cd\n0.5 0.23\n1.0 0.41\n2.0 0.33\n4.0 0.26\n");
    // Every figure of the zero's day but the humidity is given, so the outputs below must show
    // null for it in the JSON and leave it out of the text.
    const Ran set = run(book, {"recipe",
                               "1",
                               "--twist",
                               "-10",
                               "--length",
                               "1.215",
                               "--drag-file",
                               curve,
                               "--velocity-temperature",
                               "41",
                               "--sensitivity",
                               "1.25",
                               "--zero-temperature",
                               "35",
                               "--zero-pressure",
                               "29.5",
                               "--zero-altitude",
                               "1200",
                               "--zero-powder-temperature",
                               "38",
                               "--powder",
                               "Varget"});
    ASSERT_EQ(set.status, 0) << set.err;
    const Ran json = run(book, {"show", "1", "--format", "json"});
    // Numbers come out in their short form, so the file's 1.0 is written as 1, and the curve is
    // named after the file without its folder.
    EXPECT_NE(json.out.find("\"flight\": {\"twist_in\": -10, \"length_in\": 1.215, \"velocity_temperature_f\": 41,"
                            " \"sensitivity_fps_per_f\": 1.25, \"zero_day\": {\"temperature_f\": 35,"
                            " \"pressure_inhg\": 29.5, \"humidity_pct\": null, \"altitude_ft\": 1200,"
                            " \"powder_temperature_f\": 38}, \"drag_curve\": {\"name\": \"smk.txt\", \"points\":"
                            " [[0.5, 0.23], [1, 0.41], [2, 0.33], [4, 0.26]]}}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"truing\": null"), std::string::npos);
    const Ran text = run(book, {"show", "1"});
    for (const char* line :
         {"  Twist    10 in per turn, left\n", "  Length   1.215 in\n", "  Curve    smk.txt, 4 points, Mach 0.5 to 4\n",
          "  Vel. at  41 F powder\n", "  Sensit.  1.25 ft/s per F\n",
          "  Zero day 35 F air, 29.5 inHg, 1200 ft, 38 F powder\n", "  Truing   -\n"}) {
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
    }
    const Ran csv = run(book, {"show", "1", "--format", "csv"});
    // The newline at the front of the expected text ties the section's heading to the start of a
    // line.
    EXPECT_NE(csv.out.find("\nfigure,value\ntwist_in,-10\nlength_in,1.215\n"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("\nmach,cd\n0.5,0.23\n1,0.41\n"), std::string::npos) << csv.out;

    // The exports' round trips are the same export, the truing carried too.
    BenchOutcome outcome;
    // Set only now, because the checks above expect a load without a truing: null in the JSON and
    // a dash in the text.
    ASSERT_FALSE(open_store(book)->set_truing(1, a_truing(), outcome));
    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        const Ran exported = run(book, {"--format", format});
        const std::string file = folder.path(std::string("book.") + format);
        write_file(file, exported.out);
        const std::string other = folder.path(std::string("other-") + format + ".sqlite");
        const Ran imported = run(other, {"import", file});
        ASSERT_EQ(imported.status, 0) << imported.err;
        // The second book exports the very text the first did. That alone would miss a value the
        // export leaves out on both sides, so the truing and the curve's four points are also read
        // from the second book.
        EXPECT_EQ(run(other, {"--format", format}).out, exported.out);
        BookLoad back;
        bool found = false;
        ASSERT_FALSE(open_store(other)->read_load(1, back, found));
        EXPECT_EQ(back.truing, a_truing());
        EXPECT_EQ(back.flight.curve.size(), 4u);
    }
    // One row for each point of the curve, with the flight's figures repeated on every row. The
    // empty field between 29.5 and 1200 is the humidity that was not given.
    EXPECT_NE(run(book, {"--format", "csv"})
                  .out.find("\nload_id,twist_in,length_in,velocity_temperature_f,sensitivity_fps_per_f,"
                            "zero_temperature_f,zero_pressure_inhg,zero_humidity_pct,zero_altitude_ft,"
                            "zero_powder_temperature_f,curve_name,mach,cd\n1,-10,1.215,41,1.25,35,29.5,,1200,38,"
                            "smk.txt,0.5,0.23\n1,-10,1.215,41,1.25,35,29.5,,1200,38,smk.txt,1,0.41\n"),
              std::string::npos);
    // One row for each observation, with the solved figure repeated; inches are written as "in".
    EXPECT_NE(run(book, {"--format", "csv"})
                  .out.find("\nload_id,solved,before,value,range_yd,observed,unit,residual_moa\n"
                            "1,velocity,2650,2688.5,600,14.25,moa,0.04\n1,velocity,2650,2688.5,800,-120.5,in,-0.05\n"),
              std::string::npos);

    // The CSV's sections of them are read as strictly as the others.
    const std::string exported_csv = run(book, {"--format", "csv"}).out;
    // Keeps what comes before the flights' section. The cut falls just before a newline, which
    // each heading below puts back. If that heading were renamed, find would give npos and substr
    // would keep the whole export, so the cases would no longer stand alone.
    const std::string loads_rows = exported_csv.substr(0, exported_csv.find("\nload_id,twist_in"));
    const std::string flights =
        "\nload_id,twist_in,length_in,velocity_temperature_f,sensitivity_fps_per_f,"
        "zero_temperature_f,zero_pressure_inhg,zero_humidity_pct,zero_altitude_ft,"
        "zero_powder_temperature_f,curve_name,mach,cd\n";
    const std::string truings = "\nload_id,solved,before,value,range_yd,observed,unit,residual_moa\n";
    // Each section has one thing wrong. Load 7 is not in the file, which holds load 1 alone; in
    // the third, the second row gives a twist of 9 where the first gave 8, and rows of one curve
    // must agree on the flight; a twist of 0.5 is below the least allowed, 1.
    const std::pair<std::string, std::string> wrong_sections[] = {
        {flights + "7,8,,,,,,,,,,,\n", "load_id 7 is no load of the file"},
        {flights + "1,8,,,,,,,,,c,0.5,\n", "a point of a curve needs its mach and its cd"},
        {flights + "1,8,,,,,,,,,c,0.5,0.3\n1,9,,,,,,,,,c,0.6,0.3\n", "the flight of load 1 again"},
        {flights + "1,0.5,,,,,,,,,,,\n", "the twist 0.5 is not 1 to 100 in per turn"},
        {truings + "1,velocity,2650,2700,600,14,furlongs,0\n", "unit 'furlongs' is not moa, mil or in"},
        {truings + "1,speed,2650,2700,600,14,moa,0\n", "solved 'speed' is not velocity or coefficient"},
    };
    for (const auto& [section, reason] : wrong_sections) {
        write_file(folder.path("wrong.csv"), loads_rows + section);
        const Ran wrong = run(folder.path("wrong.sqlite"), {"import", folder.path("wrong.csv")});
        EXPECT_EQ(wrong.status, book_status::bad_input) << section;
        // The reason only has to occur somewhere in the message, so the words around it may change
        // without breaking this.
        EXPECT_NE(wrong.err.find(reason), std::string::npos) << wrong.err;
    }

    // An empty value clears a figure, the curve too.
    ASSERT_EQ(run(book, {"recipe", "1", "--drag-file", "", "--length=", "--sensitivity", ""}).status, 0);
    // The options not given keep their values: the twist is still -10 and the powder temperature
    // 41, while the length and the sensitivity are null.
    EXPECT_NE(run(book, {"show", "1", "--format", "json"})
                  .out.find("\"flight\": {\"twist_in\": -10, \"length_in\": null, \"velocity_temperature_f\": 41,"
                            " \"sensitivity_fps_per_f\": null,"),
              std::string::npos);
    EXPECT_EQ(query(book, "SELECT count(*) FROM drag_points"), "0");
}

TEST(BookFlight, BadFiguresAreRefusedAndNothingWritten) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    BookLoad load = example_book_load();
    ASSERT_FALSE(open_store(book)->save_load(load, 1798013750));
    const std::string falling = folder.path("falling.txt");
    write_file(falling, "0.5 0.3\n0.4 0.3\n");
    // Taken after the store above has closed, so the file is at rest when its bytes are read.
    const std::string before = read_file(book);
    struct Case {
        // The list's array lives as long as the cases it initializes, but its views only point at
        // text: the literals and the string falling, which is declared before them and so outlasts
        // them.
        std::initializer_list<std::string_view> args;
        std::string reason;
    };
    // Covers values that are not numbers, values out of range, files that cannot be read or used,
    // and a load that is not there. A twist of 0 has a message of its own, apart from the range of
    // 1 to 100.
    const Case cases[] = {
        {{"recipe", "1", "--twist", "0"}, "recipe: --twist 0: a barrel's twist is no turn of 0 in"},
        {{"recipe", "1", "--twist", "200"}, "recipe: the twist 200 is not 1 to 100 in per turn (- for a left twist)"},
        {{"recipe", "1", "--length", "9"}, "recipe: the bullet's length 9 is not above 0 to 5 in"},
        {{"recipe", "1", "--sensitivity", "fast"}, "recipe: --sensitivity 'fast' is not a number"},
        {{"recipe", "1", "--sensitivity", "25"}, "recipe: the sensitivity 25 is not from -20 to 20 ft/s per F"},
        {{"recipe", "1", "--zero-humidity", "101"}, "recipe: the zero's humidity 101 is not from 0 to 100 %"},
        {{"recipe", "1", "--zero-pressure", "40"}, "recipe: the zero's pressure 40 is not from 15 to 32 inHg"},
        {{"recipe", "1", "--drag-file", "/nonexistent/c.txt"},
         "recipe: --drag-file '/nonexistent/c.txt': cannot be read: No such file or directory"},
        {{"recipe", "1", "--drag-file", falling},
         "recipe: --drag-file '" + falling + "': line 2: the Mach numbers must rise from point to point"},
        {{"recipe", "9", "--twist", "8"}, "recipe: no load 9 in " + book},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Ran ran = run(book, c.args);
        EXPECT_EQ(ran.status, book_status::bad_input);
        EXPECT_EQ(ran.out, "");
        // Compared whole, unlike the import's reasons above: a refusal is exactly one line, with
        // nothing on standard output.
        EXPECT_EQ(ran.err, "quorvan book: " + c.reason + "\n");
    }
    // One comparison after the last case covers them all, since none may have changed a byte of
    // the book.
    EXPECT_EQ(read_file(book), before);
}

}  // namespace
}  // namespace quorvan
