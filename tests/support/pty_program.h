// The real program on a pseudo-terminal of the test's own: keys written to it as bytes,
// at moments the test chooses (after the program has read what came before), what it
// writes read back through a terminal emulator, and its end and status.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/emulated_terminal.h"

namespace quorvan::testing {

using namespace std::chrono_literals;

class PtyProgram {
public:
    // Starts `program` with `environment` ("NAME=value") added, on an 80 x 25 terminal.
    // The program leads a session of its own, so its process group is orphaned.
    PtyProgram(const std::string& program, const std::vector<std::string>& environment);
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Types `bytes` in one write.
    void type(std::string_view bytes);
    // Waits until the program has read everything typed (it read again since, and nothing
    // waits in its terminal's input); false at the deadline.
    bool wait_read(std::chrono::milliseconds timeout = 10s);
    // Reads what the program wrote until the emulated screen holds `text`.
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 10s);
    // Reads what the program wrote meanwhile, without waiting.
    void read_output();
    // Stops or starts the terminal's output, as Ctrl+S and Ctrl+Q do.
    void stop_output(bool stop);
    // Waits for the program's end: its exit status (128 + signal for a signal), or
    // nothing at the deadline.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = 10s);

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    const EmulatedTerminal& screen() const { return screen_; }
    // The screen as text, one row a line.
    std::string screen_text() const;

private:
    pid_t pid_ = -1;
    int master_ = -1;  // the test's end
    int slave_ = -1;   // the program's end, held open for its input queue and its flow
    std::string output_;
    EmulatedTerminal screen_{25, 80, true};
    std::optional<int> status_;
    long long read_before_ = 0;  // the bytes the program had read when the last keys were typed
};

}  // namespace quorvan::testing
