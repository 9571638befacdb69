// `quorvan book`: the table, the export and import round trip in CSV and JSON, removal,
// and every refusal with its status, the book left as it was.
#include "book/book_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sstream>

#include "book/book_fixture.h"
#include "book/book_store.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_book_load;
using testing::numbered_load;
using testing::open_store;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Standard output and standard error are kept apart, so a test can require that one is empty while
// it checks the other.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in this process with string streams in place of the terminal. The path is
// passed as the value of QUORVAN_BOOK, with the other two places left null. The arguments are
// views, so a path built in the call lives just until that call ends; the result holds its own
// copies.
Ran run(const std::string& book, std::initializer_list<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string_view> list(args);
    const int status = run_book_command(list, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

// A book of three loads: a typed coefficient, one from the catalogue with two inserts,
// and one whose texts need quoting and a glyph beyond ASCII (code page 437's é).
void fill(const std::string& path) {
    // The store closes when this function returns, before a test runs the command on the book or
    // reads its bytes.
    auto store = open_store(path);
    ASSERT_TRUE(store);
    BookLoad first = example_book_load();
    // This number is 2026-12-23 08:15:50 UTC, and the later times in this file count on from it:
    // 1798013900 is 150 seconds more, or 08:18:20.
    ASSERT_FALSE(store->save_load(first, 1798013750));
    BookLoad second = numbered_load(2);
    // The coefficient answer is empty: this load has its coefficient from the bullet type set
    // below, so the table shows SP for it where the typed ones show C 0.25.
    second.answers = {"30-06 Sprg", "150", ".308", "2800", "1.5", "200", "300", "2", ""};
    second.bullet_type = "SP";
    second.coefficient = 0.314f;
    second.figures = {2501.5f, 2360.25f, 2.1f, -3.44f};
    ASSERT_FALSE(store->save_load(second, 1798013800));
    // The second save raises the count to 2 and moves the saved time from 08:16:40 to 08:18:20,
    // which puts load 2 ahead of load 3 in the listing.
    ASSERT_FALSE(store->save_load(second, 1798013900));  // counted twice
    ASSERT_FALSE(store->add_insert(second.id, {1798013950, "No. 210", "Federal", "H335", "26.7", "FMJ", "Sierra"}));
    // An insert with a time and no texts. It must survive export as a row of its own, told from a
    // load without inserts by its printed time.
    ASSERT_FALSE(store->add_insert(second.id, {1798014000, "", "", "", "", "", ""}));
    BookLoad third = numbered_load(3);
    // Quotes and a comma inside the text make CSV wrap the field and double each inner quote, so
    // it opens with three quotes. The byte 0x82 must come out as the two UTF-8 bytes of é.
    third.answers.cartridge = "\"7x57, Caf\x82\"";
    ASSERT_FALSE(store->save_load(third, 1798013850));
}

// The table shows local time, so the zone is set to UTC before the book is listed; otherwise the
// expected hours would depend on the machine.
TEST(BookCommand, TheTableListsTheNewestFirstAligned) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    fill(book);
    const Ran listed = run(book, {});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    // Load 2 leads with its second save, then load 3 (08:17:30) and load 1, with the seconds
    // dropped. The é takes two bytes but one column, so padding by bytes would push that row out
    // of line.
    EXPECT_EQ(listed.out,
              "ID  Saved             Cartridge     Weight  Bullet  Velocity  Zero  Target\n"
              " 2  2026-12-23 08:18  30-06 Sprg       150  SP          2800   200     300\n"
              " 3  2026-12-23 08:17  \"7x57, Café\"      55  C 0.25      1403   200     300\n"
              " 1  2026-12-23 08:15  223 Rem           55  C 0.25      3200   200     300\n");
    EXPECT_EQ(run(folder.path("none.sqlite"), {}).out, "No loads are kept in " + folder.path("none.sqlite") + ".\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path("none.sqlite"))) << "listing makes no book";
}

// The mode gives a warning, not a refusal: the status stays 0 and the export is written in full.
// The warning goes to standard error, so the CSV on standard output can still be piped to a file.
TEST(BookCommand, ABookOtherUsersMayReadIsListedWithAWarning) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    fill(book);
    ASSERT_EQ(::chmod(book.c_str(), 0644), 0);
    const Ran listed = run(book, {"--format", "csv"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err,
              "quorvan book: warning: " + book + ": readable by other users (mode 0644); chmod 600 keeps it yours\n");
    EXPECT_NE(listed.out.find("30-06 Sprg"), std::string::npos);
    EXPECT_EQ(testing::mode_of(book), 0644u) << "the mode is the user's to change";
}

// The columns a line of UTF-8 takes on a terminal: one for each character.
std::size_t columns_of(std::string_view line) {
    std::size_t columns = 0;
    // A byte whose top two bits are 10 continues a UTF-8 character and is not counted. For é, 0xC3
    // masks to 0xC0 and counts, 0xA9 masks to 0x80 and does not, which makes one column.
    for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// The rows are changed by SQL, past the checks of the entry. In the long cartridge,
// hex(zeroblob(150)) gives 300 zeros, each then replaced by a W.
TEST(BookCommand, TheTableFitsEightyColumnsAndWritesNoControlCode) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    fill(book);
    // Texts another program wrote: an escape sequence that would set the terminal's
    // title and clear it, a cartridge of 300 characters, long answers and a long type.
    ASSERT_TRUE(testing::run_sql(
        book,
        "UPDATE loads SET cartridge = 'EVIL' || char(27) || ']0;PWNED' || char(7) || char(27) || '[2J' WHERE id = 1;"
        "UPDATE loads SET cartridge = replace(hex(zeroblob(150)), '0', 'W'), bullet_type = 'A very long type',"
        " velocity = '2800.0000000000', weight = '150.000000000' WHERE id = 2;"));
    const Ran listed = run(book, {});
    EXPECT_EQ(listed.status, 0);
    // A text too long is cut to end in three dots: the cartridge keeps 9 characters of its 12
    // columns. At their widest the columns take 2, 16, 12, 8, 10, 8, 4 and 6, which with seven
    // gaps of two makes exactly 80. Control codes show as question marks and count toward the
    // width.
    EXPECT_EQ(listed.out,
              "ID  Saved             Cartridge       Weight  Bullet      Velocity  Zero  Target\n"
              " 2  2026-12-23 08:18  WWWWWWWWW...  150.0...  A very ...  2800....   200     300\n"
              " 3  2026-12-23 08:17  \"7x57, Café\"        55  C 0.25          1403   200     300\n"
              " 1  2026-12-23 08:15  EVIL?]0;P...        55  C 0.25          3200   200     300\n");
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(columns_of(line), 80u) << line;
        // getline has taken the newline off, so no byte below 32 may be left. The cast matters:
        // where char is signed, the bytes of é would be negative and fail.
        for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32) << line;
    }
    // CSV and JSON keep every text whole.
    EXPECT_NE(run(book, {"--format", "csv"}).out.find(std::string(300, 'W')), std::string::npos);
    EXPECT_NE(run(book, {"--format", "json"}).out.find(std::string(300, 'W')), std::string::npos);
}

