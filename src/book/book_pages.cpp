// The load book read a little at a time: a page of the list for the screen, the loads
// that a text finds counted, and every load streamed one by one to the command line's
// table and files, so that a book of a million loads never sits in memory whole.
#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "book/bench_sql.h"
#include "book/book_sql.h"
#include "book/book_store.h"
#include "book/load_rows.h"
#include "book/sqlite_library.h"

namespace quorvan {

namespace {

constexpr const char* page_columns =
    "id, saved_at, cartridge, weight, velocity, zero_range, target_range, bullet_type, coefficient";

// The loads a text finds: its cartridge, its bullet type, an insert's bullet
// configuration, bullet maker or powder, or a text of its recipe holds the text (?1, a LIKE pattern), letters
// A to Z of either case alike. An empty text finds every load.
constexpr const char* found_by =
    "(?1 = '%%' OR cartridge LIKE ?1 ESCAPE '\\' OR bullet_type LIKE ?1 ESCAPE '\\' OR id IN"
    " (SELECT load_id FROM inserts WHERE bullet_configuration LIKE ?1 ESCAPE '\\' OR"
    " bullet_maker LIKE ?1 ESCAPE '\\' OR powder_type LIKE ?1 ESCAPE '\\') OR powder LIKE ?1 ESCAPE '\\' OR"
    " primer LIKE ?1 ESCAPE '\\' OR cartridge_case LIKE ?1 ESCAPE '\\' OR bullet LIKE ?1 ESCAPE '\\' OR"
    " rifle LIKE ?1 ESCAPE '\\' OR notes LIKE ?1 ESCAPE '\\')";

// The LIKE pattern of a text to find anywhere: its own % and _ taken as themselves.
std::string like_pattern(std::string_view find) {
    std::string pattern = "%";
    for (char c : find) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// One snapshot for the reads of one call.
class Snapshot {
public:
    explicit Snapshot(const Sql& sql) : sql_(sql) { sql_.exec("BEGIN"); }
    ~Snapshot() { sql_.lib.sqlite3_exec(sql_.db, "COMMIT", nullptr, nullptr, nullptr); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    const Sql& sql_;
};

// How often the library asks whether a read goes on, in its steps, and how often that
// asks the reader at most.
constexpr int steps_between_asks = 1000;
constexpr std::chrono::milliseconds time_between_asks{1};

// The reader's give-up asked through the library's progress handler while it is set:
// the first time at once, then once a millisecond at most.
class GiveUpWatch {
public:
    GiveUpWatch(const Sql& sql, const BookGiveUp& give_up) : sql_(sql), give_up_(give_up) {
        if (give_up_) sql_.lib.sqlite3_progress_handler(sql_.db, steps_between_asks, &GiveUpWatch::ask, this);
    }
    // Taken off before the snapshot ends, so that its COMMIT is never given up.
    ~GiveUpWatch() {
        if (give_up_) sql_.lib.sqlite3_progress_handler(sql_.db, 0, nullptr, nullptr);
    }
    GiveUpWatch(const GiveUpWatch&) = delete;
    GiveUpWatch& operator=(const GiveUpWatch&) = delete;

    bool fired() const { return fired_; }

private:
    // Nonzero stops the statement (SQLITE_INTERRUPT). Nothing may be thrown through the
    // library: a throwing give-up counts as giving up.
    static int ask(void* context) {
        GiveUpWatch& watch = *static_cast<GiveUpWatch*>(context);
        const auto now = std::chrono::steady_clock::now();
        if (now < watch.next_) return 0;
        watch.next_ = now + time_between_asks;
        try {
            watch.fired_ = watch.give_up_();
        } catch (...) {
            watch.fired_ = true;
        }
        return watch.fired_ ? 1 : 0;
    }

    const Sql& sql_;
    const BookGiveUp& give_up_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::time_point::min();
    bool fired_ = false;
};

template <typename Work>
std::optional<BookFault> guarded_read(const SqliteLibrary& lib, sqlite3* db, const std::string& path, const Work& work,
                                      const BookGiveUp& give_up = {}) {
    bool given_up = false;
    try {
        const Sql sql{lib, db};
        // Read through the library's own small cache of pages: a whole book mapped into
        // memory would stay resident as it is read.
        sql.exec("PRAGMA mmap_size = 0");
        const Snapshot snapshot(sql);
        GiveUpWatch watch(sql, give_up);
        try {
            work(sql);
        } catch (const SqlFailure&) {
            given_up = watch.fired();
            throw;
        }
    } catch (const SqlFailure& failure) {
        if (given_up) return BookFault{path, "the read was given up", false, false, true};
        return BookFault{path, reason_of(lib, failure)};
    }
    return std::nullopt;
}

BookListing listing_of(const Statement& row) {
    BookListing entry;
    entry.id = row.integer(0);
    entry.saved_at = row.integer(1);
    entry.cartridge = row.text(2);
    entry.weight = row.text(3);
    entry.velocity = row.text(4);
    entry.zero = row.text(5);
    entry.target = row.text(6);
    entry.bullet_type = row.text(7);
    entry.coefficient = row.real(8);
    return entry;
}

// The statement of a page: the list's order is the newest first (the time saved, then
// the id); a page newer than its mark is read oldest first and turned round.
std::string page_statement(const BookPageAsk& ask) {
    const bool newer = ask.towards == BookPageAsk::Towards::newer;
    std::string text = std::string("SELECT ") + page_columns + " FROM loads WHERE " + found_by;
    if (ask.from) {
        const char* beyond = newer ? (ask.with_mark ? ">=" : ">") : (ask.with_mark ? "<=" : "<");
        text += std::string(" AND (saved_at, id) ") + beyond + " (?2, ?3)";
    }
    text += newer ? " ORDER BY saved_at, id" : " ORDER BY saved_at DESC, id DESC";
    return text + " LIMIT ?4";
}

}  // namespace

void BookStore::wait_with(int (*handler)(void*, int), void* context) {
    library_->sqlite3_busy_handler(db_, handler, context);
}

std::optional<BookFault> BookStore::read_page(const BookPageAsk& ask, std::vector<BookListing>& page,
                                              const BookGiveUp& give_up) {
    page.clear();
    std::optional<BookFault> fault = guarded_read(
        *library_, db_, path_,
        [&](const Sql& sql) {
            Statement statement(sql, page_statement(ask));
            statement.bind(1, like_pattern(ask.find));
            if (ask.from) statement.bind(2, ask.from->saved_at).bind(3, ask.from->id);
            statement.bind(4, static_cast<std::int64_t>(ask.limit));
            while (statement.step()) page.push_back(listing_of(statement));
            if (ask.towards == BookPageAsk::Towards::newer) std::reverse(page.begin(), page.end());
        },
        give_up);
    if (fault) page.clear();
    return fault;
}

std::optional<BookFault> BookStore::count_found(std::string_view find, std::int64_t& count, const BookGiveUp& give_up) {
    return guarded_read(
        *library_, db_, path_,
        [&](const Sql& sql) {
            if (find.empty()) {
                count = single_integer(sql, "SELECT count(*) FROM loads");
                return;
            }
            Statement statement(sql, std::string("SELECT count(*) FROM loads WHERE ") + found_by);
            statement.bind(1, like_pattern(find));
            count = statement.step() ? statement.integer(0) : 0;
        },
        give_up);
}

std::optional<BookFault> BookStore::each_load(BookOrder order, const std::function<void(const BookLoad&)>& take) {
    return guarded_read(*library_, db_, path_, [&](const Sql& sql) {
        Statement loads(sql, std::string("SELECT ") + load_columns + " FROM loads ORDER BY " +
                                 (order == BookOrder::oldest_first ? "id" : "saved_at DESC, id DESC"));
        Statement inserts(
            sql, std::string("SELECT ") + insert_columns + " FROM inserts WHERE load_id = ?1 ORDER BY printed_at, id");
        BenchReader bench(sql);
        while (loads.step()) {
            BookLoad load = load_of(loads);
            inserts.reset();
            inserts.bind(1, load.id);
            while (inserts.step()) {
                load.inserts.push_back(insert_of(inserts, 0));
            }
            bench.read(load);
            take(load);
        }
    });
}

std::optional<BookFault> BookStore::each_in_sections(const BookSections& take) {
    return guarded_read(*library_, db_, path_, [&](const Sql& sql) {
        Statement loads(sql, std::string("SELECT ") + load_columns + " FROM loads ORDER BY id");
        Statement inserts(
            sql, std::string("SELECT ") + insert_columns + " FROM inserts WHERE load_id = ?1 ORDER BY printed_at, id");
        while (loads.step()) {
            BookLoad load = load_of(loads);
            inserts.bind(1, load.id);
            while (inserts.step()) load.inserts.push_back(insert_of(inserts, 0));
            inserts.reset();
            take.load(load);
        }
        // A string is handed on once its last shot is read.
        Statement shots(sql,
                        "SELECT s.load_id, s.id, s.shot_on, s.powder_temperature, v.velocity FROM shot_strings AS s"
                        " LEFT JOIN shots AS v ON v.string_id = s.id ORDER BY s.load_id, s.id, v.number");
        std::optional<std::pair<std::int64_t, BookString>> string;
        while (shots.step()) {
            if (!string || string->second.id != shots.integer(1)) {
                if (string) take.string(string->first, string->second);
                string.emplace(shots.integer(0), BookString{shots.integer(1), shots.text(2), std::nullopt, {}});
                if (!shots.is_null(3)) string->second.powder_temperature = shots.number(3);
            }
            if (!shots.is_null(4)) string->second.velocities.push_back(shots.number(4));
        }
        if (string) take.string(string->first, string->second);
        Statement groups(sql,
                         "SELECT load_id, id, shot_on, distance, shots, size FROM shot_groups ORDER BY load_id, id");
        while (groups.step()) {
            take.group(groups.integer(0), {groups.integer(1), groups.text(2), groups.number(3),
                                           static_cast<int>(groups.integer(4)), groups.number(5)});
        }
        // What the loads fly with, then their truings, a load at a time.
        BenchReader bench(sql);
        const auto each_of = [&](const char* ids_text, const auto& hand_on) {
            Statement ids(sql, ids_text);
            while (ids.step()) {
                BookLoad load;
                load.id = ids.integer(0);
                bench.read(load);
                hand_on(load);
            }
        };
        if (take.flight) {
            each_of("SELECT load_id FROM load_flights ORDER BY load_id",
                    [&](const BookLoad& load) { take.flight(load.id, load.flight); });
        }
        if (take.truing) {
            each_of("SELECT load_id FROM truings ORDER BY load_id", [&](const BookLoad& load) {
                if (load.truing) take.truing(load.id, *load.truing);
            });
        }
    });
}

}  // namespace quorvan
