// The bench on the command line: each command and its refusals with their statuses,
// nothing written on an error, a chronograph's CSV read, the ladder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "book/book_command.h"
#include "book/book_fixture.h"
#include "book/chronograph_file.h"
#include "book/load_book.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_book_load;
using testing::open_store;
using testing::query;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// What one command leaves behind: its exit status and the full text of both streams, so a test can
// require that a refusal printed nothing on standard output.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Runs a command inside the test process, with string streams for the two outputs. The book's path
// is given outright as the first argument of book_place. The arguments are views, not copies: a
// temporary such as folder.path("chrono.csv") lasts to the end of the calling expression, which is
// long enough.
Ran run(const std::string& book, std::initializer_list<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string_view> list(args);
    const int status = run_book_command(list, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

// A book with the example load as load 1.
std::string book_with_a_load(const TempFolder& folder) {
    // The load is saved through the store, not by a command, so the tests of commands start from a
    // book none of them made. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value. The ID is checked since the tests name the load as "1".
    const std::string path = folder.path("book.sqlite");
    auto store = open_store(path);
    BookLoad load = example_book_load();
    EXPECT_FALSE(store->save_load(load, 1798013750));
    EXPECT_EQ(load.id, 1);
    return path;
}

TEST(BenchCommand, AStringAGroupAndARecipeShowWithTheirFigures) {
    TempFolder folder;
    const std::string book = book_with_a_load(folder);
    // Both ways of giving an option are used here, the value as an argument of its own and the
    // value after an equals sign.
    EXPECT_EQ(run(book, {"recipe", "1", "--powder", "Varget", "--charge=24.5", "--coal", "2.26"}).status, 0);
    const Ran shots = run(book, {"shots", "1", "2650", "2640", "2655", "2662", "2648", "--date", "2027-01-02",
                                 "--powder-temperature", "59"});
    ASSERT_EQ(shots.status, 0) << shots.err;
    // The five velocities add up to 13255, a mean of 2651.0. Their squared deviations, 1 + 121 +
    // 16 + 121 + 9 = 268, divided by 4 give 67, whose root is the SD of 8.2. ES is 2662 - 2640 =
    // 22.
    EXPECT_EQ(shots.out,
              "   ID Date        Temp Shots    Mean     SD     ES     Low    High SD 90 %\n"
              "    1 2027-01-02   59F     5  2651.0    8.2   22.0  2640.0  2662.0 5.3-19.4\n");
    EXPECT_EQ(run(book, {"shots", "1", "2700", "--date", "2027-01-03"}).status, 0);
    // The sizes as angles: 0.75 inch at 100 yards is 0.75 / 1.047 = 0.716 MOA and 0.75 / 3.6 =
    // 0.208 MIL, each shown to two decimals.
    EXPECT_EQ(run(book, {"group", "1", "--distance", "100", "--size", "0.75", "--date", "2027-01-02"}).out,
              "Group 1 of load 1: 0.75 in at 100 yd, 0.72 MOA, 0.21 MIL\n");
    const Ran json = run(book, {"show", "1", "--format", "json"});
    ASSERT_EQ(json.status, 0);
    // In JSON a text not given is an empty string, while a number not given, here cbto_in, is null
    // and so cannot be taken for zero.
    EXPECT_NE(
        json.out.find("\"recipe\": {\"powder\": \"Varget\", \"charge_gr\": 24.5, \"primer\": \"\", \"case\": \"\","
                      " \"bullet\": \"\", \"coal_in\": 2.26, \"cbto_in\": null, \"rifle\": \"\", \"notes\": \"\"}"),
        std::string::npos)
        << json.out;
    // One shot: its mean, and null for every figure it cannot give.
    EXPECT_NE(json.out.find("{\"id\": 2, \"date\": \"2027-01-03\", \"powder_temperature_f\": null, \"velocities_fps\":"
                            " [2700], \"shots\": 1, \"mean_fps\": 2700, \"sd_fps\": null, \"es_fps\": null,"
                            " \"low_fps\": null, \"high_fps\": null, \"sd_low_fps\": null, \"sd_high_fps\": null}"),
              std::string::npos)
        << json.out;
    // No --shots was given, so the group counts 5. The text sought stops within the MOA, which
    // leaves its further digits open.
    EXPECT_NE(json.out.find("\"groups\": [\n  {\"id\": 1, \"date\": \"2027-01-02\", \"distance_yd\": 100, \"shots\": 5,"
                            " \"size_in\": 0.75, \"moa\": 0.716"),
              std::string::npos);
    const Ran text = run(book, {"show", "1"});
    // The text table shows a dash where the JSON has null: no temperature, and no spread from a
    // single shot.
    EXPECT_NE(text.out.find("    2 2027-01-03     -     1  2700.0      -      -       -       - -\n"),
              std::string::npos)
        << text.out;
    // Walks the output from newline to newline and measures each line without its newline, so that
    // the tables fit a screen of 80 columns.
    for (std::size_t at = 0, end; (end = text.out.find('\n', at)) != std::string::npos; at = end + 1) {
        EXPECT_LE(end - at, 80u);
    }
    EXPECT_EQ(run(book, {"remove-string", "2"}).out, "String 2 of load 1 removed\n");
    EXPECT_EQ(run(book, {"remove-group", "1"}).out, "Group 1 of load 1 removed\n");
    // Asks the database itself, so the group has to be gone from its table and not merely left out
    // of a listing.
    EXPECT_EQ(query(book, "SELECT count(*) FROM shot_groups"), "0");
}

// Every refusal is status 2 with its reason on standard error, and the file unchanged.
TEST(BenchCommand, BadInputIsRefusedWithItsReasonAndNothingWritten) {
    TempFolder folder;
    const std::string book = book_with_a_load(folder);
    // The bytes of the whole file, compared again after the last refusal, so a write by any of the
    // commands in between would show.
    const std::string before = read_file(book);
    struct Case {
        // An initializer_list does not own its elements. The arrays behind these live as long as
        // cases does, so the lists must not be kept beyond this test.
        std::initializer_list<std::string_view> args;
        std::string reason;
    };
    // In two of the rows for shots a good velocity comes before the bad one, so a command that
    // stored values as it read them would be caught. Two kinds of wrong ID have different reasons:
    // 0 and x are no IDs at all, while 4, 7 and 9 are well formed but not in the book.
    const Case cases[] = {
        {{"show", "9"}, "show: no load 9 in " + book},
        {{"show", "x"}, "show: 'x' is not an ID"},
        {{"show", "1", "--format", "pdf"}, "show: --format 'pdf': the formats are text, csv, json"},
        {{"shots", "1", "2650", "60"}, "shots: a velocity of 60 ft/s is outside 100 to 6000 ft/s; nothing kept"},
        {{"shots", "1", "2650", "fast"}, "shots: 'fast' is not a velocity; nothing kept"},
        {{"shots", "1"}, "shots: no velocity given"},
        {{"shots", "1", "2650", "--date", "2027-02-30"},
         "shots: the date '2027-02-30' is not a day (YYYY-MM-DD); nothing kept"},
        {{"shots", "9", "2650"}, "shots: no load 9 in " + book},
        {{"shots", "1", "--file", "/nonexistent/f.csv"}, "shots: --file /nonexistent/f.csv: No such file or directory"},
        {{"group", "1", "--size", "1"}, "group: --distance is needed"},
        {{"group", "1", "--distance", "0", "--size", "1"}, "group: the distance 0 is not above 0 to 5000 yd"},
        {{"group", "1", "--distance", "100", "--size", "1", "--shots", "1"},
         "group: a group of 1 shots is not 2 to 100"},
        {{"recipe", "1", "--charge", "lots"}, "recipe: --charge 'lots' is not a number"},
        {{"recipe", "1", "--colour", "red"}, "recipe: unknown option '--colour'"},
        {{"recipe", "1", "--charge", "-3"}, "recipe: the charge -3 is not above 0 to 1000 grains"},
        {{"copy", "1"}, "copy: load 1 has the same answers and this recipe already"},
        {{"ladder", "7"}, "ladder: no load 7 in " + book},
        {{"remove-string", "4"}, "remove-string: no string 4 in " + book},
        {{"remove-group", "0"}, "remove-group: '0' is not an ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Ran ran = run(book, c.args);
        EXPECT_EQ(ran.status, book_status::bad_input);
        EXPECT_EQ(ran.out, "");
        // The whole error text is compared, not a part of it: one line that begins with the
        // program and its command, and nothing after it.
        EXPECT_EQ(ran.err, "quorvan book: " + c.reason + "\n");
    }
    EXPECT_EQ(read_file(book), before);
    // A book not made yet holds no load 1, and is not made.
    const Ran none = run(folder.path("none.sqlite"), {"show", "1"});
    // Asking for a load in a missing book is bad input like a wrong ID, and opening the book for
    // the question must not create the file.
    EXPECT_EQ(none.status, book_status::bad_input);
    EXPECT_FALSE(std::filesystem::exists(folder.path("none.sqlite")));
}

TEST(BenchCommand, AChronographsFileIsReadInFeetOrMetresPerSecond) {
    struct Case {
        std::string text;
        std::vector<double> velocities;
    };
    // Four shapes of file: bare numbers with an empty line between; a comma CSV with feet per
    // second in its header; a semicolon CSV whose header comes after other lines and whose
    // "Average" row has no velocity and is passed over; and a quoted value under a header in
    // capitals. Metres per second are divided by 0.3048, so 800 becomes about 2624.7 ft/s.
    const Case cases[] = {
        {"2650\n2641.5\n\n2660\n", {2650, 2641.5, 2660}},
        {"Shot,Speed (FPS),Notes\n1,2650,\n2,2641.5,flyer\n", {2650, 2641.5}},
        {"Device,X\n\nShot;Velocity (m/s);KE\n1;800;3000\n2;810.5;3010\nAverage;;\n", {800 / 0.3048, 810.5 / 0.3048}},
        {"#,VELOCITY MPS\n1,\"800\"\n", {800 / 0.3048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = read_chronograph_file(c.text);
        // The reader returns either the velocities or a reason as text. Stopping here when it is
        // the reason keeps the std::get of the next line from throwing, and the reason is printed
        // with the failure.
        ASSERT_TRUE(std::holds_alternative<std::vector<double>>(read)) << std::get<std::string>(read);
        const auto& velocities = std::get<std::vector<double>>(read);
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // length of the first.
        ASSERT_EQ(velocities.size(), c.velocities.size());
        for (std::size_t i = 0; i < velocities.size(); ++i) EXPECT_DOUBLE_EQ(velocities[i], c.velocities[i]);
    }
    const std::pair<std::string, std::string> refused[] = {
        {"", "the file holds no velocity"},
        {"2650\nfast\n", "line 2: 'fast' is not a velocity"},
        {"Shot,Energy\n1,2000\n",
         "the file is neither one velocity a line nor a CSV with a column of velocities"
         " (\"velocity\" or \"speed\" in its header)"},
        {"Shot,Speed\n1,quick\n", "line 2: 'quick' is not a velocity"},
    };
    for (const auto& [text, reason] : refused) {
        const auto read = read_chronograph_file(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << text;
        EXPECT_EQ(std::get<std::string>(read), reason);
    }
    // Through the command: a metric file becomes a string in ft/s.
    TempFolder folder;
    const std::string book = book_with_a_load(folder);
    write_file(folder.path("chrono.csv"), "Shot,Velocity (m/s)\n1,800\n2,810\n");
    const Ran ran = run(book, {"shots", "1", "--file", folder.path("chrono.csv"), "--date", "2027-01-02"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The mean of 800 and 810 m/s is 805, and 805 / 0.3048 is 2641.1 ft/s. A file stored without
    // conversion would show 805.0.
    EXPECT_NE(ran.out.find("2641.1"), std::string::npos) << ran.out;
}

TEST(BenchCommand, TheLadderIsByChargeWithTheGainPerGrain) {
    TempFolder folder;
    const std::string book = book_with_a_load(folder);
    ASSERT_EQ(run(book, {"recipe", "1", "--powder", "Varget", "--charge", "24"}).status, 0);
    // The copies are made out of order, 25 before 24.5, so load 3 lies between loads 1 and 2 by
    // charge. A ladder sorted by ID would come out differently.
    ASSERT_EQ(run(book, {"copy", "1", "--charge", "25"}).out, "Load 1 copied as load 2\n");
    ASSERT_EQ(run(book, {"copy", "1", "--charge", "24.5"}).out, "Load 1 copied as load 3\n");
    ASSERT_EQ(run(book, {"shots", "1", "2600", "2610", "--date", "2027-01-02"}).status, 0);
    ASSERT_EQ(run(book, {"shots", "3", "2650", "2652", "--date", "2027-01-02"}).status, 0);
    ASSERT_EQ(run(book, {"shots", "2", "2660", "2664", "--date", "2027-01-02"}).status, 0);
    // At 1.047 inches per 100 yards to the MOA, 2.094 inches at 200 yards is exactly 1 MOA. The
    // other two loads have no group, so their last field stays empty.
    ASSERT_EQ(run(book, {"group", "3", "--distance", "200", "--size", "2.094"}).status, 0);
    // The gain stands on the row of the lower charge: (2651 - 2605) / 0.5 = 92 and (2662 - 2651) /
    // 0.5 = 22, while the top charge has no next step and an empty field. The ladder is asked for
    // by load 2 here and by load 1 below, and both give the same three loads.
    EXPECT_EQ(run(book, {"ladder", "2", "--format", "csv"}).out,
              "id,charge_gr,shots,mean_fps,sd_fps,es_fps,fps_per_gr,group_moa\n"
              "1,24,2,2605,7.0710678118654755,10,92,\n"
              "3,24.5,2,2651,1.4142135623730951,2,22,1\n"
              "2,25,2,2662,2.8284271247461903,4,,\n");
    const Ran text = run(book, {"ladder", "1"});
    EXPECT_EQ(text.out,
              "Ladder of load 1: 223 Rem, Varget\n"
              "     ID Charge gr Shots    Mean     SD     ES  fps/gr Group MOA\n"
              "      1        24     2  2605.0    7.1   10.0    92.0         -\n"
              "      3      24.5     2  2651.0    1.4    2.0    22.0      1.00\n"
              "      2        25     2  2662.0    2.8    4.0       -         -\n");
    const Ran svg = run(book, {"ladder", "1", "--format", "svg"});
    EXPECT_EQ(svg.status, 0);
    EXPECT_TRUE(svg.out.starts_with("<svg "));
    EXPECT_EQ(svg.out.find("class=\"mean\"", svg.out.find("class=\"mean\"", svg.out.find("class=\"mean\"") + 1) + 1) !=
                  std::string::npos,
              true);
}

// A book with recipes, strings and groups exported, imported into a new book and
// exported again gives the same file.
TEST(BenchCommand, TheExportCarriesTheBenchAndItsRoundTripIsTheSame) {
    TempFolder folder;
    const std::string book = book_with_a_load(folder);
    // The line break in the notes, and the comma in the case below, are there to test quoting:
    // unquoted, either would split a CSV row in the wrong place.
    ASSERT_EQ(
        run(book, {"recipe", "1", "--powder", "Varget", "--charge", "24", "--notes", "line one\nline two"}).status, 0);
    ASSERT_EQ(run(book, {"copy", "1", "--charge", "24.5", "--case", "Lapua, fired 3 times"}).status, 0);
    ASSERT_EQ(run(book, {"shots", "1", "2600.25", "2610", "--date", "2027-01-02", "--powder-temperature", "41"}).status,
              0);
    ASSERT_EQ(run(book, {"shots", "2", "2650", "--date", "2027-01-03"}).status, 0);
    ASSERT_EQ(run(book, {"group", "2", "--distance", "100", "--size", "0.6", "--shots", "3"}).status, 0);
    // Options without a command export the whole book.
    const Ran exported = run(book, {"--format", "json"});
    ASSERT_EQ(exported.status, 0);
    EXPECT_NE(
        exported.out.find("\"strings\": [\n    {\"id\": 1, \"date\": \"2027-01-02\", \"powder_temperature_f\": 41,"
                          " \"velocities_fps\": [2600.25, 2610]}\n   ]"),
        std::string::npos)
        << exported.out;
    write_file(folder.path("book.json"), exported.out);
    const std::string other = folder.path("other.sqlite");
    const Ran imported = run(other, {"import", folder.path("book.json")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Equal text means that IDs, order and digits all survived the trip, and not just the number
    // of loads.
    EXPECT_EQ(run(other, {"--format", "json"}).out, exported.out);
    // The same file a second time finds both loads already there and adds nothing, so an import
    // can be repeated.
    EXPECT_EQ(run(other, {"import", folder.path("book.json")}).out,
              "Imported into " + other + ": 0 new loads, 0 merged, 2 unchanged\n");
    // The CSV keeps the recipes (the ladder's two loads of the same answers stay two),
    // and the strings, a row a shot, and the groups in sections after the loads.
    const Ran csv = run(book, {"--format", "csv"});
    write_file(folder.path("book.csv"), csv.out);
    const std::string third = folder.path("third.sqlite");
    ASSERT_EQ(run(third, {"import", folder.path("book.csv")}).status, 0);
    EXPECT_EQ(run(third, {"--format", "csv"}).out, csv.out);
    // The book made from the CSV exports the same JSON as the first book, so the CSV loses nothing
    // that the JSON carries.
    EXPECT_EQ(run(third, {"--format", "json"}).out, exported.out);
    // This is the copied load: its charge and case are those given to copy, while the powder and
    // the notes came over from load 1.
    EXPECT_NE(csv.out.find(",Varget,24.5,,\"Lapua, fired 3 times\",,,,,\"line one\nline two\"\n"), std::string::npos)
        << csv.out;
    // String 1 has two shots and therefore two rows with the same first four fields. The text ends
    // before the group's date, because the group was entered without one and the test cannot name
    // the day.
    const std::string sections =
        "\nstring_id,load_id,date,powder_temperature_f,velocity_fps\n"
        "1,1,2027-01-02,41,2600.25\n1,1,2027-01-02,41,2610\n2,2,2027-01-03,,2650\n"
        "\ngroup_id,load_id,date,distance_yd,shots,size_in\n1,2,";
    EXPECT_NE(csv.out.find(sections), std::string::npos) << csv.out;
    // Sections that are not as the program writes them refuse the file (the loads' rows
    // take lines 1 to 5, each note two lines).
    const std::string loads_rows = csv.out.substr(0, csv.out.find("\nstring_id"));
    const std::string strings_header = "\nstring_id,load_id,date,powder_temperature_f,velocity_fps\n";
    // The rows of a string must stand together and agree in all but the velocity. The second case
    // changes the date between two rows of string 1, the third returns to string 1 after string 2,
    // and the two get different reasons.
    const std::pair<std::string, std::string> wrong_sections[] = {
        {strings_header + "1,7,2027-01-02,41,2600\n", "line 8: load_id 7 is no load of the file"},
        {strings_header + "1,1,2027-01-02,41,2600\n1,1,2027-01-03,41,2610\n",
         "line 9: string 1 again, not as on the row before"},
        {strings_header + "1,1,2027-01-02,41,2600\n2,2,2027-01-02,,2600\n1,2,2027-01-02,,2600\n",
         "string 1 is there twice"},
        {strings_header + "1,1,2027-01-02,41,60\n", "a string: a velocity of 60 ft/s is outside 100 to 6000 ft/s"},
        {"\nshots,of,a,string\n", "line 7: not the header of the strings or of the groups after an empty line"},
        {strings_header + "1,1,2027-01-02,41\n", "line 8: 4 fields, not 5"},
    };
    for (const auto& [section, reason] : wrong_sections) {
        write_file(folder.path("wrong.csv"), loads_rows + section);
        const Ran wrong = run(other, {"import", folder.path("wrong.csv")});
        EXPECT_EQ(wrong.status, book_status::bad_input) << section;
        EXPECT_NE(wrong.err.find(reason), std::string::npos) << wrong.err;
    }
    // A string the screen could not have kept is refused with the file.
    std::string bad = exported.out;
    // Swaps the seven characters of 2600.25 for 60, below the least velocity accepted. The rest of
    // the file stays valid, so the refusal can come from nothing else.
    bad.replace(bad.find("2600.25"), 7, "60");
    write_file(folder.path("bad.json"), bad);
    const Ran refused = run(other, {"import", folder.path("bad.json")});
    EXPECT_EQ(refused.status, book_status::bad_input);
    EXPECT_NE(refused.err.find("a string: a velocity of 60 ft/s is outside 100 to 6000 ft/s"), std::string::npos)
        << refused.err;
}

// The bench's writes hold as the book's others do: two programs adding strings at once
// keep every one, and a damaged book is refused and left byte for byte.
TEST(BenchCommand, TwoWritersKeepEveryStringAndADamagedBookIsLeftAsItWas) {
    TempFolder folder;
    const std::string book = book_with_a_load(folder);
    constexpr int strings_each = 40;
    // Each thread opens a LoadBook of its own, so the two meet at the file as separate programs
    // would, not inside one shared object. The lambda refers to local variables, which is why both
    // threads are joined before anything else happens.
    const auto writer = [&](double velocity) {
        LoadBook own(book_place(book.c_str(), nullptr, nullptr));
        for (int i = 0; i < strings_each; ++i) {
            // Two shots to a string. The second grows with i, so the strings of one writer differ
            // from each other.
            BookString string{0, "2027-01-02", std::nullopt, {velocity, velocity + i}};
            EXPECT_TRUE(own.add_string(1, string));
        }
    };
    std::thread first(writer, 2600.0);
    std::thread second(writer, 2700.0);
    first.join();
    second.join();
    // Two writers with 40 strings of two shots each make 80 strings and 160 shots. A smaller
    // number would mean that one writer's work was lost to the other's.
    EXPECT_EQ(query(book, "SELECT count(*) FROM shot_strings"), std::to_string(2 * strings_each));
    EXPECT_EQ(query(book, "SELECT count(*) FROM shots"), std::to_string(4 * strings_each));
    // Moves what is still in SQLite's write-ahead log into the main file and empties the log.
    // Otherwise the bytes read next could lack recent pages, and the log could supply good copies
    // of the page about to be damaged.
    EXPECT_EQ(query(book, "PRAGMA wal_checkpoint(TRUNCATE)").empty(), false);
    // A page in the middle of the book written over.
    std::string bytes = read_file(book);
    constexpr std::size_t page = 4096;
    ASSERT_GT(bytes.size(), 3 * page);
    // Overwrites bytes 8192 to 12287, the third page. The file's header in the first page stays as
    // it was, so the book still looks like a database when it is opened.
    for (std::size_t i = 2 * page; i < 3 * page; ++i) bytes[i] = static_cast<char>(i * 7);
    write_file(book, bytes);
    // One of each command that adds or changes something. They go straight to run_book_command
    // because run takes an initializer_list and cannot be given a vector.
    for (const auto& args : {std::vector<std::string_view>{"shots", "1", "2650"},
                             std::vector<std::string_view>{"recipe", "1", "--charge", "25"},
                             std::vector<std::string_view>{"copy", "1", "--charge", "26"},
                             std::vector<std::string_view>{"group", "1", "--distance", "100", "--size", "1"}}) {
        std::ostringstream out;
        std::ostringstream err;
        // A damaged book has a status of its own, apart from bad_input: the arguments here are
        // good, and the message has to name the file at fault.
        EXPECT_EQ(run_book_command(args, book_place(book.c_str(), nullptr, nullptr), out, err), book_status::unusable)
            << args[0];
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(book), std::string::npos) << err.str();
    }
    // Compared with the damaged bytes, not with the book before the damage: the refused commands
    // must not try a repair or leave a partial write.
    EXPECT_EQ(read_file(book), bytes);
}

}  // namespace
}  // namespace quorvan
