// The bench's columns and rows as the store's statements read and write them: the
// recipe in the loads' table, the strings with their shots and the groups under a load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "book/book_load.h"
#include "book/book_sql.h"

namespace quorvan {

// The recipe's nine columns of the loads' table, in BookRecipe's order.
inline constexpr const char* recipe_columns =
    "powder, charge, primer, cartridge_case, bullet, overall_length, base_to_ogive, rifle, notes";
inline constexpr int recipe_column_count = 9;
// The eight of them that make a load what it is with its answers (all but the notes)
// equal to ?first to ?first + 7, the columns of `table` (a name and a dot) or none.
std::string recipe_equal(int first, std::string_view table = "");

// Binds the eight columns of the recipe's key as ?first to ?first + 7.
void bind_recipe_key(Statement& statement, int first, const BookRecipe& recipe);
// Binds the recipe's nine columns as ?first to ?first + 8.
void bind_recipe(Statement& statement, int first, const BookRecipe& recipe);
// The recipe from the row's columns `first` to `first` + 8.
BookRecipe recipe_of(const Statement& row, int first);

// The strings with their shots and the groups of the load `load.id`, oldest first, and
// its flight and truing.
void read_bench(const Sql& sql, BookLoad& load);
// The same for one load after another, through statements prepared once.
class BenchReader {
public:
    explicit BenchReader(const Sql& sql);
    void read(BookLoad& load);

private:
    Statement strings_;
    Statement groups_;
    Statement flights_;
    Statement points_;
    Statement truings_;
    Statement observations_;
};
// The same for every load of `loads`, found by id through `index_of`.
void read_every_bench(const Sql& sql, std::vector<BookLoad>& loads,
                      const std::unordered_map<std::int64_t, std::size_t>& index_of);

// Adds a string or group under `load_id` (its id kept when `keep_id` and free), sets its id.
void insert_string(const Sql& sql, std::int64_t load_id, BookString& string, bool keep_id);
void insert_group(const Sql& sql, std::int64_t load_id, BookGroup& group, bool keep_id);
// The load's flight (its row and its curve's points) or truing (with its observations)
// made `flight` or `truing`: an empty flight or no truing removes them.
void write_flight(const Sql& sql, std::int64_t load_id, const BookFlight& flight);
void write_truing(const Sql& sql, std::int64_t load_id, const std::optional<BookTruing>& truing);
// Whether the load holds a flight or a truing.
bool holds_flight(const Sql& sql, std::int64_t load_id);
bool holds_truing(const Sql& sql, std::int64_t load_id);
// Whether the load holds a string or group alike in everything but its id.
bool holds_string(const Sql& sql, std::int64_t load_id, const BookString& string);
bool holds_group(const Sql& sql, std::int64_t load_id, const BookGroup& group);

}  // namespace quorvan
