// The bench's side of the book's file: a book of the version before the bench brought
// up with every load and insert kept, and the tables the bench adds.
#include <gtest/gtest.h>

#include <string>

#include "book/book_fixture.h"
#include "book/book_schema.h"
#include "book/book_store.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_book_load;
using testing::open_store;
using testing::query;
using testing::run_sql;
using testing::TempFolder;

// The version of the book before the bench: made here by its own steps, with two loads
// (one of them with two inserts) as that program kept them.
constexpr int version_before_bench = 3;

// Builds the old file as one SQL text run in a single call. The ASSERT at the end leaves only this
// helper when it fails, so the calling test still runs on and fails at its own checks.
void make_book_before_bench(const std::string& path) {
    std::string sql;
    // Takes steps 0, 1 and 2 and no later one. Looping to book_schema_version would make a current
    // book and leave the test no upgrade to check.
    for (int step = 0; step < version_before_bench; ++step) sql += book_schema_steps[step];
    // The rows name no columns, so their values must match the tables as steps 0 to 2 make them.
    // Load 9 is the newer (2000 against 1000) and owns inserts 1 and 2, while load 5 owns insert
    // 3. The user_version of 3 is written by hand to agree with the steps run above.
    sql +=
        "INSERT INTO loads VALUES (5, 1000, 3, '30-06', '150', '.308', '2800', '1.5', '200', '300',"
        " '2', '', 'SP', 0.314, 2500, 2300, 2.5, -4.0);"
        "INSERT INTO loads VALUES (9, 2000, 1, '223 Rem', '55', '.224', '3200', '1.5', '200', '300',"
        " '8', '.25', '', 0.25, 2467.25, 2136.5, 1.6, -7.2);"
        "INSERT INTO inserts VALUES (1, 9, 2100, 'Small Rifle', 'Federal', 'H335', '26.7', 'FMJ', 'Sierra');"
        "INSERT INTO inserts VALUES (2, 9, 2200, 'Small Rifle', 'CCI', 'H335', '27.0', 'FMJ', 'Sierra');"
        "INSERT INTO inserts VALUES (3, 5, 1100, 'Large Rifle', 'CCI', 'IMR 4064', '48', 'SP', 'Hornady');"
        "PRAGMA application_id = 1364610114; PRAGMA user_version = 3;";
    ASSERT_TRUE(run_sql(path, sql));
}

TEST(BenchStore, ABookOfTheVersionBeforeTheBenchKeepsEveryLoadAndInsert) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book_before_bench(path);
    // Read before the store first opens the file, so the comparison further down shows that the
    // upgrade kept the token and did not make another.
    const std::string token = query(path, "SELECT token FROM book_identity");
    {
        // The store lives in this block alone, so it is gone before the file is queried directly
        // and opened a second time.
        auto store = open_store(path);
        ASSERT_TRUE(store);
        std::vector<BookLoad> loads;
        // The store's calls give a value that tests true on failure, so ASSERT_FALSE means the
        // call succeeded, here and in the tests below.
        ASSERT_FALSE(store->read_loads(loads));
        ASSERT_EQ(loads.size(), 2u);
        // Newest first: load 9 was saved at 2000 and load 5 at 1000, whatever their IDs.
        EXPECT_EQ(loads[0].id, 9);
        EXPECT_EQ(loads[0].answers.coefficient, ".25");
        // Exact comparison holds because 2467.25 has an exact float form, so storing it as a
        // double and narrowing it back loses nothing.
        EXPECT_EQ(loads[0].figures.zero_velocity, 2467.25f);
        ASSERT_EQ(loads[0].inserts.size(), 2u);
        EXPECT_EQ(loads[0].inserts[1].primer_maker, "CCI");
        EXPECT_EQ(loads[1].id, 5);
        EXPECT_EQ(loads[1].count, 3);
        ASSERT_EQ(loads[1].inserts.size(), 1u);
        EXPECT_EQ(loads[1].inserts[0].powder_type, "IMR 4064");
        // The inserts still go with their load.
        bool removed = false;
        ASSERT_FALSE(store->remove_load(9, removed));
        EXPECT_TRUE(removed);
    }
    EXPECT_EQ(query(path, "PRAGMA user_version"), std::to_string(book_schema_version));
    // Inserts 1 and 2 went with load 9, and insert 3 of load 5 is left.
    EXPECT_EQ(query(path, "SELECT group_concat(id) FROM inserts"), "3");
    EXPECT_EQ(query(path, "SELECT token FROM book_identity"), token);
    // SQLite gives a row for each broken reference, so an empty answer means that no insert lost
    // its load in the upgrade.
    EXPECT_EQ(query(path, "PRAGMA foreign_key_check"), "");
    // Opened again, the book is as this version makes it.
    auto again = open_store(path);
    ASSERT_TRUE(again);
    std::int64_t count = 0;
    ASSERT_FALSE(again->count_loads(count));
    EXPECT_EQ(count, 1);
}

