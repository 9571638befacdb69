// The load book's file: an SQLite database that several programs may use at once. Every
// write is one transaction (an import, a few, all or none); a file that is not a load book, or a damaged one, is never
// written to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_load.h"

struct sqlite3;

namespace quorvan {

// The version of the book's tables that this program writes, kept in the file's
// PRAGMA user_version; an older file is brought up to it when opened.
inline constexpr int book_schema_version = 5;
// The mark of a load book in the file's PRAGMA application_id.
inline constexpr std::int32_t book_application_id = 0x51564c42;
// How long a write waits for another program's transaction before giving up.
inline constexpr int book_busy_timeout_ms = 2000;

// Why the book cannot be used: the file and the reason, in the system's words where it
// gave them ("No space left on device").
struct BookFault {
    std::string path;
    std::string reason;
    bool in_use = false;    // another program held the book: tried again at the next use
    bool warning = false;   // the book is in use; the reason is a word of warning about it
    bool given_up = false;  // the reader gave the read up (BookGiveUp): no fault of the book
};

// What a long read asks now and then (every few thousand of the library's steps, at most
// once a millisecond) whether to go on: true gives the read up, which then returns none
// of what it read and a fault marked `given_up`.
using BookGiveUp = std::function<bool()>;

struct SqliteLibrary;
struct BookOpening;

// What an import did with the loads of its file: each one new to the book, merged into
// the book's load of the same answers, or already there as it was.
struct BookImportCounts {
    std::size_t added = 0;
    std::size_t merged = 0;
    std::size_t unchanged = 0;

    bool operator==(const BookImportCounts&) const = default;
};

// What a page of the book's list holds: up to `limit` of the loads that `find` finds
// (letters A to Z of either case alike; every load for an empty text), newest first,
// from the mark on: those older than `from`, or newer (the page still newest first);
// the mark's own load too `with_mark`. With no mark, the newest page, or the oldest.
struct BookPageMark {
    BookTime saved_at = 0;
    std::int64_t id = 0;
};
struct BookPageAsk {
    enum class Towards { older, newer };
    std::string find;
    std::optional<BookPageMark> from;
    Towards towards = Towards::older;
    bool with_mark = false;
    std::size_t limit = 0;
};

// What `each_in_sections` hands on, one at a time.
struct BookSections {
    std::function<void(const BookLoad&)> load;
    std::function<void(std::int64_t load_id, const BookString&)> string;
    std::function<void(std::int64_t load_id, const BookGroup&)> group;
    std::function<void(std::int64_t load_id, const BookFlight&)> flight;  // of a load with one
    std::function<void(std::int64_t load_id, const BookTruing&)> truing;
};

enum class BookOrder {
    oldest_first,  // by id: the order they were kept in and are imported in
    newest_first,  // the list's order: the time saved, then the id
};

// What a write of the bench did: done, no such load (string, group), or refused since
// another load, `other`, has the answers and the recipe the load would have.
struct BenchOutcome {
    enum class Kind { done, not_found, clash };
    Kind kind = Kind::done;
    std::int64_t other = 0;
};

class BookStore {
public:
    ~BookStore();
    BookStore(const BookStore&) = delete;
    BookStore& operator=(const BookStore&) = delete;

    // Keeps a computed load: a load with the same answers as one kept is that one, with
    // the new time, the new figures and one more to its count. Sets its id and count.
    std::optional<BookFault> save_load(BookLoad& load, BookTime now);
    // Keeps a printed insert under the load `load_id`.
    std::optional<BookFault> add_insert(std::int64_t load_id, const BookInsert& insert);
    // Every load with its inserts, the newest first.
    std::optional<BookFault> read_loads(std::vector<BookLoad>& loads);
    // What the screen lists of every load, the newest first: a tenth of the reading.
    std::optional<BookFault> read_listing(std::vector<BookListing>& listing);
    // One load with its inserts; `found` says whether there was one.
    std::optional<BookFault> read_load(std::int64_t id, BookLoad& load, bool& found);
    std::optional<BookFault> count_loads(std::int64_t& count);
    // Removes the load and its inserts; `removed` says whether there was one.
    std::optional<BookFault> remove_load(std::int64_t id, bool& removed);
    // Adds the loads (read from an exported file), all or none: in write transactions of
    // a few thousand loads, so that another program's save gets in between them, and
    // those committed taken back if a later one fails. A
    // load's id is kept where it is free; a load whose answers the book holds already
    // merges into it (the larger count, the later time and its figures, the inserts
    // it lacks), so that importing a file twice changes nothing. `counts`, when given,
    // says what became of them.
    std::optional<BookFault> import_loads(const std::vector<BookLoad>& loads, BookImportCounts* counts = nullptr);

