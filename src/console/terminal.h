// The one seam between the console and the outside: show the screen, deliver keys.
#pragma once

#include <chrono>
#include <string>

#include "console/keys.h"
#include "console/screen.h"
#include "console/signal_watch.h"

namespace quorvan {

// Ends the program at once, unwinding to main so that every destructor runs and
// the terminal is restored: Ctrl+C at a line entry, the end of input, a signal.
struct ProgramEnd {
    int status = 0;           // the process's exit status
    std::string message;      // for standard error once the terminal is restored; may be empty
    bool show_break = false;  // print "*Break*" on the restored terminal too
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Makes the user's terminal show `screen` (cells and cursor).
    virtual void present(const Screen& screen) = 0;
    // The next key from the queue. With wait false, returns the empty key at once when
    // none is waiting; with wait true, blocks (without using the CPU) until one comes.
    // Throws ProgramEnd at the end of input or on a terminating signal.
    virtual Key read_key(bool wait) = 0;
    // Sounds the bell.
    virtual void bell() = 0;
    // Lets `time` pass without reading keys (those typed meanwhile stay queued). The real
    // terminal acts on the signals that come meanwhile and may throw ProgramEnd.
    virtual void pause(std::chrono::microseconds time);
    // Whether a key has come and waits to be read (or a signal that ends the program), so
    // that a screen can take the keys of a burst (a paste) before it draws, or give up
    // work for a key typed meanwhile; a terminal of tests says no and sees every draw.
    virtual bool key_waiting() { return false; }
    // The signals and the keyboard, for waits elsewhere in the program; none for a terminal of tests.
    virtual SignalWatch* signal_watch() { return nullptr; }
};

}  // namespace quorvan
