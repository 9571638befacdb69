// `quorvan card --book ID` flies what the load keeps beyond its answers (its twist and
// length, its own drag curve, its powder and zero's day) as if typed; `quorvan book true`
// keeps a fit that the card flies and marks "trued", and --untrue takes it away.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "book/book_command.h"
#include "book/book_store.h"
#include "card/card_command.h"
#include "session/book_card.h"
#include "session/book_truing.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// The two streams are kept apart so that a test can tell the card itself from a notice about it: a
// truing left out is reported in err while out stays the same and status stays 0.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Runs the card against the book at the path given. The list holds views, so the strings behind it
// must live until the call returns; the tests keep built strings such as curve and seen in named
// variables for this.
Ran card(const std::string& book, const std::vector<std::string_view>& list) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_book_card(list, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

// The same card with no book behind it, which is the yardstick for what a book's load should fly
// as, and the source of the observations in come_ups_of.
Ran typed_card(const std::vector<std::string_view>& list) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_card_command(list, out, err);
    return {status, out.str(), err.str()};
}

Ran book_true(const std::string& book, const std::vector<std::string_view>& list) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_book_true(list, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

// A 308 load as load 1, with `flight`.
std::string book_of(const TempFolder& folder, const BookFlight& flight) {
    // The folder is new to each test, so the book starts empty and the load saved here gets ID 1,
    // which the tests then type as a literal.
    const std::string path = folder.path("book.sqlite");
    auto store = open_book_store(path, true).store;
    BookLoad load;
    load.answers = {"308 Win", "168", ".308", "2650", "1.5", "100", "600", "8", ".462"};
    load.coefficient = 0.462f;
    // A true result from the store's writing calls means failure, hence EXPECT_FALSE for a save
    // that worked.
    EXPECT_FALSE(store->save_load(load, 1798013700));
    BenchOutcome outcome;
    // The flight is not part of what save_load was given; it goes in here, under the ID the saved
    // load now has, with the load's own recipe passed back unchanged.
    EXPECT_FALSE(store->set_recipe(load.id, load.recipe, outcome, &flight));
    return path;
}

TEST(BookFlightCard, TheLoadsFiguresFlyAsIfTyped) {
    TempFolder folder;
    const std::string curve = folder.path("smk.txt");
    // The same four Mach and drag pairs as flight.curve below: the typed card reads them from this
    // file, the book's card from the load, so equal output shows that the kept curve is flown.
    write_file(curve, "0.4 0.25\n1.0 0.41\n2.0 0.33\n4.0 0.26\n");
    BookFlight flight;
    flight.twist = -10;
    flight.length = 1.215;
    flight.curve_name = "smk.txt";
    flight.curve = {{0.4, 0.25}, {1.0, 0.41}, {2.0, 0.33}, {4.0, 0.26}};
    flight.velocity_temperature = 41;
    flight.sensitivity = 1.25;
    // Temperature 35, pressure 29.5 and powder temperature 38, typed below as the three --zero
    // options. The two empty places have no option typed for them.
    flight.zero_day = {35, 29.5, std::nullopt, std::nullopt, 38};
    const std::string book = book_of(folder, flight);
    // JSON lets the outputs be compared whole. The text card of a book's load opens with a line
    // naming the load, which a typed card has not.
    const Ran kept = card(book, {"--book", "1", "--format", "json", "--to", "300"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    // No --coefficient is typed, though the load keeps .462: the drag curve flies in its place, so
    // the coefficient must not show in the result.
    const Ran typed = typed_card({"--velocity",
                                  "2650",
                                  "--zero",
                                  "100",
                                  "--sight",
                                  "1.5",
                                  "--weight",
                                  "168",
                                  "--diameter",
                                  ".308",
                                  "--drag-file",
                                  curve,
                                  "--twist",
                                  "-10",
                                  "--length",
                                  "1.215",
                                  "--velocity-temperature",
                                  "41",
                                  "--sensitivity",
                                  "1.25",
                                  "--zero-temperature",
                                  "35",
                                  "--zero-pressure",
                                  "29.5",
                                  "--zero-powder-temperature",
                                  "38",
                                  "--format",
                                  "json",
                                  "--to",
                                  "300"});
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(kept.out, typed.out);
    // A metric card takes them in its own units: the same bullet, the same stability.
    const Ran metric = card(book, {"--book", "1", "--format", "json", "--units", "metric", "--to", "300"});
    ASSERT_EQ(metric.status, 0) << metric.err;
    // Cuts from the key up to the next comma, so the key is part of what is compared. If no comma
    // follows, the count is still huge and substr stops at the end of the text.
    const auto stability = [](const std::string& json) {
        const std::size_t at = json.find("\"stability\": ");
        return at == std::string::npos ? std::string("none") : json.substr(at, json.find(',', at) - at);
    };
    // Checked before the two cards are compared, because two nulls would also be equal and would
    // prove nothing about the twist and length.
    EXPECT_NE(stability(kept.out), "\"stability\": null");
    EXPECT_EQ(stability(metric.out), stability(kept.out));
    // A coefficient trued before the curve was kept fits no curve: left out, and said.
    BenchOutcome outcome;
    // Its observation is at 600 yd and the card below stops at 300, so the table is too short for
    // it as well; the message expected names the curve, which is therefore the reason that comes
    // first.
    const BookTruing coefficient{TruedFigure::coefficient, 0.462, 0.47, {{600, 14, ObservedUnit::moa}}, {0}};
    ASSERT_FALSE(open_book_store(book, false).store->set_truing(1, coefficient, outcome));
    const Ran left_out = card(book, {"--book", "1", "--format", "json", "--to", "300"});
    EXPECT_EQ(left_out.status, 0) << left_out.err;
    EXPECT_EQ(left_out.out, kept.out);
    EXPECT_EQ(left_out.err,
              "quorvan card: the load's truing is left out: it trued a coefficient, and its drag curve has none\n");
    // A model typed flies in place of the curve.
    const Ran g7 = card(book, {"--book", "1", "--model", "g7", "--coefficient", ".23", "--to", "300"});
    EXPECT_EQ(g7.status, 0) << g7.err;
    EXPECT_NE(g7.out.find("G7 point mass"), std::string::npos) << g7.out;
}

TEST(BookFlightCard, TheStringsGiveTheSensitivityWhereNoneIsKept) {
    TempFolder folder;
    // No sensitivity is kept in this flight, so it has to come from the strings added below.
    const std::string book = book_of(folder, BookFlight{});
    {
        // The braces let go of the store before the card opens the same file.
        auto store = open_book_store(book, false).store;
        BenchOutcome outcome;
        // This string averages 2600 ft/s at 40 F and the next 2650 at 80 F: 50 ft/s over 40 F is
        // the 1.25 ft/s per F used below.
        BookString cold{0, "2027-01-02", 40, {2600, 2602, 2598}};
        BookString warm{0, "2027-01-03", 80, {2650, 2652, 2648}};
        ASSERT_FALSE(store->add_string(1, cold, outcome));
        ASSERT_FALSE(store->add_string(1, warm, outcome));
    }
    // The newest string, shot at 80 F, fired at 60 F: 2650 less 1.25 ft/s per F for 20 F.
    const Ran ran = card(book, {"--book", "1", "--powder-temperature", "60"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out.starts_with(
        "Load 1 of the book: 308 Win; 2650 ft/s, mean of 3 shots 2027-01-03; sensitivity of 2 strings\n"))
        << ran.out;
    EXPECT_NE(ran.out.find("Muzzle velocity 2625 ft/s"), std::string::npos) << ran.out;
}

// The come-ups (MOA) at 600 and 800 yd that a known load gives, as its own observations.
std::vector<std::string> come_ups_of(const std::string& velocity) {
    const Ran ran =
        typed_card({"--velocity", velocity, "--zero", "100", "--sight", "1.5", "--weight", "168", "--coefficient",
                    ".462", "--model", "g1", "--to", "800", "--step", "200", "--format", "csv"});
    std::vector<std::string> found;
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) {
        // The header and the nearer rows are passed over; the comma makes the whole range match,
        // not just its first digits.
        if (!line.starts_with("600,") && !line.starts_with("800,")) continue;
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        // Joins the range and the fifth column into the form --observed takes: a row for 600 with
        // 14.2 in that column gives "600:14.2moa".
        found.push_back(cells[0] + ":" + cells[4] + "moa");
    }
    return found;
}

TEST(BookFlightCard, ATruingKeptIsFlownAndMarkedAndTakenAway) {
    TempFolder folder;
    const std::string book = book_of(folder, BookFlight{});
    const std::vector<std::string> seen = come_ups_of("2800");
    // A card that failed would give an empty list, so the size is checked before seen[0] and
    // seen[1] are used.
    ASSERT_EQ(seen.size(), 2u);
    // The load is kept at 2650 ft/s, but the observations come from a flight at 2800, so the fit
    // has to climb about 150 ft/s.
    const Ran trued = book_true(book, {"1", "--observed", seen[0], "--observed", seen[1], "--solve", "velocity"});
    ASSERT_EQ(trued.status, 0) << trued.err;
    EXPECT_TRUE(trued.out.starts_with("Load 1 trued: velocity 2650.0 ft/s to 2")) << trued.out;
    BookLoad load;
    bool found = false;
    ASSERT_FALSE(open_book_store(book, false).store->read_load(1, load, found));
    ASSERT_TRUE(load.truing);
    // The come-ups were read back from printed figures, so the fit is held to within 10 ft/s, not
    // to an exact value.
    EXPECT_NEAR(load.truing->value, 2800, 10);
    EXPECT_EQ(load.truing->observations.size(), 2u);

    // No --to is typed, and the table then reaches the 800 yd observation, so the truing is flown;
    // the card with --to 300 further down leaves it out.
    const Ran text = card(book, {"--book", "1"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("Load 1 of the book: 308 Win; trued velocity to 2 observations\n")) << text.out;
    EXPECT_NE(text.out.find("Trued velocity 2"), std::string::npos) << text.out;
    EXPECT_NE(card(book, {"--book", "1", "--format", "json"}).out.find("\"trued\": {\"solved\": \"velocity\""),
              std::string::npos);
    // A typed velocity overrides the truing; a table short of the observations leaves it out, and says so.
    EXPECT_EQ(card(book, {"--book", "1", "--velocity", "2700"}).out.find("rued"), std::string::npos);
    const Ran short_table = card(book, {"--book", "1", "--to", "300"});
    EXPECT_EQ(short_table.status, 0);
    EXPECT_EQ(short_table.err,
              "quorvan card: the load's truing is left out: its observations reach 800 yd, beyond --to\n");

    // Observations no one velocity fits are refused, and nothing is written.
    const std::string before = read_file(book);
    const std::vector<std::string> slower = come_ups_of("2400");
    // The 600 yd come-up of a 2800 ft/s load with the 800 yd one of a 2400 ft/s load: the rows
    // come in order of range, so index 1 is 800 yd.
    const Ran disagree = book_true(book, {"1", "--observed", seen[0], "--observed", slower[1], "--solve", "velocity"});
    EXPECT_EQ(disagree.status, book_status::bad_input);
    EXPECT_NE(disagree.err.find("the observations disagree by"), std::string::npos) << disagree.err;
    // The file is compared byte for byte, so the earlier truing is also still there for --untrue
    // to take away.
    EXPECT_EQ(read_file(book), before);

    const Ran untrue = book_true(book, {"1", "--untrue"});
    EXPECT_EQ(untrue.out, "Load 1 untrued\n");
    EXPECT_EQ(card(book, {"--book", "1"}).out.find("rued"), std::string::npos);
}

TEST(BookFlightCard, BadTruingInputIsRefusedWithItsReason) {
    TempFolder folder;
    const std::string book = book_of(folder, BookFlight{});
    struct Case {
        std::vector<std::string_view> args;
        // A string of its own, not a view, because one reason is built at run time from the book's
        // path.
        std::string reason;
    };
    const Case cases[] = {
        {{"1", "--observed", "600:14moa"}, "--solve velocity or coefficient is needed (or --untrue)"},
        {{"x", "--untrue"}, "'x' is not an ID"},
        {{"--untrue"}, "needs an ID"},
        {{"9", "--untrue"}, "no load 9 in " + book},
        {{"1", "--untrue", "--solve", "velocity"}, "--untrue takes no --observed or --solve"},
        {{"1", "--colour", "red"}, "unknown option '--colour'"},
        {{"1", "--observed", "600:14furlongs", "--solve", "velocity"},
         "--observed '600:14furlongs': RANGE:VALUE with moa, mil or in after it"},
    };
    // The message is compared whole, prefix and line end included, so a change of wording must be
    // made here too. The checks are EXPECT ones, so one failing case does not hide the rest, and
    // the trace names it by its reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const Ran ran = book_true(book, c.args);
        EXPECT_EQ(ran.status, book_status::bad_input);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "quorvan book: true: " + c.reason + "\n");
    }
}

}  // namespace
}  // namespace quorvan
