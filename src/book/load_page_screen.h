// A load's page in the book: F5 at the book's list opens the chosen load's answers, its
// recipe, its chronograph strings with their figures and its groups, 80 x 25. Its keys
// add a string (velocities typed one a line, Enter on an empty line ends it) or a
// group, edit the recipe, copy the load with another charge, show the ladder and remove
// a string or group after a question; Escape goes back to the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "book/book_load.h"
#include "book/load_book.h"
#include "console/console.h"

namespace quorvan {

inline constexpr Key load_page_key = scan_key(scan::f1 + 4);  // F5, at the book's list

inline constexpr int page_string_row = 9;  // the first row of strings
inline constexpr int page_string_rows = 8;
inline constexpr int page_group_row = 19;  // the first row of groups
inline constexpr int page_group_rows = 3;

// What the page shows: the load as read, the string or group chosen (strings first,
// then groups), the message of row 23.
struct LoadPageView {
    BookLoad load;
    std::size_t selected = 0;
    std::string message;
};

// Draws the page of the view on a cleared screen (0 on 7).
void draw_load_page(Console& console, const LoadPageView& view);

// The page of load `id` until Escape; false when the load is not in the book (any more).
bool run_load_page(Console& console, LoadBook& book, std::int64_t id);

}  // namespace quorvan