// The comparison is of whole files, so it covers the IDs, counts, times and inserts as well as the
// answers.
TEST(BookCommand, ExportImportIntoAnEmptyBookAndExportAgainGivesTheSameFile) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    fill(book);
    for (const char* format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const Ran exported = run(book, {"--format", format});
        ASSERT_EQ(exported.status, 0) << exported.err;
        const std::string file = folder.path(std::string("export.") + format);
        write_file(file, exported.out);
        // No such file exists yet: the import makes the book, and each format gets a fresh one so
        // that all three loads count as new.
        const std::string copy = folder.path(std::string("copy-") + format + ".sqlite");
        const Ran imported = run(copy, {"import", file});
        EXPECT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.out, "Imported into " + copy + ": 3 new loads, 0 merged, 0 unchanged\n");
        EXPECT_EQ(run(copy, {"--format", format}).out, exported.out);
        // The other format of the copy is the other format of the book.
        const char* other = std::string(format) == "csv" ? "json" : "csv";
        // Comparing the format that was not imported catches a value that one format drops, since
        // the same loss on both sides would not show in that format alone.
        EXPECT_EQ(run(copy, {"--format", other}).out, run(book, {"--format", other}).out);
    }
    // The CSV as a reader sees it: quoted where it must be, UTF-8, a row per insert.
    EXPECT_EQ(run(book, {"--format=csv"}).out,
              "id,saved,count,cartridge,weight,diameter,velocity,sight,zero,target,menu,coefficient_answer,"
              "bullet_type,coefficient,zero_velocity,target_velocity,max_path_height,target_path,printed,primer_type,"
              "primer_maker,powder_type,powder_weight,bullet_configuration,bullet_maker,powder,charge_gr,primer,case,"
              "bullet,coal_in,cbto_in,rifle,notes\n"
              "1,2026-12-23T08:15:50Z,1,223 Rem,55,.224,3200,1.5,200,300,8,.25,,0.25,2467.25,2136.5,1.6,-7.2,,,,,,,"
              ",,,,,,,,,\n"
              "2,2026-12-23T08:18:20Z,2,30-06 Sprg,150,.308,2800,1.5,200,300,2,,SP,0.314,2501.5,2360.25,2.1,-3.44,"
              "2026-12-23T08:19:10Z,No. 210,Federal,H335,26.7,FMJ,Sierra,,,,,,,,,\n"
              "2,2026-12-23T08:18:20Z,2,30-06 Sprg,150,.308,2800,1.5,200,300,2,,SP,0.314,2501.5,2360.25,2.1,-3.44,"
              "2026-12-23T08:20:00Z,,,,,,,,,,,,,,,\n"
              "3,2026-12-23T08:17:30Z,1,\"\"\"7x57, Café\"\"\",55,.224,1403,1.5,200,300,8,.25,,0.25,2467.25,2136.5,1.6,"
              "-7.2,,,,,,,,,,,,,,,,\n");
}

