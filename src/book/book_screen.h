// The load book on the screen: F4 at the cartridge entry opens an 80 x 25 list of the
// loads kept, the newest first; typing finds loads by their texts, Enter brings one back
// into the form, Delete removes one after a question, Escape goes back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_load.h"
#include "book/load_book.h"
#include "console/console.h"

namespace quorvan {

inline constexpr Key load_book_key = scan_key(scan::f1 + 3);  // F4
inline constexpr std::string_view load_book_status_keys = "F4 load book";

// The F4 key: at the cartridge entry, while the book holds loads, it ends the entry
// asking for the book's screen. `book` must outlive the offer.
EntryKey load_book_entry_key(LoadBook& book);

inline constexpr int book_list_row = 5;    // the first row of loads
inline constexpr int book_list_rows = 18;  // rows 5 to 22

// What the screen's keys change: one page of the list, read from the book as the keys
// move, however many loads it holds.
struct BookView {
    std::int64_t total = 0;            // the loads in the book
    std::int64_t found = 0;            // those the text finds; all of them for an empty text
    std::vector<BookListing> rows;     // the page on the screen, newest first
    std::size_t selected = 0;          // in `rows`
    std::string find;                  // the text typed to find loads by
    bool stale = false;                // the text changed since the page and the count were read
    bool counting = false;             // `found` is not yet counted for the text: row 1 says so
    std::string message;               // row 23, until the next key
    std::vector<std::int64_t> marked;  // the loads marked for a comparison, at most two
};

// What compares two loads of the book on a screen of its own (the session's, which flies
// their cards); the book's screen is given back as it was.
using LoadComparer = std::function<void(Console&, const BookLoad&, const BookLoad&)>;

inline constexpr Key mark_key = keys::insert;
inline constexpr Key compare_key = scan_key(scan::f1 + 5);  // F6

// One load's line: date, cartridge, weight, bullet type or coefficient, velocity, zero
// and target range.
std::string book_line(const BookListing& load);

// Draws the screen of the view on a cleared screen (0 on 7).
void draw_book_screen(Console& console, const BookView& view);

// The screen, from the book's loads to Enter (the load chosen) or Escape (none). Row 25
// says why when the book fails meanwhile. Ins marks a load, F6 runs `compare` on the two
// marked (a screen without it refuses F6). A key typed to find is shown at once and the
// book read for it after, the first page and then the count, each given up for a key
// typed meanwhile, which is taken at once; the reading starts again after it.
std::optional<BookLoad> run_book_screen(Console& console, LoadBook& book, const LoadComparer& compare = {});

}  // namespace quorvan
