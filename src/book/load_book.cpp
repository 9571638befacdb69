#include "book/load_book.h"

#include <ctime>
#include <utility>

#include "console/status_note.h"

namespace quorvan {

std::string book_fault_text(const BookFault& fault, std::size_t width) {
    return note_text(book_fault_lead, {"", fault.path, ": " + fault.reason}, width);
}

BookTime system_clock_now() { return static_cast<BookTime>(std::time(nullptr)); }

LoadBook::LoadBook(BookPlace place, BookClock clock) : place_(std::move(place)), clock_(clock) {}

BookStore* LoadBook::store(bool create) {
    if (!usable()) return nullptr;
    if (store_) return store_.get();
    if (create && failed(make_book_folder(place_))) return nullptr;
    BookOpening opening = open_book_store(place_.path, create);
    if (failed(std::move(opening.fault))) return nullptr;
    store_ = std::move(opening.store);
    return store_.get();
}

bool LoadBook::failed(std::optional<BookFault> fault) {
    if (!fault) return false;
    // Another program holding the book only delays it: the next use tries again.
    if (!fault->in_use) {
        broken_ = true;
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

std::optional<BookLoad> LoadBook::load(std::int64_t id) {
    BookStore* book = store(false);
    BookLoad load;
    bool found = false;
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
