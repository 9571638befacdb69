// Benchmarks of the bench book, each beside its budget, on a load with 200 strings of 10
// shots and 20 groups in a book of 1,000 loads:
//   - its page opened (the load read with its strings and groups, drawn), within 20 ms;
//   - `quorvan book show ID --format json` as a process, within 10 ms beyond the bare
//     start (`quorvan --version`, the yardstick), with the record of the book's last
//     check in a cache folder as a user's home has one; and without it, the book checked
//     whole as after every change;
//   - a string of 10 shots added to the open book, within 5 ms.
//
//   bench_book_bench QUORVAN [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_run.h"
#include "book/book_store.h"
#include "book/load_book.h"
#include "book/load_page_screen.h"
#include "support/example_load.h"
#include "support/script_terminal.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::median;
using quorvan::BookLoad;
using quorvan::testing::ScriptTerminal;
using quorvan::testing::TempFolder;

constexpr int other_loads = 1000;
constexpr int strings_of_the_load = 200;
constexpr int shots_a_string = 10;
constexpr int groups_of_the_load = 20;
constexpr double page_budget_ms = 20;
constexpr double show_budget_ms = 10;
constexpr double add_budget_ms = 5;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

quorvan::BookString string_of(int n) {
    quorvan::BookString string;
    string.date = "2027-01-02";
    string.powder_temperature = 40 + n % 40;
    for (int i = 0; i < shots_a_string; ++i) string.velocities.push_back(2600 + (n * 7 + i * 13) % 97 + 0.5);
    return string;
}

// The book: other loads, and the load of the bench (its id returned).
std::int64_t fill(const std::string& path) {
    BookLoad load;
    auto store = quorvan::open_book_store(path, true).store;
    if (!store) {
        std::fprintf(stderr, "no book at %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<BookLoad> loads;
    for (int n = 1; n <= other_loads; ++n) {
        BookLoad other;
        other.id = n;
        other.saved_at = 1798013700 + n;
        other.answers = {
            "Load " + std::to_string(n), "55", ".224", std::to_string(1400 + n), "1.5", "200", "300", "8", ".25"};
        other.coefficient = 0.25f;
        other.figures = {2467.25f, 2136.5f, 1.6f, -7.2f};
        loads.push_back(other);
    }
    if (store->import_loads(loads)) std::exit(1);
    load = loads.front();
    load.recipe.powder = "Varget";
    load.recipe.charge = 24.5;
    if (store->save_load(load, 1798020000)) std::exit(1);
    quorvan::BenchOutcome outcome;
    for (int n = 0; n < strings_of_the_load; ++n) {
        quorvan::BookString string = string_of(n);
        if (store->add_string(load.id, string, outcome)) std::exit(1);
    }
    for (int n = 0; n < groups_of_the_load; ++n) {
        quorvan::BookGroup group{0, "2027-01-02", 100, 5, 0.5 + n * 0.05};
        if (store->add_group(load.id, group, outcome)) std::exit(1);
    }
    return load.id;
}

// One run of the program with `args`, its output to /dev/null: the milliseconds to its end.
// With `cache`, the program keeps the record of its checks there; without, it has no home
// to keep one in.
double process_ms(const std::vector<std::string>& args, const std::string& book, const std::string& cache = "") {
    std::vector<std::string> environment = {"QUORVAN_BOOK=" + book, "LC_ALL=C.UTF-8", "HOME="};
    if (!cache.empty()) environment.push_back("XDG_CACHE_HOME=" + cache);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) std::exit(1);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = ms_since(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", args[1].c_str(), status);
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_book_bench QUORVAN [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 21;
    ::setenv("TZ", "UTC0", 1);
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    const Clock::time_point filling = Clock::now();
    const std::int64_t id = fill(path);
    std::printf("A load of %d strings of %d shots and %d groups in a book of %d loads (made in %.1f s)\n",
                strings_of_the_load, shots_a_string, groups_of_the_load, other_loads, ms_since(filling) / 1000);

    quorvan::LoadBook book(quorvan::book_place(path.c_str(), nullptr, nullptr));
    book.has_loads();  // the book opened and checked once, as the list has done before
    std::vector<double> page;
    for (int run = 0; run < runs; ++run) {
        ScriptTerminal script;
        script.keep_waits = false;
        quorvan::Console console(script);
        script.press(quorvan::keys::escape);
        const Clock::time_point start = Clock::now();
        if (!quorvan::run_load_page(console, book, id)) return 1;
        page.push_back(ms_since(start));
    }
    std::printf("  the load's page opened (read and drawn):  %8.3f ms (worst %.3f)   budget %.0f ms\n", median(page),
                worst(page), page_budget_ms);

    std::vector<double> bare;
    std::vector<double> show;
    std::vector<double> checked;
    const std::string shown = std::to_string(id);
    const std::vector<std::string> show_args = {program, "book", "show", shown, "--format", "json"};
    const std::string cache = folder.path("cache");
    // The record is made of a book left unchanged two seconds or more: then one run records it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    process_ms(show_args, path, cache);
    for (int run = 0; run < runs; ++run) {
        bare.push_back(process_ms({program, "--version"}, path));
        show.push_back(process_ms(show_args, path, cache));
        checked.push_back(process_ms(show_args, path));
    }
    std::printf("  quorvan book show ID --format json:       %8.3f ms (worst %.3f)\n", median(show), worst(show));
    std::printf("  the same, the book checked whole:         %8.3f ms (worst %.3f)\n", median(checked), worst(checked));
    std::printf("  quorvan --version (the bare start):       %8.3f ms (worst %.3f)\n", median(bare), worst(bare));
    std::printf("  show beyond the bare start:               %8.3f ms   budget %.0f ms\n", median(show) - median(bare),
                show_budget_ms);
    std::printf("  the same, checked whole:                  %8.3f ms\n", median(checked) - median(bare));

    std::vector<double> add;
    for (int run = 0; run < runs * 5; ++run) {
        quorvan::BookString string = string_of(run);
        const Clock::time_point start = Clock::now();
        if (!book.add_string(id, string)) return 1;
        add.push_back(ms_since(start));
    }
    std::printf("  a string of %d shots added:               %8.3f ms (worst %.3f)   budget %.0f ms\n", shots_a_string,
                median(add), worst(add), add_budget_ms);
    return 0;
}
