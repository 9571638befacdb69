// The load book on the screen: F4 at the cartridge entry opens an 80 x 25 list of the
// loads kept, the newest first; typing finds loads by their texts, Enter brings one back
// into the form, Delete removes one after a question, Escape goes back.
#pragma once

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

// What the screen's keys change.
struct BookView {
    std::vector<BookListing> loads;  // every load, newest first
    std::vector<std::size_t> shown;  // the indexes of those the text found, in order
    std::string find;                // the text typed to find loads by
    std::size_t selected = 0;        // in `shown`
    std::size_t top = 0;             // the first of `shown` on the screen
    std::string message;             // row 23, until the next key
};

// The loads whose cartridge, bullet type, or inserts' bullet or powder hold `find`
// (letters of either case alike); all of them for an empty text.
std::vector<std::size_t> found_loads(const std::vector<BookListing>& loads, std::string_view find);

// One load's line: date, cartridge, weight, bullet type or coefficient, velocity, zero
// and target range.
std::string book_line(const BookListing& load);

// Draws the screen of the view on a cleared screen (0 on 7).
void draw_book_screen(Console& console, const BookView& view);

// The screen, from the book's loads to Enter (the load chosen) or Escape (none). Row 25
// says why when the book fails meanwhile.
std::optional<BookLoad> run_book_screen(Console& console, LoadBook& book);

}  // namespace quorvan
