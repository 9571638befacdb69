// What the session keeps in the load book: each computed load with the lines its
// entries accepted, each printed insert under its load; and a load from the book's
// screen typed back into the entries.
#pragma once

#include <optional>

#include "ballistics/trajectory.h"
#include "book/book_load.h"
#include "book/load_book.h"
#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

// The book's record of a computed load: the lines `accepted` holds for its entries, the
// catalogue's type name when the coefficient came from the type menu, its figures.
BookLoad book_load_of(const LoadData& load, const TrajectoryResult& result, const EntryLines& accepted);

// The insert details as the entries accepted them.
BookInsert book_insert_of(const EntryLines& accepted);

// The lines to type into the entries for a load of the book: the form's seven, the
// type menu's where its answers lead to a menu, and the coefficient's where it was typed.
EntryLines entry_lines_of(const BookLoad& load);

// The insert's six details put into `lines` as the entries of the insert accepted them,
// for F3 there.
void keep_insert_lines(EntryLines& lines, const BookInsert& insert);

// Row 25 says why, once, when the book has failed.
void show_book_fault(Console& console, LoadBook& book);

}  // namespace quorvan
