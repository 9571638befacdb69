// The pause of the printer fault recovery in the real program on a pseudo-terminal of
// 80 x 25: the time from "PRINTER IS NOT READY" to the request that follows it, beside
// the second it is meant to last, and the CPU the program used meanwhile, beside none.
// The printer is /dev/full, which refuses every insert.
//
//   recovery_bench QUORVAN [RUNS]
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_run.h"

namespace {

using bench::Clock;
using bench::median;
using bench::PtyProgram;

constexpr const char* question = bench::title_question;
using bench::to_the_printing;
constexpr const char* notice = "PRINTER IS NOT READY";
constexpr const char* request = "PRESS ANY KEY WHEN PRINTER IS READY";

// The CPU time the process has used so far, in seconds (user and system).
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name in parentheses; utime and stime are the 12th and 13th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i >= 12) ticks += std::stol(field);
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: recovery_bench QUORVAN [RUNS]\n");
        return 2;
    }
    const std::string quorvan = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> pauses;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        PtyProgram program(quorvan, bench::environment("/dev/full"));
        if (!program.wait_for_output(question)) return 1;
        program.send(to_the_printing);
        if (!program.wait_for_output(notice)) return 1;
        const auto shown = Clock::now();
        const double cpu_before = cpu_seconds(program.pid());
        const std::size_t from = program.output().find(notice);
        if (!program.wait_for_output(request, from)) return 1;
        const double cpu_after = cpu_seconds(program.pid());
        pauses.push_back(std::chrono::duration<double>(Clock::now() - shown).count());
        cpu.push_back(cpu_after - cpu_before);
    }
    std::printf(
        "Fault recovery's pause (median of %d): %.3f s (meant: about 1 s), CPU meanwhile %.3f s (worst %.3f s)\n", runs,
        median(pauses), median(cpu), *std::max_element(cpu.begin(), cpu.end()));
    return 0;
}