    // A page of the list (book_pages.cpp): the loads `ask.find` finds, newest first.
    std::optional<BookFault> read_page(const BookPageAsk& ask, std::vector<BookListing>& page,
                                       const BookGiveUp& give_up = {});
    // How many loads `find` finds (every load for an empty text).
    std::optional<BookFault> count_found(std::string_view find, std::int64_t& count, const BookGiveUp& give_up = {});
    // Every load with its inserts, one at a time in `order`, in one snapshot.
    std::optional<BookFault> each_load(BookOrder order, const std::function<void(const BookLoad&)>& take);
    // The same in sections, in one snapshot: every load oldest first with its inserts and
    // recipe (its strings and groups left empty), then every string of every load, then
    // every group, each section by its load and then in the order kept.
    std::optional<BookFault> each_in_sections(const BookSections& take);

    // The bench (bench_store.cpp). The load's recipe made `recipe`, and its flight
    // `flight` when one is given, in one write.
    std::optional<BookFault> set_recipe(std::int64_t id, const BookRecipe& recipe, BenchOutcome& outcome,
                                        const BookFlight* flight = nullptr);
    // The load's truing made `truing`; none removes it.
    std::optional<BookFault> set_truing(std::int64_t id, const std::optional<BookTruing>& truing,
                                        BenchOutcome& outcome);
    // A string or group kept under the load `load_id`; sets its id.
    std::optional<BookFault> add_string(std::int64_t load_id, BookString& string, BenchOutcome& outcome);
    std::optional<BookFault> add_group(std::int64_t load_id, BookGroup& group, BenchOutcome& outcome);
    // Removes a string or group; `load_id` says whose it was, 0 when there was none.
    std::optional<BookFault> remove_string(std::int64_t id, std::int64_t& load_id);
    std::optional<BookFault> remove_group(std::int64_t id, std::int64_t& load_id);
    // A new load with the answers, coefficient, figures and flight of load `id` (its
    // flight `flight` when one is given) and `recipe`, computed once at `now`; sets `copy`
    // to its id. The truing stays with the load.
    std::optional<BookFault> copy_load(std::int64_t id, const BookRecipe& recipe, BookTime now, std::int64_t& copy,
                                       BenchOutcome& outcome, const BookFlight* flight = nullptr);
    // The ladder of load `id`: every load of its cartridge, bullet (weight, diameter, type
    // or coefficient) and powder, with its strings and groups, by charge (none last).
    std::optional<BookFault> read_ladder(std::int64_t id, std::vector<BookLoad>& steps, bool& found);

    // Another program's lock waited for through `handler` (SQLite's busy handler: called
    // with `context` and the tries so far, nonzero to try again) in place of the timeout.
    void wait_with(int (*handler)(void*, int), void* context);

    const std::string& path() const { return path_; }

private:
    friend BookOpening open_book_store(const std::string& path, bool create);
    BookStore(std::unique_ptr<SqliteLibrary> library, sqlite3* db, std::string path,
              std::optional<std::string> read_only);
    // The fault of a write to a book that is only read.
    std::optional<BookFault> refused_write() const;

    std::unique_ptr<SqliteLibrary> library_;  // the library, loaded for the book
    sqlite3* db_;                             // the open connection
    std::string path_;                        // the file, for the reasons
    std::optional<std::string> read_only_;    // why the book is only read, when it is
};

// A book opened: the store, or why it could not be, or neither when there is no file
// and none was to be made.
struct BookOpening {
    std::unique_ptr<BookStore> store;
    std::optional<BookFault> fault;
    // With a store: that the book or its folder is open to other users (a warning).
    std::optional<BookFault> warning = std::nullopt;
};

// The modes a book keeps to its owner: wider ones are said, never changed.
inline constexpr unsigned book_file_mode = 0600;
inline constexpr unsigned book_folder_mode = 0700;

// The warning for a book at `path` whose file or folder other users may read or write
// ("/home/u/book.sqlite: readable by other users (mode 0644); chmod 600 keeps it
// yours"), or none. A shared sticky folder (/tmp) is left to the rules of such folders.
std::optional<BookFault> book_modes_warning(const std::string& path);

// Opens the book at `path`. A missing file is made (mode 0600) when `create`, otherwise
// it is no book yet. The folder must exist. Before anything can write to it, the file
// is looked at read-only: a -wal file beside it that no program holds must be its own,
// and the book a load book of this version or an older one, its tables as made and
// sound (PRAGMA quick_check); otherwise it is refused with the reason and left as it
// is. A book this program may not write (its mode, a read-only file system) is opened
// to be read as it stands, nothing made beside it, and its writes refused.
BookOpening open_book_store(const std::string& path, bool create);

}  // namespace quorvan