TEST(BookCommand, ImportingAgainSaysWhatWasNewMergedAndUnchanged) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    fill(book);
    const std::string json = folder.path("export.json");
    write_file(json, run(book, {"--format", "json"}).out);
    const Ran again = run(book, {"import", json});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "Imported into " + book + ": 0 new loads, 0 merged, 3 unchanged\n");
    // Load 1 computed more often elsewhere, and one load the book lacks.
    std::string csv = run(book, {"--format", "csv"}).out;
    // The leading newline ties the match to the start of a row, so the text of some other field
    // cannot be taken for load 1.
    const std::string first = "\n1,2026-12-23T08:15:50Z,1,";
    ASSERT_NE(csv.find(first), std::string::npos) << csv;
    csv.replace(csv.find(first), first.size(), "\n1,2026-12-23T08:15:50Z,5,");
    // ID 9 and its answers are not in the book, so this row is the one new load.
    csv += "9,2026-12-23T08:15:50Z,1,Good,55,.224,3300,1.5,200,300,8,.25,,0.25,1,2,3,4,,,,,,,,,,,,,,,,\n";
    write_file(folder.path("more.csv"), csv);
    // Load 9 is new, load 1 is merged for its higher count, and loads 2 and 3 are as they were.
    EXPECT_EQ(run(book, {"import", folder.path("more.csv")}).out,
              "Imported into " + book + ": 1 new load, 1 merged, 2 unchanged\n");
    // The larger count wins: 1 and 5 give 5, not 6. Adding them would raise the count at every
    // import, and the same file read again below could not leave all four loads unchanged.
    EXPECT_EQ(testing::query(book, "SELECT times FROM loads WHERE id = 1"), "5");
    EXPECT_EQ(run(book, {"import", folder.path("more.csv")}).out,
              "Imported into " + book + ": 0 new loads, 0 merged, 4 unchanged\n");
}

