// Where the load book is kept: QUORVAN_BOOK names the file (set and empty: no book at
// all), otherwise $XDG_DATA_HOME/quorvan/book.sqlite, ~/.local/share/quorvan/ when unset.
#pragma once

#include <optional>
#include <string>

#include "book/book_store.h"

namespace quorvan {

struct BookPlace {
    std::string path;      // the file; empty for no book
    std::string folder;    // the folder made (0700) before the first load is kept; empty for a chosen file
    std::string why_none;  // with no path, why: QUORVAN_BOOK empty, or no home folder
};

inline constexpr const char* book_file_name = "book.sqlite";

// The place the environment's values give (null for a variable that is not set).
BookPlace book_place(const char* quorvan_book, const char* xdg_data_home, const char* home);

// The place of this program's environment.
BookPlace book_place_from_environment();

// Makes the place's folder and those missing above it, each 0700; a folder that exists is
// left as it is.
std::optional<BookFault> make_book_folder(const BookPlace& place);

}  // namespace quorvan
