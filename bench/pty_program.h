// A program run on a pseudo-terminal of 80 x 25 (TERM=xterm-256color, LC_ALL=C.UTF-8,
// QUORVAN_PRINTER=/dev/null unless given), and reading what it writes: shared by the
// benchmarks.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// The title's question, which every run of the program waits for first.
inline constexpr const char* title_question = "Do you need instructions (Y/N) ? ";
// The example load, the insert's details and the key that starts the printing.
inline constexpr const char* to_the_printing =
    "n\r223 Rem\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r"
    "y\rNo. 210\rFederal\rH335\r26.7\rFMJ\rSierra\rx";

using Clock = std::chrono::steady_clock;

// The middle of a run of measurements: one slow run does not move it.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct PtyProgram {
    pid_t pid = -1;      // the program
    int master = -1;     // our end of its terminal
    std::string output;  // everything it wrote so far
};

// `book` is the load book it keeps, none when empty.
inline PtyProgram start(const std::string& path, const std::string& printer = "/dev/null",
                        const std::string& book = "") {
    PtyProgram program;
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    program.pid = forkpty(&program.master, nullptr, nullptr, &size);
    if (program.pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (program.pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("QUORVAN_PRINTER", printer.c_str(), 1);
        setenv("QUORVAN_BOOK", book.c_str(), 1);
        unsetenv("TMUX");  // the terminal is this pty, not a tmux pane around the run
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(program.master, F_SETFL, O_NONBLOCK);
    return program;
}

// Reads output until it holds `text` after `from`; false at the deadline.
inline bool read_until(PtyProgram& program, const std::string& text, std::size_t from,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    const auto deadline = Clock::now() + timeout;
    char buffer[65536];
    while (program.output.find(text, from) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fd = {program.master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(program.master, buffer, sizeof buffer);
        if (n <= 0) return false;
        program.output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Reads whatever output comes within `quiet` of silence.
inline void drain(PtyProgram& program, std::chrono::milliseconds quiet = std::chrono::milliseconds(50)) {
    char buffer[65536];
    for (;;) {
        pollfd fd = {program.master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) return;
        const ssize_t n = read(program.master, buffer, sizeof buffer);
        if (n <= 0) return;
        program.output.append(buffer, static_cast<std::size_t>(n));
    }
}

inline void stop(PtyProgram& program) {
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    close(program.master);
}

}  // namespace bench
