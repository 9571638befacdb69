// The real terminal: the terminal's modes and the signals (tty.h), the keys read from
// standard input (key_reader.h) and the screen drawn on standard output (terminal_screen.h),
// glued into the console's Terminal, with the stop and continue of job control.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "console/terminal.h"

namespace quorvan {

struct PendingSignals;

// How the program wants its terminal.
struct TerminalOptions {
    bool monochrome = false;  // no colours, even where the terminal has them: light
                              // backgrounds in reverse video, bright colours in bold
    // How long the screen's writes wait for a terminal that takes nothing (a stalled
    // link, a stopped output) before the terminal counts as gone.
    std::chrono::milliseconds output_bound{10'000};
    // How long a wait goes on before row 25 says what it waits for.
    std::chrono::milliseconds long_wait{500};
};

// Whether the environment asks for a screen without colours: NO_COLOR (its value
// given here) set and not empty.
bool no_colour_asked(const char* no_color);

class HostTerminal final : public Terminal, public SignalWatch {
public:
    // Takes over standard input and output (terminals or not). Throws ProgramEnd with
    // status 2 for a terminal that cannot place the cursor (TERM=dumb).
    explicit HostTerminal(TerminalOptions options = {});
    // Restores the terminal to the modes and screen it had.
    ~HostTerminal() override;
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;

    // Terminal
    void present(const Screen& screen) override;
    // Ctrl+Z is not a key here: it stops the program as the shell's other programs stop.
    Key read_key(bool wait) override;
    void bell() override;
    bool key_waiting() override;
    void pause(std::chrono::microseconds time) override;
    SignalWatch* signal_watch() override { return this; }

    // SignalWatch
    int fd() const override;
    int* ending_flag() const override;
    void shut_on_ending(int socket) override;
    void take() override;
    short wait(int fd, short events, std::chrono::milliseconds timeout) override;
    bool escape_waiting() override;
    void waiting_for(std::string_view what) override;

private:
    void act_on(const PendingSignals& pending);
    void suspend();          // the terminal back to the shell, stopped, then taken again
    void resume();           // raw mode again and the whole screen redrawn
    void draw();             // the screen last given, with what a long wait waits for
    void flush();            // a screen held back while keys were waiting, drawn now
    void ring_held_bells();  // the bells held back while keys were waiting, sent now
    void check_output();     // the terminal lost: the end
    bool wait_for_room(int fd);

    struct State;
    std::unique_ptr<State> state_;  // modes, signals, keys and screen
};

// Runs `program` on the real terminal and returns the process's exit status: the one
// `program` returns, or the status of a ProgramEnd. Once the terminal is restored, the
// ProgramEnd's message goes to standard error and its "*Break*" to standard output;
// any other exception is reported the same way, with status 70.
int run_on_terminal(const std::function<int(Terminal&)>& program, TerminalOptions options = {});

}  // namespace quorvan
