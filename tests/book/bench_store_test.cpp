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

using testing::open_store;
using testing::query;
using testing::run_sql;
using testing::TempFolder;

// The version of the book before the bench: made here by its own steps, with two loads
// (one of them with two inserts) as that program kept them.
constexpr int version_before_bench = 3;

void make_book_before_bench(const std::string& path) {
    std::string sql;
    for (int step = 0; step < version_before_bench; ++step) sql += book_schema_steps[step];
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
    const std::string token = query(path, "SELECT token FROM book_identity");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        std::vector<BookLoad> loads;
        ASSERT_FALSE(store->read_loads(loads));
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads[0].id, 9);
        EXPECT_EQ(loads[0].answers.coefficient, ".25");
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
    EXPECT_EQ(query(path, "SELECT group_concat(id) FROM inserts"), "3");
    EXPECT_EQ(query(path, "SELECT token FROM book_identity"), token);
    EXPECT_EQ(query(path, "PRAGMA foreign_key_check"), "");
    // Opened again, the book is as this version makes it.
    auto again = open_store(path);
    ASSERT_TRUE(again);
    std::int64_t count = 0;
    ASSERT_FALSE(again->count_loads(count));
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace quorvan
