/*
 * Turns a result row into a load or an insert by column position alone, so the readers here and
 * the column lists in the header must change together.
 */
#include "book/load_rows.h"

#include <string>

#include "book/bench_sql.h"

namespace quorvan {

namespace {

constexpr int first_answer_column = 3;
constexpr int first_recipe_column = 18;

}  // namespace

BookLoad load_of(const Statement& row) {
    BookLoad load;
    load.id = row.integer(0);
    load.saved_at = row.integer(1);
    load.count = row.integer(2);
    int column = first_answer_column;
    // The answers have to come in the order of `load_columns`, from `cartridge` at 3 to
    // `coefficient_answer` at 11, just before `bullet_type` at 12.
    for (std::string* answer : answers_in_order(load.answers)) *answer = row.text(column++);
    load.bullet_type = row.text(12);
    load.coefficient = row.real(13);
    load.figures = {row.real(14), row.real(15), row.real(16), row.real(17)};
    load.recipe = recipe_of(row, first_recipe_column);
    return load;
}

BookInsert insert_of(const Statement& row, int first) {
    return {row.integer(first),  row.text(first + 1), row.text(first + 2), row.text(first + 3),
            row.text(first + 4), row.text(first + 5), row.text(first + 6)};
}

}  // namespace quorvan