// A text that starts like a formula is written with an apostrophe before it, and the import takes
// it off again. The two rules must stay each other's inverse, or texts would gain or lose an
// apostrophe on each round trip.
TEST(BookCommand, ATextThatWouldBeAFormulaIsWrittenAsTextAndReadBackAsTyped) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    {
        auto store = open_store(book);
        ASSERT_TRUE(store);
        BookLoad load = example_book_load();
        load.answers.cartridge = "=cmd|' /C calc'!A0";
        load.answers.sight = "-1.5";  // a number to a spreadsheet too
        load.figures.target_path = -7.25f;
        ASSERT_FALSE(store->save_load(load, 1798013750));
        // The last two texts start with an apostrophe of their own. '=y gets a second one, since a
        // single one would be taken off on reading; 'plain is written as it is, because no formula
        // sign follows its apostrophe.
        ASSERT_FALSE(store->add_insert(load.id, {1798013950, "+x", "@SUM(A1)", "-A1", "26.7", "'=y", "'plain"}));
        BookLoad other = numbered_load(2);
        // Starts with a minus but is not a number, so it is marked, while the sight of -1.5 above
        // is left bare.
        other.answers.cartridge = "-2+3";
        ASSERT_FALSE(store->save_load(other, 1798013760));
    }
    // Tab and CR cannot be typed, but another program may have written them.
    ASSERT_TRUE(testing::run_sql(book, "UPDATE loads SET bullet_type = char(9) || '=1' WHERE id = 2"));
    const std::string csv = run(book, {"--format", "csv"}).out;
    // Skips the header line, so that the comparison is of the rows alone.
    const std::string rows = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ(rows,
              "1,2026-12-23T08:15:50Z,1,'=cmd|' /C calc'!A0,55,.224,3200,-1.5,200,300,8,.25,,0.25,2467.25,2136.5,1.6,"
              "-7.25,2026-12-23T08:19:10Z,'+x,'@SUM(A1),'-A1,26.7,''=y,'plain,,,,,,,,,\n"
              "2,2026-12-23T08:16:00Z,1,'-2+3,55,.224,1402,1.5,200,300,8,.25,'\t=1,0.25,2467.25,2136.5,1.6,-7.2,,,,,,,"
              ",,,,,,,,,\n");
    // Read back as typed: the copy's files are the book's.
    ASSERT_TRUE(testing::run_sql(book, "UPDATE loads SET bullet_type = '' WHERE id = 2"));
    // The text with the tab has been emptied first, so the file to import holds only texts that
    // the entry could have taken.
    const std::string typed_csv = run(book, {"--format", "csv"}).out;
    write_file(folder.path("typed.csv"), typed_csv);
    const std::string copy = folder.path("copy.sqlite");
    const Ran imported = run(copy, {"import", folder.path("typed.csv")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(run(copy, {"--format", "json"}).out, run(book, {"--format", "json"}).out);
    EXPECT_EQ(run(copy, {"--format", "csv"}).out, typed_csv);
    // These look at the stored texts directly, where no apostrophe added by the export can hide
    // one left by the import.
    EXPECT_EQ(testing::query(copy, "SELECT cartridge FROM loads WHERE id = 1"), "=cmd|' /C calc'!A0");
    EXPECT_EQ(testing::query(copy, "SELECT bullet_maker FROM inserts"), "'plain");
    EXPECT_EQ(testing::query(copy, "SELECT bullet_configuration FROM inserts"), "'=y");
}

TEST(BookCommand, RemoveTakesOneLoadAndItsInserts) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    fill(book);
    const Ran removed = run(book, {"remove", "2"});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(removed.out, "Load 2 removed from " + book + "\n");
    const std::string csv = run(book, {"--format", "csv"}).out;
    // Load 2 had a row for each of its two inserts, so finding no row that starts with its ID
    // shows that both are gone.
    EXPECT_EQ(csv.find("\n2,"), std::string::npos);
    EXPECT_NE(csv.find("\n3,"), std::string::npos);
}

