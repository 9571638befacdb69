// Benchmarks of the load book, each beside its yardstick:
//   - saving one computed load into a book of 10,000 (the session's save, with the book
//     already open), against a 5 ms budget;
//   - opening the book's screen on 10,000 loads (reading them all and drawing the first
//     page) and each key typed to find loads among them, against a 20 ms budget, and
//     against drawing one screen of the range card, the program's other full screen;
//   - start to the painted title with a book of 10,000 loads beside the program, against
//     the same start with no book (QUORVAN_BOOK set empty): the book is not opened then;
//   - `quorvan book import` of 100,000 loads exported as CSV and as JSON, its peak
//     resident memory against a 200 MB budget.
//
//   - a book of a million loads (BIG): the screen opened in process (the first open of a
//     run, which checks the file, within 500 ms; again within 100 ms) and each key's
//     search in SQL; then the program on a pseudo-terminal, F4 at the form: each key
//     typed to find to its echo (within 50 ms) and to its page and count, keys typed
//     while the book is read for the one before, the program's resident and peak memory
//     (VmRSS, VmHWM) after them beside the same run on a book of one load (within 30 MB
//     above it); and `quorvan book --format csv` (within 100 MB resident).
//
//   book_bench QUORVAN [RUNS [BIG]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_run.h"
#include "book/book_screen.h"
#include "book/book_store.h"
#include "book/load_book.h"
#include "card/card_screen.h"
#include "support/example_load.h"
#include "support/script_terminal.h"
#include "support/temp_folder.h"

namespace {

using bench::Clock;
using bench::median;
using quorvan::BookLoad;
using quorvan::testing::ScriptTerminal;
using quorvan::testing::TempFolder;

constexpr int book_size = 10000;
constexpr double save_budget_ms = 5;
constexpr double screen_budget_ms = 20;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

BookLoad numbered(int n) {
    BookLoad load;
    load.answers = {"Load " + std::to_string(n),
                    "55",
                    ".224",
                    std::to_string(1400 + n % 2600),
                    "1.5",
                    std::to_string(100 + n / 2600),
                    "300",
                    "8",
                    ".25"};
    load.coefficient = 0.25f;
    load.figures = {2467, 2136, 1.6f, -7.2f};
    if (n % 3 == 0) load.inserts.push_back({1798013750, "No. 210", "Federal", "H335", "26.7", "FMJ", "Sierra"});
    return load;
}

void fill(const std::string& path) {
    const auto opening = quorvan::open_book_store(path, true);
    std::vector<BookLoad> loads;
    for (int n = 1; n <= book_size; ++n) {
        loads.push_back(numbered(n));
        loads.back().id = n;
        loads.back().saved_at = 1798013750 + n;
    }
    if (!opening.store || opening.store->import_loads(loads)) {
        std::fprintf(stderr, "book_bench: the book could not be filled\n");
        std::exit(1);
    }
}

// Start to the title's question on a pseudo-terminal, the median of `runs`.
double start_to_title(const std::string& quorvan, const std::string& book, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        bench::PtyProgram program(quorvan, bench::environment("/dev/null", book));
        if (!program.wait_for_output("instructions (Y/N) ? ")) std::exit(1);
        times.push_back(ms_since(start));
    }
    return median(times);
}

// ---------------------------------------------------------------- a million loads

void fill_big(const std::string& path, int size) {
    constexpr int chunk = 20000;
    const auto opening = quorvan::open_book_store(path, true);
    if (!opening.store) std::exit(1);
    for (int first = 1; first <= size; first += chunk) {
        std::vector<BookLoad> loads;
        for (int n = first; n < first + chunk && n <= size; ++n) {
            loads.push_back(numbered(n));
            loads.back().id = n;
            loads.back().saved_at = 1798013750 + n;
        }
        if (opening.store->import_loads(loads)) {
            std::fprintf(stderr, "book_bench: the big book could not be filled\n");
            std::exit(1);
        }
    }
}

// The screen's work for one key: the loads found counted, their first page read, drawn.
double show_found(quorvan::LoadBook& book, quorvan::BookView& view, quorvan::Console& console) {
    const Clock::time_point start = Clock::now();
    view.found = book.count_found(view.find);
    view.rows = book.page({view.find, std::nullopt, quorvan::BookPageAsk::Towards::older, false, 18});
    view.selected = 0;
    quorvan::draw_book_screen(console, view);
    return ms_since(start);
}

// A command run through the shell under /usr/bin/time: its time in ms and its peak
// resident memory (the kernel's maximum resident set) in MB.
struct Peak {
    double ms = 0;
    double mb = 0;
};

