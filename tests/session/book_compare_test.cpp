// `quorvan book compare`: each load's column is the card of its answers with the options
// given, a load's strings and groups give its spread when none is typed, and every
// refusal has its status.
#include "session/book_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "book/book_fixture.h"
#include "book/book_store.h"
#include "book/shot_string.h"
#include "card/card_command.h"
#include "flight/group_spread.h"
#include "session/load_comparison.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::open_store;
using testing::TempFolder;

struct Ran {
    int status;
    std::string out;
    std::string err;
};

Ran compare(const std::string& book, std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_book_compare(args, book_place(book.c_str(), nullptr, nullptr), out, err);
    return {status, out.str(), err.str()};
}

Ran card(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_card_command(args, out, err);
    return {status, out.str(), err.str()};
}

// A column of a CSV's lines below its header (the lines starting with "#" skipped).
std::vector<std::string> csv_column(const std::string& csv, const std::string& key) {
    std::istringstream lines(csv);
    std::string line;
    std::vector<std::string> header;
    std::vector<std::string> column;
    while (std::getline(lines, line)) {
        if (line.starts_with("#")) continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, ',')) cells.push_back(cell);
        if (line.ends_with(',')) cells.emplace_back();
        if (header.empty()) {
            header = cells;
            continue;
        }
        const auto at = std::find(header.begin(), header.end(), key);
        if (at == header.end()) return {};
        const auto index = static_cast<std::size_t>(at - header.begin());
        column.push_back(index < cells.size() ? cells[index] : "");
    }
    return column;
}

BookLoad rifle_load(const std::string& cartridge, const std::string& velocity, float coefficient) {
    BookLoad load;
    load.answers = {cartridge, "168", ".308", velocity, "1.5", "100", "300", "8", ""};
    load.coefficient = coefficient;
    load.figures = {2500, 2300, 1, -3};
    return load;
}

// A book of two loads: the first with two strings and a group, the second with none.
class Compared : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        first = rifle_load("308 Win", "2650", .462f);
        second = rifle_load("308 Win long", "2700", .5f);
        ASSERT_FALSE(store->save_load(first, 1798013750));
        ASSERT_FALSE(store->save_load(second, 1798013800));
        BenchOutcome outcome;
        BookString a{0, "2026-12-01", std::nullopt, {2640, 2655, 2662, 2648}};
        BookString b{0, "2026-12-02", std::nullopt, {2651, 2630, 2668}};
        BookString lone{0, "2026-12-03", std::nullopt, {2700}};  // tells no spread
        BookGroup group{0, "2026-12-01", 100, 5, 1.047};         // 1 MOA of five shots
        for (BookString* string : {&a, &b, &lone}) ASSERT_FALSE(store->add_string(first.id, *string, outcome));
        ASSERT_FALSE(store->add_group(first.id, group, outcome));
        pooled = pooled_deviation(std::vector{shot_string_figures(a.velocities), shot_string_figures(b.velocities)})
                     .value_or(0);
    }

    TempFolder folder;
    std::string path = folder.path("book.sqlite");
    BookLoad first;
    BookLoad second;
    double pooled = 0;
};

// Each column is the card of the load's answers with the same options, figure for
// figure: the book's load is flown as `quorvan card` flies it. The first load's bench is
// not taken where the options type its figures.
TEST_F(Compared, EachColumnIsTheCardOfTheLoadsAnswers) {
    const std::vector<std::string_view> options = {"--target",  "8x10", "--velocity-sd", "12",  "--group", "1.5",
                                                   "--wind-sd", "1.5",  "--to",          "900", "--step",  "150",
                                                   "--samples", "2000", "--format",      "csv"};
    const std::string ids[] = {std::to_string(first.id), std::to_string(second.id)};
    std::vector<std::string_view> args = {ids[0], ids[1]};
    args.insert(args.end(), options.begin(), options.end());
    const Ran compared = compare(path, args);
    ASSERT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out.find("from the book"), std::string::npos);
    const std::pair<const char*, const char*> loads[] = {{"2650", ".462"}, {"2700", ".5"}};
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string_view> card_args = {
            "--velocity", loads[i].first, "--coefficient", loads[i].second, "--zero", "100",     "--sight",
            "1.5",        "--weight",     "168",           "--diameter",    ".308",   "--model", "g1"};
        card_args.insert(card_args.end(), options.begin(), options.end());
        const Ran alone = card(card_args);
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(csv_column(compared.out, "hit_pct_" + std::to_string(i + 1)), csv_column(alone.out, "hit_pct"));
        EXPECT_EQ(csv_column(compared.out, "range_yd"), csv_column(alone.out, "range_yd"));
    }
    EXPECT_EQ(csv_column(compared.out, "range_yd"),
              (std::vector<std::string>{"100", "150", "300", "450", "600", "750", "900"}));
}

