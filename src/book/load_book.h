// The load book as the session uses it: opened at the first load kept or the first look
// at it, never at start-up; once it fails, the program goes on without it and says why
// once. A book another program held past the wait is said and tried again next time.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_load.h"
#include "book/book_place.h"
#include "book/book_store.h"
#include "console/signal_watch.h"
#include "console/status_note.h"

namespace quorvan {

inline constexpr std::string_view book_fault_lead = "Load book not saved: ";
// A warning about a book in use: "Load book: /home/u/book.sqlite: readable by other
// users (mode 0644); chmod 600 keeps it yours".
inline constexpr std::string_view book_warning_lead = "Load book: ";
// The words row 25 gives a fault: "Load book not saved: /home/u/.local/share/quorvan/
// book.sqlite: the file is damaged", the lead (a warning's or a fault's) and the note,
// which row 25 lays out, its path losing its middle; and the same as one line of at most
// `width` characters.
std::string_view book_fault_lead_of(const BookFault& fault);
StatusNote book_fault_note(const BookFault& fault);
std::string book_fault_text(const BookFault& fault, std::size_t width);

// The clock of the times kept (seconds since 1970 UTC).
using BookClock = BookTime (*)();
BookTime system_clock_now();

// A wait for another program's lock on the book, like the printer's waits: the keys
// read meanwhile (kept as typed), row 25 saying what it waits for after a moment, an
// Escape giving up, a signal that ends the program ending it at once.
struct BookLockWait {
    SignalWatch* watch = nullptr;                   // none: the wait reads no keys
    std::chrono::steady_clock::time_point since{};  // the first try of this wait
    bool said = false;                              // row 25 was asked to say it
    bool given_up = false;                          // an Escape gave it up
    std::exception_ptr ended;                       // a ProgramEnd, thrown once the library returns
};

inline constexpr std::string_view book_lock_wait_text = "Waiting for another program writing to the load book";

class LoadBook {
public:
    explicit LoadBook(BookPlace place, BookClock clock = system_clock_now);

    // The waits for another program's lock read the keys and signals through `watch`.
    void watch_waits(SignalWatch* watch) { wait_.watch = watch; }

    // Whether the book holds any load; a missing file holds none and is not made.
    bool has_loads();
    // Keeps a computed load (its id and count set); false when it was not kept.
    bool save(BookLoad& load);
    // Keeps a printed insert of the load `load_id`, printed now.
    bool add_insert(std::int64_t load_id, BookInsert insert);
    // Sets the recipe of the load `load_id`; false when it was not set (no such load, or
    // another load has its answers and that recipe).
    bool set_recipe(std::int64_t load_id, const BookRecipe& recipe);
    // The same, `outcome` saying why when it was not set.
    bool set_recipe(std::int64_t load_id, const BookRecipe& recipe, BenchOutcome& outcome,
                    const BookFlight* flight = nullptr);
    // A string or group kept under the load (its id set), or removed; false when not.
    bool add_string(std::int64_t load_id, BookString& string);
    bool add_group(std::int64_t load_id, BookGroup& group);
    bool remove_string(std::int64_t id);
    bool remove_group(std::int64_t id);
    // A copy of the load with `recipe`: its id, or none (`outcome` says why).
    std::optional<std::int64_t> copy(std::int64_t load_id, const BookRecipe& recipe, BenchOutcome& outcome);
    // The ladder of the load: every load of its cartridge, bullet and powder by charge.
    std::vector<BookLoad> ladder(std::int64_t load_id);
    // Every load, newest first; empty when there are none or the book failed.
    std::vector<BookLoad> loads();
    // A page of the screen's list (none when the book failed or holds no load).
    std::vector<BookListing> page(const BookPageAsk& ask);
    // How many loads a text finds; every load for an empty text.
    std::int64_t count_found(std::string_view find);
    // The same two, asking `give_up` now and then while the book is read: none when it
    // gave the read up, which is no fault of the book.
    std::optional<std::vector<BookListing>> page(const BookPageAsk& ask, const BookGiveUp& give_up);
    std::optional<std::int64_t> count_found(std::string_view find, const BookGiveUp& give_up);
    // One load, or none when it is not there (another program removed it) or the book failed.
    std::optional<BookLoad> load(std::int64_t id);
    // Removes a load; false when it was not removed.
    bool remove(std::int64_t id);

    // The fault that put the book out of use, or a warning about the book opened, once:
    // the caller shows it.
    std::optional<BookFault> take_fault();
    // False once a fault has put the book out of use, or when there is no book.
    bool usable() const { return !place_.path.empty() && !broken_; }

private:
    // The open store; opens the file (making it and its folder when `create`). Null
    // when there is none yet or it failed.
    BookStore* store(bool create);
    bool failed(std::optional<BookFault> fault);

    // After each use of the store: row 25 given back after a wait, a signal that came
    // during it acted on.
    void end_wait();

    BookPlace place_;
    BookClock clock_;
    BookLockWait wait_;
    std::unique_ptr<BookStore> store_;
    bool broken_ = false;             // a fault put the book out of use
    std::optional<BookFault> fault_;  // not yet shown
};

}  // namespace quorvan
