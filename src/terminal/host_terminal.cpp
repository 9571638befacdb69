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
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "console/status_line.h"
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

using KeyRead = KeyReader::Woke;

// Whether the kernel would drop a stop of the process group: it does for an orphaned
// group, one that no shell of the session is waiting on (a program started directly as
// a tmux pane's or `ssh -t`'s command). The group is not orphaned while the nearest
// ancestor outside it is in the same session.
bool stop_is_dropped() {
    const pid_t group = getpgrp();
    const pid_t session = getsid(0);
    pid_t pid = getpid();
    for (int depth = 0; depth < 64; ++depth) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return true;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent <= 0) return true;
        const pid_t parent_group = getpgid(parent);
        if (parent_group < 0) return true;
        if (parent_group != group) return getsid(parent) != session;
        pid = parent;
    }
    return true;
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
    Screen shown;                          // the screen last given to present()
    bool held = false;                     // `shown` waits to be drawn (keys were waiting)
    int bells_held = 0;                    // bells rung while keys were waiting, not yet sent
    PendingSignals deferred;               // signals that came while a write waited
    std::string waiting_for;               // what a long wait waits for, or empty
    KeyReader::Clock::time_point waiting_since{};
    bool waiting_shown = false;  // row 25 says it
    TerminalOptions options;     // the bounds of the waits
};

bool no_colour_asked(const char* no_color) { return no_color != nullptr && no_color[0] != '\0'; }

HostTerminal::HostTerminal(TerminalOptions options) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");  // numbers are the program's own business
    const bool utf8 = codeset_is_utf8();
    const std::string name = terminal_name();

    state_ = std::make_unique<State>();
    State& s = *state_;
    s.options = options;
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
        s.screen->set_waits({[this](int fd) { return wait_for_room(fd); },
                             [this] {
                                 const PendingSignals pending = state_->signals.take();
                                 if (pending.ending != 0) throw ProgramEnd{128 + pending.ending, "", false};
                                 state_->deferred.stop |= pending.stop;
                                 state_->deferred.resumed |= pending.resumed;
                                 state_->deferred.resized |= pending.resized;
                             }});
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
// The screen
// ---------------------------------------------------------------------------

// Keys typed ahead on the terminal (a paste) are taken in bulk: while one waits, the
// screen is held back, and drawn once at the next wait; only the last of the screens
// between goes out. Keys piped in show each screen, for whoever reads them.
void HostTerminal::present(const Screen& screen) {
    State& s = *state_;
    s.shown = screen;
    s.held = s.reader->from_terminal() && s.reader->has_key();
    if (!s.held) draw();
}

// The keyboard read first, without waiting: a key typed while the program worked (a
// long read of the book) counts. A signal that ends the program counts as well, so
// that work which stops for a key stops for it and the next wait acts on it.
bool HostTerminal::key_waiting() {
    State& s = *state_;
    s.reader->read_now();
    return s.reader->has_key() || *ending_flag() != 0;
}

void HostTerminal::draw() {
    State& s = *state_;
    ring_held_bells();
    s.held = false;
    if (!s.waiting_shown) {
        s.screen->present(s.shown);
    } else {
        Screen with_wait = s.shown;
        StatusLine line;
        line.clear(with_wait.at(status_row, 1));
        line.set_message(s.waiting_for);
        line.set_keys(long_wait_way_out);
        line.draw(with_wait);
        s.screen->present(with_wait);
    }
    check_output();
}

void HostTerminal::flush() {
    State& s = *state_;
    if (!s.waiting_for.empty() && !s.waiting_shown &&
        KeyReader::Clock::now() >= s.waiting_since + s.options.long_wait) {
        s.waiting_shown = true;
        s.held = true;
    }
    ring_held_bells();
    if (s.held) draw();
}

void HostTerminal::check_output() {
    if (state_->screen->lost()) throw terminal_gone();
}

// A bell rung while keys wait is held like the screen, and the bells of a burst go out
// together: a paste of keys the screen refuses is one write, not one a key.
void HostTerminal::bell() {
    State& s = *state_;
    ++s.bells_held;
    if (!(s.reader->from_terminal() && s.reader->has_key())) ring_held_bells();
}

void HostTerminal::ring_held_bells() {
    State& s = *state_;
    if (s.bells_held == 0) return;
    const int bells = std::exchange(s.bells_held, 0);
    s.screen->bell(bells);
    check_output();
}

// A write waits for the terminal to take bytes again, reading the keys meanwhile; a
// signal that ends the program ends it, others are acted on once the screen is out.
bool HostTerminal::wait_for_room(int fd) {
    State& s = *state_;
    const auto until = KeyReader::Clock::now() + s.options.output_bound;
    for (;;) {
        pollfd room{fd, POLLOUT, 0};
        switch (s.reader->wait(s.signals.fd(), {false, false, until, &room})) {
        case KeyRead::signal: {
            const PendingSignals pending = s.signals.take();
            if (pending.ending != 0) throw ProgramEnd{128 + pending.ending, "", false};
            s.deferred.stop |= pending.stop;
            s.deferred.resumed |= pending.resumed;
            s.deferred.resized |= pending.resized;
            continue;
        }
        case KeyRead::ready:
            return (room.revents & POLLOUT) != 0;
        case KeyRead::terminal_gone:
        case KeyRead::time:
            return false;
        default:
            continue;
        }
    }
}

