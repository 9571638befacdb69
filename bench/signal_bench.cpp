// The time from SIGTERM to the program's exit while the printer takes nothing (a FIFO
// whose reader never reads, full, so that the print statement waits out its 5 s
// deadline), beside the same time while the program waits for a key at the title's
// question. Both on a pseudo-terminal of 80 x 25.
//
//   signal_bench QUORVAN [RUNS]
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_run.h"

namespace {

using bench::Clock;
using bench::median;
using bench::PtyProgram;

constexpr const char* question = bench::title_question;
using bench::to_the_printing;

// A FIFO held open by a reader that never reads, filled up.
struct StuckPrinter {
    std::string path;
    int reader = -1;
    explicit StuckPrinter(const std::string& where) : path(where) {
        ::unlink(path.c_str());
        if (::mkfifo(path.c_str(), 0600) != 0) std::exit(1);
        reader = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        const std::string block(4096, 'x');
        while (::write(reader, block.data(), block.size()) > 0) {}
    }
    ~StuckPrinter() {
        ::close(reader);
        ::unlink(path.c_str());
    }
};

// Milliseconds from SIGTERM to the end of the program, which has shown `waiting_for`.
double term_to_exit(PtyProgram& program) {
    const auto sent = Clock::now();
    program.signal(SIGTERM);
    const std::optional<int> status = program.wait_for_exit();
    const auto ended = Clock::now();
    if (status != 128 + SIGTERM) {
        std::fprintf(stderr, "the program did not end with status 143\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(ended - sent).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: signal_bench QUORVAN [RUNS]\n");
        return 2;
    }
    const std::string quorvan = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    const std::string fifo = "/tmp/quorvan-signal-bench-" + std::to_string(getpid());

    std::vector<double> stuck;
    std::vector<double> at_question;
    double worst = 0;
    for (int i = 0; i < runs; ++i) {
        {
            StuckPrinter printer(fifo);
            PtyProgram program(quorvan, bench::environment(printer.path));
            if (!program.wait_for_output(question)) return 1;
            program.send(to_the_printing);
            if (!program.wait_for_output("TURN ON PRINTER")) return 1;
            // Well into the deadline: the statement has been waiting for the printer.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double ms = term_to_exit(program);
            stuck.push_back(ms);
            worst = std::max(worst, ms);
        }
        PtyProgram program(quorvan, bench::environment());
        if (!program.wait_for_output(question)) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        at_question.push_back(term_to_exit(program));
    }
    std::printf(
        "SIGTERM to exit while the printer takes nothing (median of %d): %.2f ms (worst %.2f ms); "
        "at the title's question %.2f ms\n",
        runs, median(stuck), worst, median(at_question));
    return 0;
}
