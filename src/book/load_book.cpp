/*
 * Gives the session the stored loads through one store that is opened at the first use and then
 * kept open. A call on the stored data asks store() for it, runs one operation and passes the
 * fault that came back, if there is one, to failed(), which decides whether the book stays in use;
 * on failure the caller gets false, zero or an empty result. While SQLite waits for a lock,
 * wait_for_lock leaves its findings in wait_, and end_wait acts on them once the library has
 * returned. The fault stays in fault_ until take_fault hands it over.
 */
#include "book/load_book.h"

#include <ctime>
#include <utility>

#include "console/status_note.h"

namespace quorvan {

std::string_view book_fault_lead_of(const BookFault& fault) {
    return fault.warning ? book_warning_lead : book_fault_lead;
}

StatusNote book_fault_note(const BookFault& fault) { return {"", fault.path, ": " + fault.reason}; }

std::string book_fault_text(const BookFault& fault, std::size_t width) {
    return note_text(book_fault_lead_of(fault), book_fault_note(fault), width);
}

BookTime system_clock_now() { return static_cast<BookTime>(std::time(nullptr)); }

LoadBook::LoadBook(BookPlace place, BookClock clock) : place_(std::move(place)), clock_(clock) {}

namespace {

// How long a wait for the lock lets pass between tries, reading the keys meanwhile.
constexpr std::chrono::milliseconds lock_retry{5};
constexpr std::chrono::milliseconds longest_lock_wait{book_busy_timeout_ms};

// SQLite's busy handler: nonzero to try again. Nothing may be thrown through the
// library, so a signal's ProgramEnd is kept until it returns.
int wait_for_lock(void* context, int tries) {
    // The context is the LoadBook's own wait_, so what is noted here is still there for end_wait
    // and failed once the store's call has returned.
    BookLockWait& wait = *static_cast<BookLockWait*>(context);
    const auto now = std::chrono::steady_clock::now();
    // SQLite counts the tries for one lock from zero, so the first try starts the time limit
    // afresh for each lock met.
    if (tries == 0) wait.since = now;
    if (now - wait.since >= longest_lock_wait) return 0;
    if (!wait.said) {
        wait.watch->waiting_for(book_lock_wait_text);
        wait.said = true;
    }
    // Returning zero makes SQLite stop trying and report the book busy; given_up lets failed tell
    // an Escape from a wait that ran out.
    if (wait.watch->escape_waiting()) {
        wait.given_up = true;
        return 0;
    }
    try {
        wait.watch->wait(-1, 0, lock_retry);
    } catch (...) {
        wait.ended = std::current_exception();
        return 0;
    }
    return 1;
}

}  // namespace

BookStore* LoadBook::store(bool create) {
    if (!usable()) return nullptr;
    if (store_) return store_.get();
    if (create && failed(make_book_folder(place_))) return nullptr;
    BookOpening opening = open_book_store(place_.path, create);
    if (failed(std::move(opening.fault))) return nullptr;
    store_ = std::move(opening.store);
    // The handler is set only at the opening, so watch_waits has to come before the first use for
    // the waits to read keys. The store is given the address of wait_, so this object must not
    // move while the store is open.
    if (store_ && wait_.watch != nullptr) store_->wait_with(wait_for_lock, &wait_);
    // A warning does not replace a fault not yet shown.
    if (opening.warning && !fault_) fault_ = std::move(opening.warning);
    return store_.get();
}

void LoadBook::end_wait() {
    if (wait_.said) wait_.watch->waiting_for("");
    wait_.said = false;
    // The exchange empties ended before the throw, so a signal kept here is thrown once and not
    // again at the next use.
    if (wait_.ended) std::rethrow_exception(std::exchange(wait_.ended, nullptr));
}

bool LoadBook::failed(std::optional<BookFault> fault) {
    // Runs on success too: row 25 is given back, and an Escape from this use is cleared before the
    // next one.
    end_wait();
    const bool given_up = std::exchange(wait_.given_up, false);
    if (!fault) return false;
    if (given_up) {
        fault->reason = "given up while another program wrote to it";
        fault->in_use = true;
    }
    // Another program holding the book only delays it: the next use tries again.
    if (!fault->in_use) {
        broken_ = true;
        // The pointer that store() gave is dead after this, so callers must not touch it once
        // failed has returned true.
        store_.reset();
    }
    fault_ = std::move(fault);
    return true;
}

bool LoadBook::has_loads() {
    BookStore* book = store(false);
    std::int64_t count = 0;
    return book != nullptr && !failed(book->count_loads(count)) && count > 0;
}

bool LoadBook::save(BookLoad& load) {
    BookStore* book = store(true);
    return book != nullptr && !failed(book->save_load(load, clock_()));
}

bool LoadBook::add_insert(std::int64_t load_id, BookInsert insert) {
    BookStore* book = store(true);
    insert.printed_at = clock_();
    return book != nullptr && !failed(book->add_insert(load_id, insert));
}

bool LoadBook::set_recipe(std::int64_t load_id, const BookRecipe& recipe) {
    BenchOutcome outcome;
    return set_recipe(load_id, recipe, outcome);
}

bool LoadBook::set_recipe(std::int64_t load_id, const BookRecipe& recipe, BenchOutcome& outcome,
                          const BookFlight* flight) {
    BookStore* book = store(true);
    // An operation can come back without a fault and still not be done, as when another load has
    // this recipe; that answers false but leaves the book usable.
    return book != nullptr && !failed(book->set_recipe(load_id, recipe, outcome, flight)) &&
           outcome.kind == BenchOutcome::Kind::done;
}

bool LoadBook::add_string(std::int64_t load_id, BookString& string) {
    BookStore* book = store(true);
    BenchOutcome outcome;
    return book != nullptr && !failed(book->add_string(load_id, string, outcome)) &&
           outcome.kind == BenchOutcome::Kind::done;
}

bool LoadBook::add_group(std::int64_t load_id, BookGroup& group) {
    BookStore* book = store(true);
    BenchOutcome outcome;
    return book != nullptr && !failed(book->add_group(load_id, group, outcome)) &&
           outcome.kind == BenchOutcome::Kind::done;
}

bool LoadBook::remove_string(std::int64_t id) {
    BookStore* book = store(true);
    std::int64_t load_id = 0;
    // load_id stays 0 unless the store names the load the string was under, and 0 is taken as
    // nothing removed.
    return book != nullptr && !failed(book->remove_string(id, load_id)) && load_id != 0;
}

bool LoadBook::remove_group(std::int64_t id) {
    BookStore* book = store(true);
    std::int64_t load_id = 0;
    return book != nullptr && !failed(book->remove_group(id, load_id)) && load_id != 0;
}

std::optional<std::int64_t> LoadBook::copy(std::int64_t load_id, const BookRecipe& recipe, BenchOutcome& outcome) {
    BookStore* book = store(true);
    std::int64_t made = 0;
    if (book == nullptr || failed(book->copy_load(load_id, recipe, clock_(), made, outcome)) ||
        outcome.kind != BenchOutcome::Kind::done) {
        return std::nullopt;
    }
    return made;
}

std::vector<BookLoad> LoadBook::ladder(std::int64_t load_id) {
    BookStore* book = store(false);
    std::vector<BookLoad> steps;
    bool found = false;
    if (book == nullptr || failed(book->read_ladder(load_id, steps, found))) return {};
    return steps;
}

std::vector<BookLoad> LoadBook::loads() {
    std::vector<BookLoad> loads;
    BookStore* book = store(false);
    if (book == nullptr || failed(book->read_loads(loads))) return {};
    return loads;
}

std::vector<BookListing> LoadBook::page(const BookPageAsk& ask) {
    std::vector<BookListing> page;
    BookStore* book = store(false);
    if (book == nullptr || failed(book->read_page(ask, page))) return {};
    return page;
}

std::int64_t LoadBook::count_found(std::string_view find) {
    std::int64_t count = 0;
    BookStore* book = store(false);
    if (book == nullptr || failed(book->count_found(find, count))) return 0;
    return count;
}

std::optional<std::vector<BookListing>> LoadBook::page(const BookPageAsk& ask, const BookGiveUp& give_up) {
    std::vector<BookListing> page;
    BookStore* book = store(false);
    if (book == nullptr) return page;
    std::optional<BookFault> fault = book->read_page(ask, page, give_up);
    // A read the caller stopped is not handed on as a fault, which could put the book out of use;
    // failed still runs, with none, to end any lock wait.
    if (fault && fault->given_up) {
        failed(std::nullopt);
        return std::nullopt;
    }
    if (failed(std::move(fault))) return std::vector<BookListing>{};
    return page;
}

std::optional<std::int64_t> LoadBook::count_found(std::string_view find, const BookGiveUp& give_up) {
    std::int64_t count = 0;
    BookStore* book = store(false);
    if (book == nullptr) return count;
    std::optional<BookFault> fault = book->count_found(find, count, give_up);
    if (fault && fault->given_up) {
        failed(std::nullopt);
        return std::nullopt;
    }
    if (failed(std::move(fault))) return 0;
    return count;
}

std::optional<BookLoad> LoadBook::load(std::int64_t id) {
    BookStore* book = store(false);
    BookLoad load;
    bool found = false;
    // found tells a load that is not there from a fault: both give none, but only a fault reaches
    // fault_.
    if (book == nullptr || failed(book->read_load(id, load, found)) || !found) return std::nullopt;
    return load;
}

bool LoadBook::remove(std::int64_t id) {
    BookStore* book = store(false);
    bool removed = false;
    return book != nullptr && !failed(book->remove_load(id, removed)) && removed;
}

std::optional<BookFault> LoadBook::take_fault() { return std::exchange(fault_, std::nullopt); }

}  // namespace quorvan