// A load's strings give its velocity SD and its groups its precision, when not typed,
// each load its own; the one-shot string tells nothing.
TEST_F(Compared, TheBenchGivesEachLoadTheSpreadNotTyped) {
    const std::string ids[] = {std::to_string(first.id), std::to_string(second.id)};
    const Ran ran = compare(path, {ids[0], ids[1], "--target", "10x10", "--to", "300", "--samples", "500"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    auto store = open_store(path);
    BookLoad read;
    bool found = false;
    ASSERT_FALSE(store->read_load(first.id, read, found));
    ASSERT_TRUE(found);
    const BenchSpread spread = bench_spread(read);
    ASSERT_TRUE(spread.velocity_sd && spread.precision);
    EXPECT_DOUBLE_EQ(*spread.velocity_sd, pooled);
    EXPECT_EQ(spread.strings, 2);
    EXPECT_DOUBLE_EQ(*spread.precision, *group_sigma(1, 5));
    EXPECT_EQ(spread.groups, 1);
    char sd[32];
    std::snprintf(sd, sizeof sd, "velocity SD %.1f ft/s", pooled);
    const std::string expected_first =
        "  one sigma: " + std::string(sd) +
        ", precision 0.326 MOA\n"
        "  from the book: the velocity SD pooled from 2 strings, the precision from 1 group\n";
    EXPECT_NE(ran.out.find("Load " + ids[0] +
                           " (308 Win): Muzzle velocity 2650 ft/s, coefficient .462, sight 1.5 in, "
                           "zero 100 yd, bullet 168 gr, wind 10 mph\n" +
                           expected_first),
              std::string::npos)
        << ran.out;
    EXPECT_NE(ran.out.find("Load " + ids[1] +
                           " (308 Win long): Muzzle velocity 2700 ft/s, coefficient .5, sight "
                           "1.5 in, zero 100 yd, bullet 168 gr, wind 10 mph\n  nothing uncertain\n"),
              std::string::npos)
        << ran.out;
}

// Groups of more shots tell the precision more closely and weigh more; a group beyond
// the 30 shots the spread is worked out for, and a string of one shot, are left out.
TEST(BenchSpread, GroupsWeighByTheirShotsAndStringsPool) {
    BookLoad load;
    EXPECT_FALSE(bench_spread(load).velocity_sd);
    EXPECT_FALSE(bench_spread(load).precision);
    load.strings = {{0, "2026-12-01", std::nullopt, {2700}}};
    EXPECT_FALSE(bench_spread(load).velocity_sd);
    load.groups = {{0, "2026-12-01", 100, 5, 1.047}, {0, "2026-12-01", 200, 10, 2 * 1.047 * 2}};
    const double five = *group_sigma(1, 5);
    const double ten = *group_sigma(2, 10);
    const BenchSpread both = bench_spread(load);
    ASSERT_TRUE(both.precision);
    EXPECT_EQ(both.groups, 2);
    EXPECT_GT(*both.precision, std::min(five, ten));
    EXPECT_LT(*both.precision, std::max(five, ten));
    EXPECT_LT(std::abs(*both.precision - ten), std::abs(*both.precision - five));
    load.groups.push_back({0, "2026-12-01", 100, 40, 3});
    EXPECT_EQ(bench_spread(load).groups, 2);
    EXPECT_DOUBLE_EQ(*bench_spread(load).precision, *both.precision);
}

// Every refusal says why on standard error, writes nothing, and has its status.
TEST_F(Compared, EveryRefusalHasItsStatus) {
    const std::string ids[] = {std::to_string(first.id), std::to_string(second.id)};
    struct Case {
        std::vector<std::string_view> args;
        int status;
        std::string_view says;
    };
    const Case cases[] = {
        {{ids[0]}, 2, "two loads' IDs are needed"},
        {{ids[0], "x", "--target", "1x1"}, 2, "'x' is not a load's ID"},
        {{ids[0], "0", "--target", "1x1"}, 2, "'0' is not a load's ID"},
        {{ids[0], ids[1]}, 2, "needs --target WxH or --target-circle D"},
        {{ids[0], ids[1], "--target", "1x1", "--velocity", "2000"}, 2, "--velocity is each load's own"},
        {{ids[0], ids[1], "--target", "1x1", "--coefficient=.3"}, 2, "--coefficient is each load's own"},
        {{ids[0], ids[1], "--target", "1x1", "--solve", "velocity"}, 2, "--solve is each load's own"},
        {{ids[0], ids[1], "--target", "1x1", "--model", "g7"}, 2, "the book's coefficients are G1 ones"},
        {{ids[0], ids[1], "--target", "1x1", "--model", "closed"}, 2, "flies the point-mass model"},
        {{ids[0], ids[1], "--target", "1x1", "--format", "svg"}, 2, "written as text, csv or json"},
        {{ids[0], ids[1], "--target", "1x1", "--samples", "5"}, 2, "the samples must be 100 to 1000000"},
        {{ids[0], ids[1], "--target", "1x1", "--bogus"}, 2, "unknown option '--bogus'"},
        {{ids[0], "99", "--target", "1x1"}, 2, "no load 99 in"},
    };
    for (const Case& c : cases) {
        const Ran ran = compare(path, c.args);
        EXPECT_EQ(ran.status, c.status) << c.says;
        EXPECT_TRUE(ran.out.empty()) << c.says;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
        EXPECT_TRUE(ran.err.starts_with("quorvan book compare: ")) << ran.err;
    }
    // A book that cannot be used: status 1.
    EXPECT_EQ(compare(folder.path(""), {ids[0], ids[1], "--target", "1x1"}).status, 1);
    EXPECT_EQ(compare("", {ids[0], ids[1], "--target", "1x1"}).status, 1);
}

}  // namespace
}  // namespace quorvan
