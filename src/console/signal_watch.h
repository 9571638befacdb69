// What every wait of the program watches besides what it waits for: the signals that
// came in and the keyboard. A wait outside the console (the printer's deadline, another
// program's lock) waits through `wait()`, which reads the keys typed meanwhile into the
// keys typed ahead, acts on the signals, and ends early once an Escape is typed, so that
// the wait gives up; it can say on row 25 what it waits for. The real terminal provides
// the watch, and a program without one (a test) has none.
#pragma once

#include <chrono>
#include <string_view>

namespace quorvan {

class SignalWatch {
public:
    virtual ~SignalWatch() = default;
    // Readable once a signal has come in.
    virtual int fd() const = 0;
    // Non-zero from the moment a signal that ends the program came in, for library calls
    // that take a flag to give up on.
    virtual int* ending_flag() const = 0;
    // While `socket` is not -1, a signal that ends the program also shuts that socket
    // down the moment it comes in, so that a library call blocked on it (the spooler's
    // request) returns at once instead of at its next look at `ending_flag()`.
    virtual void shut_on_ending(int /*socket*/) {}
    // Acts on the signals that came in: a stop or a continue puts the terminal back or
    // takes it again and redraws the screen, a size change redraws it, and a signal that
    // ends the program throws ProgramEnd (console/terminal.h), as does the terminal gone.
    virtual void take() = 0;

    // Waits up to `timeout` for `fd` (-1: none) to have one of `events`, reading the
    // keyboard and acting on the signals meanwhile (as take()). The events that came;
    // 0 when the time ran out or an Escape is waiting (escape_waiting()).
    virtual short wait(int fd, short events, std::chrono::milliseconds timeout);
    // Reads the keyboard without waiting, and never throws (for a library's wait, which
    // cannot be unwound): whether an Escape typed is waiting to be taken, at which a
    // wait gives up. The Escape stays for the next key read.
    virtual bool escape_waiting() { return false; }
    // What a long wait waits for ("Waiting for another program printing to FILE"),
    // said on row 25 with the way out once the wait has lasted a moment; empty when the
    // wait is over, which gives row 25 back as it was.
    virtual void waiting_for(std::string_view /*what*/) {}
};

// The way out of a long wait, on the right of row 25 while it is said.
inline constexpr std::string_view long_wait_way_out = "Esc gives up";

}  // namespace quorvan
