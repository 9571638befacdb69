// The real program on a pseudo-terminal of its own, for the tests and the benchmarks
// alike: keys written to it as bytes, at moments the caller chooses (after the program has
// read what came before), what it writes kept as bytes and read back through a terminal
// emulator, its terminal resized or its output stopped, and its end and status.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "support/emulated_terminal.h"

namespace quorvan::testing {

using namespace std::chrono_literals;

class PtyProgram {
public:
    // Starts `program` with `environment` ("NAME=value") added, on an 80 x 25 terminal
    // whose emulator reads UTF-8 when `utf8`. The program leads a session of its own, so
    // its process group is orphaned.
    PtyProgram(const std::string& program, const std::vector<std::string>& environment, bool utf8 = true);
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // The program runs: its terminal and its process were made.
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Types `bytes`, and notes what the program had read before, for `wait_read`.
    void type(std::string_view bytes);
    // Writes `bytes` and nothing more (but for reading what the program writes while its
    // input is full): the benchmarks time from just before it.
    void send(std::string_view bytes);
    // Waits until the program has read everything typed (it read again since, and nothing
    // waits in its terminal's input); false at the deadline.
    bool wait_read(std::chrono::milliseconds timeout = 10s);
    // Reads what the program writes until the emulated screen holds `text` (rows joined
    // by line ends); false at the deadline or once the program ended without it.
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 10s);
    // The same until `holds` is true of the emulated screen.
    bool wait_for_screen(const std::function<bool(const EmulatedTerminal&)>& holds,
                         std::chrono::milliseconds timeout = 10s);
    // Reads until the bytes written from `from` on hold `text`; false as above.
    bool wait_for_output(std::string_view text, std::size_t from = 0, std::chrono::milliseconds timeout = 10s);
    // Reads what the program wrote meanwhile, without waiting.
    void read_output();
    // Reads until `quiet` passes without output. Only the benchmarks settle so: a test
    // waits for what it expects.
    void read_until_quiet(std::chrono::milliseconds quiet);
    // Resizes the terminal (the program gets SIGWINCH) and the emulator with it, after
    // what the program wrote before.
    void resize(int rows, int cols);
    // Stops or starts the terminal's output, as Ctrl+S and Ctrl+Q do.
    void stop_output(bool stop);
    // Sends `signal` to the program.
    void signal(int signal);
    // Waits for the program's end: its exit status (128 + signal for a signal), or
    // nothing at the deadline.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = 10s);

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    // The emulated screen, with everything read so far.
    const EmulatedTerminal& screen() const;
    // The screen as text, one row a line.
    std::string screen_text() const;

private:
    // Reads what comes within `timeout`; false once the program ended and nothing more came.
    bool read_within(std::chrono::milliseconds timeout);
    bool ended();

    pid_t pid_ = -1;
    int pidfd_ = -1;   // readable once the program ended; none on a kernel before 5.3
    int master_ = -1;  // our end
    int slave_ = -1;   // the program's end, held open for its input queue and its flow
    std::string output_;
    bool utf8_;
    mutable std::unique_ptr<EmulatedTerminal> screen_;  // made when first asked for: the benchmarks never do
    mutable std::size_t fed_ = 0;                       // the bytes of `output_` the emulator has seen
    std::optional<int> status_;
    long long read_before_ = 0;  // the bytes the program had read when the last keys were typed
};

}  // namespace quorvan::testing
