// What the benchmarks share: the program started on a pseudo-terminal of 80 x 25 through
// the tests' own harness (TERM=xterm-256color, LC_ALL=C.UTF-8, QUORVAN_PRINTER=/dev/null
// unless given, no load book unless given), the keys every run types, and the median.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/example_load.h"
#include "support/pty_program.h"

namespace bench {

using quorvan::testing::PtyProgram;
using Clock = std::chrono::steady_clock;

// The title's question, which every run of the program waits for first.
inline constexpr const char* title_question = "Do you need instructions (Y/N) ? ";
// The example load, the insert's details and the key that starts the printing.
inline const std::string to_the_printing =
    "n\r" + quorvan::testing::example_road + quorvan::testing::example_insert + "x";

// The middle of a run of measurements: one slow run does not move it.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The environment of a run: `book` is the load book it keeps, none when empty.
inline std::vector<std::string> environment(const std::string& printer = "/dev/null", const std::string& book = "") {
    return {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "QUORVAN_PRINTER=" + printer, "QUORVAN_BOOK=" + book};
}

}  // namespace bench
