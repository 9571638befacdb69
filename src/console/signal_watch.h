// What every wait of the program watches besides what it waits for: the signals that
// came in. A wait outside the console (the printer's deadline, the spooler's connection)
// polls `fd()` beside its own descriptor and calls `take()` when it is readable; the
// real terminal provides the watch, and a program without one (a test) has none.
#pragma once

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
    // ends the program throws ProgramEnd (console/terminal.h).
    virtual void take() = 0;
};

}  // namespace quorvan