// All the cases run on the same book, one after the other, and the book is compared once at the
// end. A change by any of them would show there.
TEST(BookCommand, EveryRefusalHasItsStatusAndLeavesTheBookAsItWas) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    fill(book);
    const std::string csv = run(book, {"--format", "csv"}).out;
    // The header of a file of the program before the recipe, which is read as well.
    const std::string header = csv.substr(0, csv.find(",powder,")) + "\n";
    // A valid load that the book lacks. Put before a bad row, it shows that a refusal further down
    // the file also keeps the good rows out.
    const std::string good_row = "9,2026-12-23T08:15:50Z,1,Good,55,.224,3300,1.5,200,300,8,.25,,0.25,1,2,3,4,,,,,,,\n";
    write_file(folder.path("bad-number.csv"),
               header + good_row + "10,2026-12-23T08:15:50Z,1,X,55,.224,abc,1.5,200,300,8,.25,,0.25,1,2,3,4,,,,,,,\n");
    write_file(folder.path("bad-header.csv"), "id,saved\n1,2\n");
    // Cutting the header before the recipe leaves 25 columns, which is the number the refusal
    // gives for this row of 3 fields.
    write_file(folder.path("short.csv"), header + "9,2026-12-23T08:15:50Z,1\n");
    write_file(folder.path("open-quote.csv"), header + "9,\"2026\n");
    write_file(folder.path("unknown-key.json"),
               "[{\"id\": 1, \"saved\": \"2026-12-23T08:15:50Z\", \"count\": 1, \"colour\": 2}]");
    // The JSON escapes decode to the control codes ESC and BEL, which must not reach standard
    // error when the value is refused.
    write_file(folder.path("escape.json"), "[{\"id\": 1, \"saved\": \"\\u001b]0;owned\\u0007\"}]");
    write_file(folder.path("broken.json"), "[{\"id\": 1,");
    // An export repeats a load's ID to list several inserts. Here neither row has an insert, so
    // the second is refused as load 9 given again.
    write_file(folder.path("twice.csv"), header + good_row + good_row);
    // A file past the import's bound (sparse: it takes no room on the disk).
    write_file(folder.path("huge.json"), "");
    // 512 << 20 is 536,870,912 bytes, and the one added byte puts the file just over the bound.
    std::filesystem::resize_file(folder.path("huge.json"), (std::uintmax_t{512} << 20) + 1);
    // The arguments are held as strings because the paths are built at run time and must outlive
    // the table's setup; the loop below makes views of them.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {{"list"}, 2, "quorvan book: unknown argument 'list'\nUsage: quorvan book"},
        {{"--format", "xml"}, 2, "quorvan book: --format 'xml': the formats are text, csv and json\n"},
        {{"--format"}, 2, "quorvan book: --format needs a value\n"},
        {{"--format", "csv", "extra"}, 2, "quorvan book: unknown argument 'extra'\n"},
        {{"import"}, 2, "quorvan book: import takes one argument\n"},
        {{"import", folder.path("missing.csv")},
         2,
         "quorvan book: import: " + folder.path("missing.csv") + ": No such file or directory\n"},
        {{"import", folder.path("bad-number.csv")},
         2,
         "quorvan book: import: " + folder.path("bad-number.csv") +
             ": line 3: velocity 'abc' is not a number the entry takes; nothing imported\n"},
        {{"import", folder.path("bad-header.csv")},
         2,
         "quorvan book: import: " + folder.path("bad-header.csv") +
             ": line 1: not the header of a load book's CSV (see quorvan book --help); nothing imported\n"},
        {{"import", folder.path("short.csv")},
         2,
         "quorvan book: import: " + folder.path("short.csv") + ": line 2: 3 fields, not 25; nothing imported\n"},
        {{"import", folder.path("open-quote.csv")},
         2,
         "quorvan book: import: " + folder.path("open-quote.csv") +
             ": line 2: a quote is not closed; nothing imported\n"},
        {{"import", folder.path("unknown-key.json")},
         2,
         "quorvan book: import: " + folder.path("unknown-key.json") + ": load 1 lacks \"answers\"; nothing imported\n"},
        // The file's text goes to standard error through the filter: no escape reaches the terminal.
        {{"import", folder.path("escape.json")},
         2,
         "quorvan book: import: " + folder.path("escape.json") +
             ": load 1 \"saved\" is not a time written as 2026-12-21T08:15:50Z; nothing imported\n"},
        {{"import", folder.path("broken.json")},
         2,
         "quorvan book: import: " + folder.path("broken.json") + ": line 1: a key was due; nothing imported\n"},
        {{"import", folder.path("twice.csv")},
         2,
         "quorvan book: import: " + folder.path("twice.csv") +
             ": line 3: load 9 again, not as on the row before; nothing "
             "imported\n"},
        {{"import", folder.path("huge.json")},
         2,
         "quorvan book: import: " + folder.path("huge.json") + ": larger than 512 MB; nothing imported\n"},
        {{"remove", "x2"}, 2, "quorvan book: remove: 'x2' is not a load's ID (see quorvan book)\n"},
        {{"remove", "0"}, 2, "quorvan book: remove: '0' is not a load's ID (see quorvan book)\n"},
        {{"remove", "99"}, 2, "quorvan book: remove: no load 99 in " + book + "\n"},
    };
    // Taken after the exports above and just before the cases, so only what the refused commands
    // do can make a difference.
    const std::string before = read_file(book);
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string_view> args(c.args.begin(), c.args.end());
        EXPECT_EQ(run_book_command(args, book_place(book.c_str(), nullptr, nullptr), out, err), c.status) << c.args[0];
        // Only the start is compared, so the first case can stop at the beginning of the usage
        // text without holding all of it.
        EXPECT_EQ(err.str().substr(0, c.err.size()), c.err);
        EXPECT_EQ(out.str(), "") << c.args[0];
        // Newlines and printable ASCII only. A byte of 128 or more fails whether char is signed or
        // not: it is either negative or above 126.
        for (char ch : err.str()) EXPECT_TRUE(ch == '\n' || (ch >= 32 && ch < 127)) << err.str();
    }
    EXPECT_EQ(run(book, {"--format", "csv"}).out, csv) << "nothing half-imported";
    // Stricter than comparing exports: a rewrite of the file that left every load the same would
    // still change its bytes.
    EXPECT_EQ(read_file(book), before);
}