Peak peak_of(const std::string& command, const TempFolder& folder) {
    const std::string timed = "/usr/bin/time -f %M -o " + folder.path("time") + " " + command;
    const Clock::time_point start = Clock::now();
    if (std::system(timed.c_str()) != 0) {
        std::fprintf(stderr, "book_bench: %s failed\n", command.c_str());
        std::exit(1);
    }
    const double ms = ms_since(start);
    FILE* time = std::fopen(folder.path("time").c_str(), "r");
    double kb = 0;
    if (time == nullptr || std::fscanf(time, "%lf", &kb) != 1) std::exit(1);
    std::fclose(time);
    return {ms, kb / 1024};
}

// `quorvan book import` of the 100,000 loads of `book`, exported as CSV and as JSON,
// each into a new book: the import's time and peak resident memory.
void import_peaks(const std::string& quorvan, const TempFolder& folder, const std::string& book, int loads) {
    for (const char* format : {"csv", "json"}) {
        const std::string file = folder.path(std::string("export.") + format);
        const std::string exported =
            "QUORVAN_BOOK=" + book + " " + quorvan + " book --format " + format + " >" + file + " 2>/dev/null";
        if (std::system(exported.c_str()) != 0) std::exit(1);
        const std::string into = folder.path(std::string("imported-") + format + ".sqlite");
        const Peak peak =
            peak_of("env QUORVAN_BOOK=" + into + " " + quorvan + " book import " + file + " >/dev/null 2>&1", folder);
        std::printf("quorvan book import of %d loads as %s: %.2f s, %.1f MB resident at its peak (budget 200 MB)\n",
                    loads, format, peak.ms / 1000, peak.mb);
    }
}

// ---------------------------------------------------------------- on a pseudo-terminal

constexpr const char* f4 = "\x1bOS";
constexpr auto long_wait = std::chrono::seconds(60);

// A figure of the process's /proc/PID/status in MB ("VmHWM", its peak resident memory,
// or "VmRSS", its resident memory now).
double status_mb(pid_t pid, const char* figure) {
    FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr) return 0;
    char line[256];
    double kb = 0;
    const std::string format = std::string(figure) + ": %lf kB";
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, format.c_str(), &kb) == 1) break;
    }
    std::fclose(status);
    return kb / 1024;
}

// Row 2 shows the text to find, the cursor after it (a blank typed last shows only so).
constexpr int find_column = 8;

bool finds(const quorvan::testing::EmulatedTerminal& screen, const std::string& find) {
    const std::string shown = "Find  " + find;
    return screen.row_text(2).ends_with(shown.substr(0, shown.find_last_not_of(' ') + 1)) && screen.cursor_row() == 2 &&
           screen.cursor_col() == find_column + static_cast<int>(find.size());
}

// The row 1 count of the screen once it is counted: "12 of 1000000 loads", not "... of".
bool counted(const quorvan::testing::EmulatedTerminal& screen, const std::string& total) {
    const std::string row = screen.row_text(1);
    return row.ends_with(total) && row.find("... of") == std::string::npos;
}

// What the program on the pseudo-terminal measured on the book's screen.
struct ScreenFigures {
    double open_ms = 0;                // F4 to the first page and the count drawn
    std::vector<double> echoes;        // a key typed to find, each after the last was answered in full: to its echo
    std::vector<double> filled;        // the same, to the page and the count drawn
    std::vector<double> typed_echoes;  // a key typed while the book is read for the one before: to its echo
    double typed_filled_ms = 0;        // the last of those to its page and count
    double peak_mb = 0;                // VmHWM at the end
    double resident_mb = 0;            // VmRSS at the end
};

// The program started on the book at `path`, the book's screen opened with F4 at the
// form's first entry, "load 99" typed a key at a time, each once the one before was
// answered in full, Backspace back to the empty text, then "xq" and "zz" typed each
// key right after the echo of the one before (while the book is read for it).
ScreenFigures screen_on_pty(const std::string& quorvan, const std::string& path, std::int64_t loads) {
    bench::PtyProgram program(quorvan, bench::environment("/dev/null", path));
    if (!program.wait_for_output(bench::title_question)) std::exit(1);
    program.type("n\r");
    const auto offered = [](const quorvan::testing::EmulatedTerminal& screen) {
        return screen.row_text(25).find("F4 load book") != std::string::npos;
    };
    if (!program.wait_for_screen(offered)) {
        std::fprintf(stderr, "book_bench: F4 not offered:\n%s\n", program.screen_text().c_str());
        std::exit(1);
    }
    ScreenFigures figures;
    const std::string total = std::to_string(loads) + (loads == 1 ? " load" : " loads");
    const auto all_counted = [&](const quorvan::testing::EmulatedTerminal& screen) { return counted(screen, total); };
    Clock::time_point start = Clock::now();
    program.send(f4);
    if (!program.wait_for_screen(all_counted, long_wait)) {
        std::fprintf(stderr, "book_bench: the book's screen not counted:\n%s\n", program.screen_text().c_str());
        std::exit(1);
    }
    figures.open_ms = ms_since(start);
    std::string find;
    const auto type_key = [&](const std::string& key, const std::string& then) {
        find = then;
        start = Clock::now();
        program.send(key);
        if (!program.wait_for_screen([&](const auto& screen) { return finds(screen, find); }, long_wait)) {
            std::fprintf(stderr, "book_bench: no echo of '%s'\n", find.c_str());
            std::exit(1);
        }
        return ms_since(start);
    };
    for (const char c : std::string("load 99")) {
        figures.echoes.push_back(type_key(std::string(1, c), find + c));
        if (!program.wait_for_screen(all_counted, long_wait)) std::exit(1);
        figures.filled.push_back(ms_since(start));
    }
    while (!find.empty()) {
        type_key("\x7f", find.substr(0, find.size() - 1));
        if (!program.wait_for_screen(all_counted, long_wait)) std::exit(1);
    }
    for (const char c : std::string("xqzz")) figures.typed_echoes.push_back(type_key(std::string(1, c), find + c));
    if (!program.wait_for_screen(all_counted, long_wait)) std::exit(1);
    figures.typed_filled_ms = ms_since(start);
    figures.peak_mb = status_mb(program.pid(), "VmHWM");
    figures.resident_mb = status_mb(program.pid(), "VmRSS");
    program.send("\x1b");
    return figures;
}