// Everything but the charge is fixed, so two of these recipes are equal when their charges are,
// and a test can tell loads apart by that number alone.
BookRecipe ladder_recipe(double charge) {
    BookRecipe recipe;
    recipe.powder = "Varget";
    recipe.charge = charge;
    recipe.primer = "CCI BR-4";
    recipe.bullet = "Sierra 55 BlitzKing";
    recipe.overall_length = 2.26;
    recipe.notes = "first try";
    return recipe;
}

// The ID is not set here; add_string fills it in on the object it is given, which is how a test
// can later remove the string by its ID.
BookString string_of(std::vector<double> velocities, std::string date = "2027-01-02") {
    BookString string;
    string.date = std::move(date);
    string.velocities = std::move(velocities);
    return string;
}

// Two loads with the same answers and another charge are two loads; the same recipe is
// the same load, whatever its notes say.
TEST(BenchStore, TheRecipeIsPartOfWhatMakesALoad) {
    TempFolder folder;
    auto store = open_store(folder.path("book.sqlite"));
    ASSERT_TRUE(store);
    BookLoad plain = example_book_load();
    ASSERT_FALSE(store->save_load(plain, 1000));
    BookLoad first = example_book_load();
    first.recipe = ladder_recipe(24.5);
    ASSERT_FALSE(store->save_load(first, 1100));
    BookLoad second = example_book_load();
    second.recipe = ladder_recipe(25);
    ASSERT_FALSE(store->save_load(second, 1200));
    EXPECT_NE(first.id, plain.id);
    EXPECT_NE(second.id, first.id);
    BookLoad again = example_book_load();
    // Charge 25 again, with other notes: the save lands on the second load, writes that load's ID
    // back into this object and raises its count from 1 to 2.
    again.recipe = ladder_recipe(25);
    again.recipe.notes = "other notes";
    ASSERT_FALSE(store->save_load(again, 1300));
    EXPECT_EQ(again.id, second.id);
    EXPECT_EQ(again.count, 2);

    BookLoad read;
    bool found = false;
    ASSERT_FALSE(store->read_load(second.id, read, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(read.recipe, ladder_recipe(25));  // the notes kept as they were

    // A recipe set to another load's of the same answers is refused, naming it.
    BenchOutcome outcome;
    // A clash is not a failure of the call: the call itself succeeds, and the outcome tells what
    // happened and which load is in the way.
    ASSERT_FALSE(store->set_recipe(plain.id, ladder_recipe(24.5), outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::clash);
    EXPECT_EQ(outcome.other, first.id);
    // The load's own recipe with new notes must not clash with itself. Unlike save_load,
    // set_recipe does replace the notes.
    BookRecipe changed = ladder_recipe(24.5);
    changed.notes = "new notes";
    ASSERT_FALSE(store->set_recipe(first.id, changed, outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::done);
    ASSERT_FALSE(store->set_recipe(9999, changed, outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::not_found);
    ASSERT_FALSE(store->read_load(first.id, read, found));
    EXPECT_EQ(read.recipe.notes, "new notes");

    // A copy takes the answers and figures with the new recipe, and no more.
    std::int64_t copy = 0;
    // The copy starts its own life: its count is 1 and its time is 1400, though the load it came
    // from was saved at 1100.
    ASSERT_FALSE(store->copy_load(first.id, ladder_recipe(25.5), 1400, copy, outcome));
    ASSERT_EQ(outcome.kind, BenchOutcome::Kind::done);
    ASSERT_FALSE(store->read_load(copy, read, found));
    EXPECT_EQ(read.answers, first.answers);
    EXPECT_EQ(read.figures, first.figures);
    EXPECT_EQ(read.count, 1);
    EXPECT_EQ(read.saved_at, 1400);
    // Charge 25 with these answers is already the second load, so the copy is refused just as
    // set_recipe refuses.
    ASSERT_FALSE(store->copy_load(first.id, ladder_recipe(25), 1500, copy, outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::clash);
    EXPECT_EQ(outcome.other, second.id);
}

TEST(BenchStore, StringsAndGroupsAreKeptUnderTheirLoadInOrderAndGoWithIt) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    auto store = open_store(path);
    ASSERT_TRUE(store);
    BookLoad load = example_book_load();
    ASSERT_FALSE(store->save_load(load, 1000));
    BenchOutcome outcome;
    // The velocities are out of order on purpose: sorted, they would start with 2641, so the
    // comparison below fails unless the shots come back in the order they were given.
    BookString cold = string_of({2650.5, 2641, 2662.25});
    cold.powder_temperature = 31;
    ASSERT_FALSE(store->add_string(load.id, cold, outcome));
    BookString one = string_of({2700}, "2027-02-01");
    ASSERT_FALSE(store->add_string(load.id, one, outcome));
    BookGroup group{0, "2027-01-02", 100, 5, 0.75};
    ASSERT_FALSE(store->add_group(load.id, group, outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::done);
    BookString nowhere = string_of({2650});
    // The book holds one load, so this ID names none and the string has nowhere to go.
    ASSERT_FALSE(store->add_string(load.id + 100, nowhere, outcome));
    EXPECT_EQ(outcome.kind, BenchOutcome::Kind::not_found);

    BookLoad read;
    bool found = false;
    ASSERT_FALSE(store->read_load(load.id, read, found));
    ASSERT_EQ(read.strings.size(), 2u);
    EXPECT_EQ(read.strings[0], cold);
    EXPECT_EQ(read.strings[1], one);
    ASSERT_EQ(read.groups.size(), 1u);
    EXPECT_EQ(read.groups[0], group);
    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    ASSERT_EQ(loads.size(), 1u);
    // Reading the whole book and reading one load must give the same strings and groups.
    EXPECT_EQ(loads[0], read);

    std::int64_t whose = 0;
    ASSERT_FALSE(store->remove_string(cold.id, whose));
    EXPECT_EQ(whose, load.id);
    // Removed once already, so no load is named: the answer is 0, not an error.
    ASSERT_FALSE(store->remove_string(cold.id, whose));
    EXPECT_EQ(whose, 0);
    // The three shots of the first string went with it, and the single 2700 of the other remains.
    EXPECT_EQ(query(path, "SELECT count(*) FROM shots"), "1");
    ASSERT_FALSE(store->remove_group(group.id + 1, whose));
    EXPECT_EQ(whose, 0);
    bool removed = false;
    ASSERT_FALSE(store->remove_load(load.id, removed));
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(query(path,
                    "SELECT (SELECT count(*) FROM shots) + (SELECT count(*) FROM shot_strings) +"
                    " (SELECT count(*) FROM shot_groups)"),
              "0");
}

// The ladder: the loads of the same cartridge, bullet and powder, by charge.
TEST(BenchStore, TheLadderIsTheLoadsOfOneCartridgeBulletAndPowderByCharge) {
    TempFolder folder;
    auto store = open_store(folder.path("book.sqlite"));
    ASSERT_TRUE(store);
    // The change runs after the recipe is set, so it can alter the recipe as well as the answers.
    // EXPECT is used because ASSERT cannot return from a lambda that gives a value.
    const auto keep = [&](double charge, auto change) {
        BookLoad load = example_book_load();
        load.recipe = ladder_recipe(charge);
        change(load);
        EXPECT_FALSE(store->save_load(load, 1000));
        return load.id;
    };
    const auto same = [](BookLoad&) {};
    const std::int64_t middle = keep(25, same);
    const std::int64_t low = keep(24.5, same);
    // Weight 55.0 against the example's 55 is the same bullet by number though not by text, and
    // another velocity does not take a load off the ladder.
    const std::int64_t high = keep(25.5, [](BookLoad& l) {
        l.answers.weight = "55.0";
        l.answers.velocity = "3300";
    });
    // A load with no charge at all still belongs to the ladder, and comes after the highest
    // charge.
    const std::int64_t none = keep(0, [](BookLoad& l) { l.recipe.charge.reset(); });
    // This load and the next two each differ from the ladder in one thing: powder, cartridge, or
    // the bullet by its coefficient. None of them may appear below.
    keep(25, [](BookLoad& l) { l.recipe.powder = "H335"; });
    keep(25, [](BookLoad& l) { l.answers.cartridge = "222 Rem"; });
    keep(25, [](BookLoad& l) {
        l.answers.coefficient = ".3";
        l.coefficient = 0.3f;
    });
    std::vector<BookLoad> steps;
    bool found = false;
    // Asked for by its middle load, the ladder includes that load too. They were saved as 25,
    // 24.5, 25.5, so the expected order cannot come from the order of saving.
    ASSERT_FALSE(store->read_ladder(middle, steps, found));
    EXPECT_TRUE(found);
    std::vector<std::int64_t> ids;
    for (const BookLoad& step : steps) ids.push_back(step.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{low, middle, high, none}));
    ASSERT_FALSE(store->read_ladder(9999, steps, found));
    EXPECT_FALSE(found);
}

// Importing a book with recipes, strings and groups into an empty one gives a book that
// reads the same, and importing it again changes nothing.
TEST(BenchStore, ImportCarriesTheBenchAndTwiceChangesNothing) {
    TempFolder folder;
    auto from = open_store(folder.path("from.sqlite"));
    ASSERT_TRUE(from);
    BookLoad load = example_book_load();
    load.recipe = ladder_recipe(25);
    ASSERT_FALSE(from->save_load(load, 1000));
    BenchOutcome outcome;
    BookString string = string_of({2650.5, 2641, 2662.25});
    ASSERT_FALSE(from->add_string(load.id, string, outcome));
    BookGroup group{0, "2027-01-02", 100, 5, 0.75};
    ASSERT_FALSE(from->add_group(load.id, group, outcome));
    std::vector<BookLoad> loads;
    ASSERT_FALSE(from->read_loads(loads));

    auto into = open_store(folder.path("into.sqlite"));
    ASSERT_TRUE(into);
    BookImportCounts counts;
    ASSERT_FALSE(into->import_loads(loads, &counts));
    // The counts are new, merged and unchanged, in that order.
    EXPECT_EQ(counts, (BookImportCounts{1, 0, 0}));
    std::vector<BookLoad> imported;
    ASSERT_FALSE(into->read_loads(imported));
    EXPECT_EQ(imported, loads);
    ASSERT_FALSE(into->import_loads(loads, &counts));
    EXPECT_EQ(counts, (BookImportCounts{0, 0, 1}));
    // A string the book lacks merges in.
    loads[0].strings.push_back(string_of({2700, 2710}, "2027-03-01"));
    // The load is known and only its second string is not, so it counts as merged. Two strings
    // afterwards show that the one already held was not added twice.
    ASSERT_FALSE(into->import_loads(loads, &counts));
    EXPECT_EQ(counts, (BookImportCounts{0, 1, 0}));
    ASSERT_FALSE(into->read_loads(imported));
    ASSERT_EQ(imported[0].strings.size(), 2u);
}

}  // namespace
}  // namespace quorvan
