// Benchmarks of the real terminal, each measured side by side with a minimal program that
// only starts the terminal library and paints one screen (minimal_paint), both run on a
// pseudo-terminal of 80 x 25 (TERM=xterm-256color, LC_ALL=C.UTF-8):
//   - the time from start to the painted title screen (the question shown), and how much
//     of it goes to loading the program and its shared libraries;
//   - the CPU used while both wait 10 s at the question (from /proc/<pid>/schedstat);
//   - the time from a key typed at the question to its echo.
//
//   terminal_bench QUORVAN MINIMAL [RUNS] [WAIT_SECONDS]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_run.h"

namespace {

using bench::Clock;
using bench::environment;
using bench::median;
using bench::PtyProgram;

constexpr const char* question = bench::title_question;

// Nanoseconds the process has run on a CPU.
long long cpu_ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------
// The measurements
// ---------------------------------------------------------------------------

// Start to the painted question, `runs` times for each program, taking turns.
void start_up(const std::string& quorvan, const std::string& minimal, int runs) {
    std::vector<double> times[2];
    const std::string paths[2] = {quorvan, minimal};
    for (int run = 0; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            const auto t0 = Clock::now();
            PtyProgram program(paths[which], environment());
            if (!program.wait_for_output(question)) {
                std::fprintf(stderr, "%s never painted its question\n", paths[which].c_str());
                std::exit(1);
            }
            times[which].push_back(ms_since(t0));
        }
    }
    const double q = median(times[0]);
    const double m = median(times[1]);
    std::printf("start to painted screen (median of %d): quorvan %.2f ms, minimal %.2f ms, ratio %.2f\n", runs, q, m,
                q / m);

    // How much of it is loading: with TERM=dumb the program ends before the terminal starts.
    std::vector<double> loading;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TERM", "dumb", 1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execl(quorvan.c_str(), quorvan.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        waitpid(pid, nullptr, 0);
        loading.push_back(ms_since(t0));
    }
    std::printf(
        "  of which loading quorvan and its libraries (TERM=dumb, ends before the terminal starts): "
        "%.2f ms\n",
        median(loading));
}

// Both programs wait at their question for `seconds`; the CPU each used meanwhile, and
// then the time from a key to its echo.
void waiting(const std::string& quorvan, const std::string& minimal, int seconds, int keys) {
    PtyProgram programs[2] = {PtyProgram(quorvan, environment()), PtyProgram(minimal, environment())};
    for (PtyProgram& p : programs) {
        if (!p.wait_for_output(question)) std::exit(1);
        p.read_until_quiet(std::chrono::milliseconds(50));
    }
    long long before[2] = {cpu_ns(programs[0].pid()), cpu_ns(programs[1].pid())};
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    double used_ms[2];
    for (int which = 0; which < 2; ++which)
        used_ms[which] = double(cpu_ns(programs[which].pid()) - before[which]) / 1e6;
    std::printf(
        "CPU while waiting %d s at the question: quorvan %.3f ms (%.4f%% of a core), minimal %.3f ms "
        "(%.4f%%), ratio to the wait %.6f\n",
        seconds, used_ms[0], 100.0 * used_ms[0] * 1e6 / wall_ns, used_ms[1], 100.0 * used_ms[1] * 1e6 / wall_ns,
        used_ms[0] * 1e6 / wall_ns);

    // A key and its echo: "n" then Backspace, over and over, so the line stays short.
    std::vector<double> echo[2];
    for (int which = 0; which < 2; ++which) {
        PtyProgram& p = programs[which];
        for (int k = 0; k < keys; ++k) {
            const char key = k % 2 == 0 ? 'n' : '\177';
            const std::size_t from = p.output().size();
            const auto sent = Clock::now();
            p.send(std::string_view(&key, 1));
            // The echo of "n" holds an n; that of Backspace any byte.
            if (!p.wait_for_output(k % 2 == 0 ? "n" : "", from + (k % 2 == 0 ? 0 : 1))) std::exit(1);
            echo[which].push_back(ms_since(sent));
            p.read_until_quiet(std::chrono::milliseconds(5));
        }
    }
    const double q = median(echo[0]);
    const double m = median(echo[1]);
    std::printf("key to echo (median of %d): quorvan %.3f ms, minimal %.3f ms, ratio %.2f\n", keys, q, m, q / m);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s QUORVAN MINIMAL [RUNS] [WAIT_SECONDS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 21;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 10;
    start_up(argv[1], argv[2], runs);
    waiting(argv[1], argv[2], seconds, 41);
    return 0;
}