void print_screen_figures(const char* what, const ScreenFigures& f) {
    std::printf(
        "%s: F4 to the counted screen %.1f ms; a key to find (\"load 99\"), to its echo median %.2f ms, "
        "worst %.2f ms (budget 50 ms), to the page and count median %.1f ms, worst %.1f ms; a key typed "
        "while the book is read for the one before (\"xqzz\"), to its echo median %.2f ms, worst %.2f ms, "
        "the last to its count %.1f ms; resident %.1f MB, at its peak %.1f MB\n",
        what, f.open_ms, median(f.echoes), worst(f.echoes), median(f.filled), worst(f.filled), median(f.typed_echoes),
        worst(f.typed_echoes), f.typed_filled_ms, f.resident_mb, f.peak_mb);
}

void big_book(const std::string& quorvan, const TempFolder& folder, int size, int runs) {
    const std::string path = folder.path("big.sqlite");
    const Clock::time_point filling = Clock::now();
    fill_big(path, size);
    std::printf("a book of %d loads made in %.1f s\n", size, ms_since(filling) / 1000);
    ScriptTerminal script;
    quorvan::Console console(script);
    std::vector<double> first_opens;
    std::vector<double> opens;
    std::vector<double> keys;
    std::vector<double> none_found;
    for (int i = 0; i < runs; ++i) {
        quorvan::LoadBook book(quorvan::book_place(path.c_str(), nullptr, nullptr));
        quorvan::BookView view;
        first_opens.push_back(show_found(book, view, console));
        view.total = view.found;
        opens.push_back(show_found(book, view, console));
        for (char c : std::string("load 99")) {
            view.find += c;
            keys.push_back(show_found(book, view, console));
        }
        view.find = "zzz";
        none_found.push_back(show_found(book, view, console));
    }
    std::printf(
        "the screen opened on %d loads: first of a run median %.1f ms, worst %.1f ms (budget 500 ms); "
        "again median %.2f ms (budget 100 ms)\n",
        size, median(first_opens), worst(first_opens), median(opens));
    std::printf(
        "a key typed to find among them (\"load 99\"): median %.1f ms, worst %.1f ms (budget 50 ms); "
        "a text no load holds: median %.1f ms\n",
        median(keys), worst(keys), median(none_found));

    // The program itself on a pseudo-terminal, on a book of one load and on the big
    // book: its memory compared, the keys timed from the bytes sent to the screen.
    const std::string one = folder.path("one.sqlite");
    fill_big(one, 1);
    const ScreenFigures small = screen_on_pty(quorvan, one, 1);
    print_screen_figures("the program on a book of 1 load", small);
    std::vector<ScreenFigures> big;
    for (int i = 0; i < runs; ++i) big.push_back(screen_on_pty(quorvan, path, size));
    ScreenFigures all;
    std::vector<double> pty_opens;
    std::vector<double> peaks;
    std::vector<double> residents;
    std::vector<double> typed_filled;
    for (const ScreenFigures& f : big) {
        pty_opens.push_back(f.open_ms);
        peaks.push_back(f.peak_mb);
        residents.push_back(f.resident_mb);
        typed_filled.push_back(f.typed_filled_ms);
        all.echoes.insert(all.echoes.end(), f.echoes.begin(), f.echoes.end());
        all.filled.insert(all.filled.end(), f.filled.begin(), f.filled.end());
        all.typed_echoes.insert(all.typed_echoes.end(), f.typed_echoes.begin(), f.typed_echoes.end());
    }
    all.open_ms = median(pty_opens);
    all.peak_mb = median(peaks);
    all.resident_mb = median(residents);
    all.typed_filled_ms = median(typed_filled);
    print_screen_figures(
        ("the program on a book of " + std::to_string(size) + " loads (medians of " + std::to_string(runs) + " runs)")
            .c_str(),
        all);
    std::printf(
        "the program's memory on %d loads beyond one load's: resident %.1f MB, at its peak %.1f MB "
        "(budget 30 MB)\n",
        size, all.resident_mb - small.resident_mb, all.peak_mb - small.peak_mb);
    const Peak csv = peak_of("env QUORVAN_BOOK=" + path + " " + quorvan + " book --format csv >/dev/null 2>&1", folder);
    std::printf("quorvan book --format csv on %d loads: %.2f s, %.1f MB resident at its peak (budget 100 MB)\n", size,
                csv.ms / 1000, csv.mb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: book_bench QUORVAN [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 21;
    ::setenv("TZ", "UTC0", 1);
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    fill(path);
    {
        // An import of 100,000 loads into a book of its own, in write transactions of a
        // few thousand loads: another program's save waits for one of them at most.
        constexpr int imported = 100000;
        std::vector<BookLoad> loads;
        for (int n = 1; n <= imported; ++n) loads.push_back(numbered(n));
        const auto opening = quorvan::open_book_store(folder.path("import.sqlite"), true);
        const Clock::time_point start = Clock::now();
        if (!opening.store || opening.store->import_loads(loads)) return 1;
        std::printf("importing %d loads: %.2f s (a save beside it waits at most %d ms)\n", imported,
                    ms_since(start) / 1000, quorvan::book_busy_timeout_ms);
    }
    import_peaks(argv[1], folder, folder.path("import.sqlite"), 100000);
    quorvan::LoadBook book(quorvan::book_place(path.c_str(), nullptr, nullptr));
    if (!book.has_loads()) return 1;

    // Saving: a new load each time, into the open book of 10,000 and more.
    std::vector<double> saves;
    for (int i = 0; i < runs * 5; ++i) {
        BookLoad load = numbered(book_size + 1 + i);
        const Clock::time_point start = Clock::now();
        if (!book.save(load)) return 1;
        saves.push_back(ms_since(start));
    }
    std::printf("saving a load into %d: median %.3f ms, worst %.3f ms (budget %.0f ms)\n", book_size, median(saves),
                worst(saves), save_budget_ms);

    // The screen: opened on every load (read, found, the first page drawn), then each
    // key typed to find among them (found again, drawn again), as run_book_screen does.
    std::vector<double> opens;
    std::vector<double> finds;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        quorvan::BookView view;
        view.total = view.found = book.count_found("");
        view.rows = book.page({"", std::nullopt, quorvan::BookPageAsk::Towards::older, false, 18});
        ScriptTerminal script;
        quorvan::Console console(script);
        quorvan::draw_book_screen(console, view);
        const double open = ms_since(start);
        std::string find;
        for (char c : std::string("load 99")) {
            find += c;
            const Clock::time_point key = Clock::now();
            view.find = find;
            view.found = book.count_found(find);
            view.rows = book.page({find, std::nullopt, quorvan::BookPageAsk::Towards::older, false, 18});
            quorvan::draw_book_screen(console, view);
            finds.push_back(ms_since(key));
        }
        opens.push_back(open);
    }
    // The yardstick: one screen of the range card drawn.
    std::vector<double> cards;
    for (int i = 0; i < runs; ++i) {
        ScriptTerminal script;
        quorvan::Console console(script);
        const quorvan::LoadData load = quorvan::testing::example_load();
        const Clock::time_point start = Clock::now();
        quorvan::draw_range_card(console, load, quorvan::opening_view(load));
        cards.push_back(ms_since(start));
    }
    std::printf("opening the book's screen on %d loads: median %.3f ms, worst %.3f ms (budget %.0f ms)\n",
                book_size + runs * 5, median(opens), worst(opens), screen_budget_ms);
    std::printf("a key typed to find among them: median %.3f ms, worst %.3f ms (budget %.0f ms)\n", median(finds),
                worst(finds), screen_budget_ms);
    std::printf("yardstick, one range card screen drawn: median %.3f ms\n", median(cards));

    const double with_book = start_to_title(argv[1], path, runs);
    const double without = start_to_title(argv[1], "", runs);
    std::printf("start to the title, a book of %d beside it: %.2f ms; with no book: %.2f ms (ratio %.2f)\n", book_size,
                with_book, without, with_book / without);
    const int big = argc > 3 ? std::atoi(argv[3]) : 1000000;
    if (big > 0) big_book(argv[1], folder, big, std::min(runs, 5));
    return 0;
}