// A book that cannot be used gives status 1, where wrong arguments and refused files give 2.
// Listing, export, removal and import must all stop with the same message.
TEST(BookCommand, ABookThatCannotBeUsedIsStatusOneAndLeftAsItWas) {
    TempFolder folder;
    const std::string damaged = folder.path("damaged.sqlite");
    // 4096 number signs do not start as an SQLite file does, so the book cannot be opened as a
    // database.
    write_file(damaged, std::string(4096, '#'));
    const std::string file = folder.path("none.json");
    // The export of a book that does not exist gives a valid file with no loads, so the import
    // below can fail only on the damaged book and not on its input.
    write_file(file, run(folder.path("empty.sqlite"), {"--format", "json"}).out);
    for (const auto& args :
         std::vector<std::vector<std::string_view>>{{}, {"--format", "csv"}, {"remove", "1"}, {"import", file}}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(run_book_command(args, book_place(damaged.c_str(), nullptr, nullptr), out, err), 1);
        EXPECT_EQ(err.str(), "quorvan book: " + damaged + ": not a load book (not a database)\n");
        EXPECT_EQ(out.str(), "");
    }
    // The file is still the same bytes: no command put a new, empty book in place of the one it
    // could not read.
    EXPECT_EQ(read_file(damaged), std::string(4096, '#'));
    // An empty path is not the same as none: the command refuses it and does not go on to look for
    // a book elsewhere.
    const Ran none = run("", {});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "quorvan book: no load book: QUORVAN_BOOK is set and empty\n");
}

}  // namespace
}  // namespace quorvan
