#include "terminal/host_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "terminal/key_reader.h"
#include "terminal/terminal_description.h"
#include "terminal/terminal_screen.h"
#include "terminal/tty.h"

namespace quorvan {

namespace {

bool codeset_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The description to use: TERM's, or a generic ANSI one when TERM is unset, empty or
// unknown here. Throws ProgramEnd (2) for one that cannot place the cursor.
std::string terminal_name() {
    const char* term = std::getenv("TERM");
    std::string name = term != nullptr ? term : "";
    TerminalDescription description =
        name.empty() ? TerminalDescription::unknown : check_terminal_description(name.c_str());
    if (description == TerminalDescription::unknown) {
        name = "ansi";
        description = check_terminal_description(name.c_str());
    }
    if (description == TerminalDescription::unknown) {
        throw ProgramEnd{2, "quorvan: no terminal description, not even for ansi", false};
    }
    if (description == TerminalDescription::cannot_place_cursor) {
        throw ProgramEnd{2, "quorvan: the terminal (TERM=" + name + ") cannot place the cursor", false};
    }
    return name;
}

// The end of the keys: the pipe or file drained. A terminal that went away ends as its
// hang-up does, quietly: there is no one left to read a message.
ProgramEnd end_of_input() { return ProgramEnd{1, "quorvan: end of input", false}; }
ProgramEnd terminal_gone() { return ProgramEnd{128 + SIGHUP, "", false}; }

// Whether the program runs in a tmux pane. tmux repeats no character beyond ASCII, whatever
// description its panes are given: TERM=xterm-256color, which many set for tmux, names a
// terminal that does.
bool inside_tmux() {
    const char* tmux = std::getenv("TMUX");
    return tmux != nullptr && tmux[0] != '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
// The parts, in the order they are taken and given back
// ---------------------------------------------------------------------------

struct HostTerminal::State {
    TtyModes modes;                        // the modes the terminal had
    SignalPipe signals;                    // the handlers and their pipe
    std::optional<TerminalScreen> screen;  // the output, started in raw mode
    std::optional<KeyReader> reader;       // the keys, with the description's sequences
    bool job_control = false;              // a stop can hand the terminal to a shell
};

bool no_colour_asked(const char* no_color) { return no_color != nullptr && no_color[0] != '\0'; }

HostTerminal::HostTerminal(TerminalOptions options) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");  // numbers are the program's own business
    const bool utf8 = codeset_is_utf8();
    const std::string name = terminal_name();

    state_ = std::make_unique<State>();
    State& s = *state_;
    try {
        s.modes.raw();
        const char* term = std::getenv("TERM");
        // The description stands in for the terminal's own where TERM is not used, and in
        // tmux, whose panes may be given any terminal's description.
        const bool stand_in = term == nullptr || name != term || inside_tmux();
        s.screen.emplace(name, utf8, options.monochrome, stand_in);
        s.signals.set_fatal_restore(s.modes, s.screen->restore_bytes());
        const std::vector<DescribedKey> described =
            described_keys([&](const char* capability) { return s.screen->capability(capability); });
        s.reader.emplace(STDIN_FILENO, isatty(STDIN_FILENO) != 0, KeyDecoder(utf8, described));
    } catch (...) {
        s.screen.reset();
        s.modes.restore();
        throw;
    }
    // Job control: the keys come from the terminal that the process group may stop on.
    s.job_control = isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

HostTerminal::~HostTerminal() {
    state_->screen.reset();
    state_->modes.restore();
}

// ---------------------------------------------------------------------------
// The Terminal operations
// ---------------------------------------------------------------------------

void HostTerminal::present(const Screen& screen) { state_->screen->present(screen); }

void HostTerminal::bell() { state_->screen->bell(); }

Key HostTerminal::read_key(bool wait) {
    State& s = *state_;
    for (;;) {
        take();
        const KeyRead read = s.reader->read(wait, s.signals.fd());
        switch (read.result) {
        case KeyRead::Result::key:
            if (read.key == char_key(key_code::ctrl_z) && s.job_control) {
                suspend();
                continue;
            }
            return read.key;
        case KeyRead::Result::none:
            return Key{};
        case KeyRead::Result::signal:
            continue;  // taken at the top
        case KeyRead::Result::end_of_input:
            throw end_of_input();
        case KeyRead::Result::terminal_gone:
            throw terminal_gone();
        }
    }
}

void HostTerminal::pause(std::chrono::microseconds time) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + time;
    for (;;) {
        take();
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        struct timespec wait {
            static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)
        };
        pollfd watch{state_->signals.fd(), POLLIN, 0};
        if (ppoll(&watch, 1, &wait, nullptr) == 0) return;
    }
}

// ---------------------------------------------------------------------------
// Signals, stop and continue
// ---------------------------------------------------------------------------

int HostTerminal::fd() const { return state_->signals.fd(); }

int* HostTerminal::ending_flag() const { return SignalPipe::ending_flag(); }

void HostTerminal::shut_on_ending(int socket) { SignalPipe::shut_on_ending(socket); }

void HostTerminal::take() {
    const PendingSignals pending = state_->signals.take();
    if (pending.ending != 0) throw ProgramEnd{128 + pending.ending, "", false};
    if (pending.stop) {
        suspend();
    } else if (pending.resumed) {
        resume();  // stopped from outside: the shell may have put its own modes back
    } else if (pending.resized) {
        state_->screen->size_changed();
    }
}

void HostTerminal::suspend() {
    State& s = *state_;
    s.screen->suspend();
    s.modes.restore();
    s.signals.stop_process();
    resume();
}

void HostTerminal::resume() {
    State& s = *state_;
    // The continue itself is in the pipe: taken first, so that a size change or a stop that
    // comes while the screen is drawn again is acted on after it. The size is read afresh.
    const PendingSignals pending = s.signals.take();
    if (pending.ending != 0) throw ProgramEnd{128 + pending.ending, "", false};
    s.screen->resume();
    s.modes.raw();
    if (pending.stop) suspend();
}

// ---------------------------------------------------------------------------
// Running a program on the terminal
// ---------------------------------------------------------------------------

int run_on_terminal(const std::function<int(Terminal&)>& program, TerminalOptions options) {
    ProgramEnd end{0, "", false};
    try {
        HostTerminal terminal(options);
        try {
            end.status = program(terminal);
        } catch (const ProgramEnd& e) {
            end = e;
        }
    } catch (const ProgramEnd& e) {
        end = e;
    } catch (const std::exception& e) {
        end = {70, std::string("quorvan: ") + e.what(), false};
    } catch (...) {
        end = {70, "quorvan: unexpected failure", false};
    }
    if (end.show_break) {
        std::fputs("*Break*\n", stdout);
        std::fflush(stdout);
    }
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
    return end.status;
}

}  // namespace quorvan