// ---------------------------------------------------------------------------
// Keys and waits
// ---------------------------------------------------------------------------

Key HostTerminal::read_key(bool wait) {
    State& s = *state_;
    for (;;) {
        take();
        if (const Key key = s.reader->take(); !key.empty()) {
            if (key == char_key(key_code::ctrl_z) && s.job_control && !stop_is_dropped()) {
                suspend();
                continue;
            }
            return key;
        }
        if (!wait) {
            s.reader->read_now();
            if (!s.reader->has_key()) return Key{};
            continue;
        }
        flush();
        switch (s.reader->wait(s.signals.fd(), {true, false, std::nullopt, nullptr})) {
        case KeyRead::end_of_input:
            throw end_of_input();
        case KeyRead::terminal_gone:
            throw terminal_gone();
        default:
            continue;  // a key or a signal: taken at the top
        }
    }
}

// The pause reads the keys typed meanwhile, and an Escape among them ends it at once.
void HostTerminal::pause(std::chrono::microseconds time) {
    State& s = *state_;
    const auto until = KeyReader::Clock::now() + time;
    for (;;) {
        take();
        flush();
        switch (s.reader->wait(s.signals.fd(), {false, true, until, nullptr})) {
        case KeyRead::terminal_gone:
            throw terminal_gone();
        case KeyRead::signal:
            continue;
        default:
            return;  // the time, or an Escape
        }
    }
}

short HostTerminal::wait(int fd, short events, std::chrono::milliseconds timeout) {
    State& s = *state_;
    const auto end = KeyReader::Clock::now() + timeout;
    for (;;) {
        take();
        flush();
        auto until = end;
        if (!s.waiting_for.empty() && !s.waiting_shown) until = std::min(until, s.waiting_since + s.options.long_wait);
        pollfd watched{fd, events, 0};
        switch (s.reader->wait(s.signals.fd(), {false, true, until, fd >= 0 ? &watched : nullptr})) {
        case KeyRead::terminal_gone:
            throw terminal_gone();
        case KeyRead::ready:
            return watched.revents;
        case KeyRead::escape:
            return 0;
        case KeyRead::time:
            if (KeyReader::Clock::now() >= end) return 0;
            continue;  // row 25 says what the wait is for
        default:
            continue;
        }
    }
}

bool HostTerminal::escape_waiting() {
    State& s = *state_;
    s.reader->read_now();
    try {
        flush();
    } catch (const ProgramEnd&) {
        // the terminal lost: said by the next take()
    }
    return s.reader->escape_queued();
}

void HostTerminal::waiting_for(std::string_view what) {
    State& s = *state_;
    if (what == s.waiting_for) return;
    const bool was_shown = s.waiting_shown;
    s.waiting_for = what;
    s.waiting_since = KeyReader::Clock::now();
    s.waiting_shown = false;
    if (was_shown) {
        try {
            draw();  // row 25 given back
        } catch (const ProgramEnd&) {
            // the terminal lost: said by the next take()
        }
    }
}

// ---------------------------------------------------------------------------
// Signals, stop and continue
// ---------------------------------------------------------------------------

int HostTerminal::fd() const { return state_->signals.fd(); }

int* HostTerminal::ending_flag() const { return SignalPipe::ending_flag(); }

void HostTerminal::shut_on_ending(int socket) { SignalPipe::shut_on_ending(socket); }

void HostTerminal::take() {
    State& s = *state_;
    check_output();
    PendingSignals pending = s.signals.take();
    pending.stop |= std::exchange(s.deferred.stop, false);
    pending.resumed |= std::exchange(s.deferred.resumed, false);
    pending.resized |= std::exchange(s.deferred.resized, false);
    act_on(pending);
}

void HostTerminal::act_on(const PendingSignals& pending) {
    if (pending.ending != 0) throw ProgramEnd{128 + pending.ending, "", false};
    if (pending.stop && !stop_is_dropped()) {
        suspend();
    } else if (pending.resumed) {
        resume();  // stopped from outside: the shell may have put its own modes back
    } else if (pending.resized) {
        state_->screen->size_changed();
        check_output();
    }
}

// Raw mode goes only for a stop that stops: where the kernel drops it, the program goes on
// as it was.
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
    // comes while the screen is drawn again is acted on after it. Raw mode comes back
    // before the screen is drawn, so that no key typed meanwhile stops the output. The
    // size is read afresh.
    const PendingSignals pending = s.signals.take();
    if (pending.ending != 0) throw ProgramEnd{128 + pending.ending, "", false};
    s.modes.raw();
    s.screen->resume();
    check_output();
    if (pending.stop && !stop_is_dropped()) suspend();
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
