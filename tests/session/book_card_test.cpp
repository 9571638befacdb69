// `quorvan card --book ID`: the card of a load of the book, its newest string's mean as
// the velocity and the heading that says so; a typed option overrides; the refusals.
#include "session/book_card.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "book/book_store.h"
#include "book/shot_string.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::TempFolder;

struct Ran {
    int status;
    std::string out;
    std::string err;
};

Ran run(const std::string& book, const std::vector<std::string_view>& list) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_book_card(list, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

// Load 1 with an older and a newer string; load 2 without.
std::string fill(const TempFolder& folder) {
    const std::string path = folder.path("book.sqlite");
    auto store = open_book_store(path, true).store;
    BookLoad load;
    load.answers = {"223 Rem", "55", ".224", "3200", "1.5", "200", "300", "8", ".25"};
    load.coefficient = 0.25f;
    EXPECT_FALSE(store->save_load(load, 1798013700));
    BenchOutcome outcome;
    BookString newer{0, "2027-01-02", std::nullopt, {2650, 2640, 2655, 2662, 2648}};
    BookString older{0, "2026-12-30", std::nullopt, {2900}};
    EXPECT_FALSE(store->add_string(load.id, newer, outcome));
    EXPECT_FALSE(store->add_string(load.id, older, outcome));
    BookLoad plain = load;
    plain.answers.cartridge = "223 plain";
    EXPECT_FALSE(store->save_load(plain, 1798013800));
    return path;
}

TEST(BookCard, TheNewestStringsMeanIsTheVelocityAndTheHeadingSaysSo) {
    TempFolder folder;
    const std::string book = fill(folder);
    const Ran card = run(book, {"--book", "1"});
    ASSERT_EQ(card.status, 0) << card.err;
    EXPECT_TRUE(
        card.out.starts_with("Load 1 of the book: 223 Rem; 2651 ft/s, mean of 5 shots 2027-01-02\n"
                             "Range card\n"
                             "Muzzle velocity 2651 ft/s, coefficient .25, sight 1.5 in, zero 200 yd,"))
        << card.out;
    // A typed velocity overrides; a load without strings flies its answer.
    EXPECT_NE(run(book, {"--book=1", "--velocity", "2700"}).out.find("Muzzle velocity 2700 ft/s"), std::string::npos);
    const Ran plain = run(book, {"--book", "2"});
    EXPECT_TRUE(plain.out.starts_with("Load 2 of the book: 223 plain\nRange card\nMuzzle velocity 3200 ft/s"))
        << plain.out;
    // CSV as the card writes it, no heading before it.
    EXPECT_TRUE(run(book, {"--book", "1", "--format", "csv"}).out.starts_with("range_yd,"));
}

// The book keeps its answers in the program's units: a metric card flies the same load,
// each answer in its metric unit (on main they were taken as metres, m/s and grams).
TEST(BookCard, AMetricCardOfALoadFliesItsAnswersInMetricUnits) {
    TempFolder folder;
    const std::string book = fill(folder);
    const Ran card = run(book, {"--book", "2", "--units", "metric", "--format", "json"});
    ASSERT_EQ(card.status, 0) << card.err;
    EXPECT_NE(card.out.find("\"velocity_mps\": 975.4, \"coefficient\": 0.25, \"sight_cm\": 3.81, \"zero_m\": 182.88, "
                            "\"weight_g\": 3.56,"),
              std::string::npos)
        << card.out;
    const Ran imperial = run(book, {"--book", "2", "--format", "csv"});
    const Ran metric = run(book, {"--book", "2", "--units", "metric", "--format", "csv", "--to", "182.88"});
    // The zero row: 200 yd, 182.88 m, the same time of flight.
    const auto zero_row = [](const std::string& csv, std::string_view range) {
        const std::size_t at = csv.find("\n" + std::string(range) + ",");
        return at == std::string::npos ? std::string() : csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
    };
    const std::string yards = zero_row(imperial.out, "200");
    const std::string metres = zero_row(metric.out, "182.88");
    ASSERT_FALSE(metres.empty()) << metric.out;
    const auto time_of = [](const std::string& row) {
        std::string field;
        std::istringstream in(row);
        for (int i = 0; i < 7; ++i) std::getline(in, field, ',');
        return field;
    };
    EXPECT_EQ(time_of(metres), time_of(yards)) << metres << "\n" << yards;
}

// With a target, the load's strings give the velocity SD (pooled) and its groups the
// precision, each as if typed; a typed one holds. Without a target, nothing changes.
TEST(BookCard, WithATargetTheStringsAndGroupsGiveTheSpread) {
    TempFolder folder;
    const std::string book = fill(folder);
    {
        auto store = open_book_store(book, false).store;
        BenchOutcome outcome;
        BookGroup group{0, "2027-01-02", 100, 5, 1.047};  // 1 MOA of 5 shots
        ASSERT_FALSE(store->add_group(1, group, outcome));
    }
    const double sd =
        *pooled_deviation(std::vector{shot_string_figures(std::vector<double>{2650, 2640, 2655, 2662, 2648})});
    const Ran card = run(book, {"--book", "1", "--model", "g1", "--target", "10x10", "--samples", "500"});
    ASSERT_EQ(card.status, 0) << card.err;
    EXPECT_TRUE(
        card.out.starts_with("Load 1 of the book: 223 Rem; 2651 ft/s, mean of 5 shots 2027-01-02; velocity "
                             "SD of 1 string pooled; precision of 1 group\n"))
        << card.out;
    char line[96];
    std::snprintf(line, sizeof line,
                  "  one sigma: velocity SD %.1f ft/s, group 1 MOA of 5 shots (0.326 MOA one sigma)\n", sd);
    EXPECT_NE(card.out.find(line), std::string::npos) << card.out;
    const Ran typed = run(book, {"--book", "1", "--model", "g1", "--target", "10x10", "--samples", "500",
                                 "--velocity-sd", "20", "--group", "2"});
    EXPECT_NE(typed.out.find("  one sigma: velocity SD 20 ft/s, group 2 MOA of 5 shots"), std::string::npos)
        << typed.out;
    EXPECT_EQ(run(book, {"--book", "1"}).out.find("velocity SD"), std::string::npos);
}

// What the closed form has no use for stays out of its card: a kept twist and length (the
// spin's) are left out and said, not refused as if typed; a string's powder temperature
// without a sensitivity makes no powder line. A point-mass card flies the twist.
TEST(BookCard, TheClosedFormLeavesOutTheSpinAndAPowderLineWithoutASensitivity) {
    TempFolder folder;
    const std::string book = fill(folder);
    {
        auto store = open_book_store(book, true).store;
        BenchOutcome outcome;
        BookFlight flight;
        flight.twist = 12;
        flight.length = 0.75;
        ASSERT_FALSE(store->set_recipe(1, {}, outcome, &flight));
        BookString warm{0, "2027-01-03", 60.0, {2700, 2710}};
        ASSERT_FALSE(store->add_string(1, warm, outcome));
    }
    const Ran closed = run(book, {"--book", "1"});
    ASSERT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(closed.err,
              "quorvan card: the load's twist and length are left out: the closed form has no spin "
              "(--model g1 or g7 flies them)\n");
    EXPECT_EQ(closed.out.find("Stability"), std::string::npos) << closed.out;
    EXPECT_EQ(closed.out.find(" ft/s per F "), std::string::npos) << closed.out;

    const Ran g1 = run(book, {"--book", "1", "--model", "g1"});
    ASSERT_EQ(g1.status, 0) << g1.err;
    EXPECT_EQ(g1.err, "");
    EXPECT_NE(g1.out.find("Stability "), std::string::npos) << g1.out;

    // A sensitivity typed makes the string's temperature count: the line comes back.
    const Ran sensitive = run(book, {"--book", "1", "--sensitivity", "1.2", "--powder-temperature", "80"});
    ASSERT_EQ(sensitive.status, 0) << sensitive.err;
    EXPECT_NE(sensitive.out.find("2705 at 60 F + 1.2 ft/s per F x 20 F"), std::string::npos) << sensitive.out;
}

TEST(BookCard, ABadIdOrNoSuchLoadIsRefused) {
    TempFolder folder;
    const std::string book = fill(folder);
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--book", "9"}, "quorvan card: --book: no load 9 in " + book + "\n"},
        {{"--book", "x"}, "quorvan card: --book 'x' is not a load's ID (see quorvan book)\n"},
        {{"--book"}, "quorvan card: --book needs a load's ID\n"},
        {{"--book", "1", "--book", "2"}, "quorvan card: --book is given twice\n"},
    };
    for (const auto& [args, reason] : cases) {
        const Ran ran = run(book, args);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, reason);
    }
    EXPECT_EQ(run(book, {"--book", "1", "--colour", "red"}).status, 2);
}

}  // namespace
}  // namespace quorvan
