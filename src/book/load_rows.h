// The loads' and the inserts' columns as the store's statements read them, and a row of
// them read back: one list for every reading, the whole book's and a page's alike.
#pragma once

#include "book/book_load.h"
#include "book/book_sql.h"

namespace quorvan {

// Every column of a load, its recipe last.
inline constexpr const char* load_columns =
    "id, saved_at, times, cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu,"
    " coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity, max_path_height, target_path,"
    " powder, charge, primer, cartridge_case, bullet, overall_length, base_to_ogive, rifle, notes";
// An insert's columns but its load's.
inline constexpr const char* insert_columns =
    "printed_at, primer_type, primer_maker, powder_type, powder_weight, bullet_configuration, bullet_maker";

// The load of a row of `load_columns` (its inserts and bench not read).
BookLoad load_of(const Statement& row);
// The insert of a row whose `insert_columns` begin at column `first`.
BookInsert insert_of(const Statement& row, int first);

}  // namespace quorvan
