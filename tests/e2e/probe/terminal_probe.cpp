// Test-only program: shows a known screen through the real terminal and every key it
// reads (see probe_screen.h), so that the end-to-end tests can check glyphs, colours,
// keys, resizes, signals, waits and the restored terminal on their own.
// "q" ends with status 0, "c" ends as Ctrl+C at a line entry does ("*Break*"), "b" rings,
// "w" waits for the FIFO given with --wait-on to be readable (a device's wait, a minute
// at most, row 25 saying "The probe waits"), "p" pauses for a minute; each ends early on
// Escape and says how it ended on row 24.
// The environment may set the terminal's bounds, PROBE_OUTPUT_BOUND_MS and
// PROBE_LONG_WAIT_MS, and the FIFO that "w" waits on, PROBE_WAIT_ON.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "probe_screen.h"
#include "terminal/host_terminal.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds longest_wait = 60s;

// The key as the PC's keyboard buffer holds it: one character, or 0 and the scan code.
std::string pc_text(quorvan::Key key) {
    switch (key.kind()) {
    case quorvan::Key::Kind::character:
        return std::string(1, static_cast<char>(key.code()));
    case quorvan::Key::Kind::scan:
        return std::string{'\0', static_cast<char>(key.code())};
    case quorvan::Key::Kind::no_code:
    case quorvan::Key::Kind::none:
        break;
    }
    return {};
}

// The key as the PC's keyboard buffer holds it, in hex; "--" for a key without a PC code.
std::string hex(quorvan::Key key) {
    if (key == quorvan::keys::no_code) return "--";
    std::string text;
    for (unsigned char byte : pc_text(key)) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", byte);
        text += part;
    }
    return text;
}

// A device's wait on `fifo` as the printer's are: how it ended.
std::string device_wait(quorvan::Terminal& terminal, int fifo) {
    quorvan::SignalWatch* watch = terminal.signal_watch();
    watch->waiting_for("The probe waits");
    const short events = watch->wait(fifo, POLLIN, longest_wait);
    watch->waiting_for("");
    return (events & POLLIN) != 0 ? "WAIT READY" : "WAIT OVER";
}

int probe(quorvan::Terminal& terminal, int fifo) {
    std::string history;
    std::string said;  // how the last wait ended
    int count = 0;
    for (;;) {
        terminal.present(quorvan::probe::probe_screen(history, count, said));
        const quorvan::Key key = terminal.read_key(true);
        if (key == quorvan::char_key('q')) return 0;
        if (key == quorvan::char_key('c')) throw quorvan::ProgramEnd{0, "", true};
        if (key == quorvan::char_key('b')) terminal.bell();
        if (key == quorvan::char_key('w')) said = device_wait(terminal, fifo);
        if (key == quorvan::char_key('p')) {
            terminal.pause(longest_wait);
            said = "PAUSE OVER";
        }
        history += hex(key) + " ";
        ++count;
    }
}

// A bound in milliseconds from the environment, or `otherwise`.
std::chrono::milliseconds bound(const char* name, std::chrono::milliseconds otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::chrono::milliseconds(std::atol(value)) : otherwise;
}

}  // namespace

int main() {
    quorvan::TerminalOptions options;
    options.output_bound = bound("PROBE_OUTPUT_BOUND_MS", options.output_bound);
    options.long_wait = bound("PROBE_LONG_WAIT_MS", options.long_wait);
    const char* wait_on = std::getenv("PROBE_WAIT_ON");
    const int fifo = wait_on != nullptr ? ::open(wait_on, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    return quorvan::run_on_terminal([fifo](quorvan::Terminal& terminal) { return probe(terminal, fifo); }, options);
}
