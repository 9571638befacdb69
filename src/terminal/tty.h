// The process's hold on its terminal: the modes the terminal had and the raw mode the
// program reads its keys in; the signals, turned into bytes on a pipe that every wait
// watches; and the stop and continue of job control.
#pragma once

#include <termios.h>

#include <string>

namespace quorvan {

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

// The terminal's modes: standard input's when it is a terminal (the keys are read there,
// also with the screen and errors redirected), else standard output's or standard error's.
class TtyModes {
public:
    TtyModes();  // finds the terminal and notes its modes
    // Raw mode: every key as it is typed, no echo, no signals from the keyboard (Ctrl+C,
    // Ctrl+Z and Ctrl+\ come as keys), no flow control, no translation of Enter.
    void raw() const;
    // The modes the terminal had when the program started.
    void restore() const;

    int fd() const { return fd_; }
    const struct termios& saved() const { return saved_; }

private:
    int fd_ = -1;              // the terminal's descriptor, -1 when there is none
    struct termios saved_ {};  // its modes at the start
};

// ---------------------------------------------------------------------------
// Signals
// ---------------------------------------------------------------------------

// What came in since the pipe was last read.
struct PendingSignals {
    int ending = 0;        // the first signal that ends the program (INT, TERM, HUP, QUIT), or 0
    bool stop = false;     // a stop was asked for (TSTP)
    bool resumed = false;  // the process was continued (CONT), perhaps after a stop from outside
    bool resized = false;  // the terminal changed size (WINCH)
};

// The signal handlers and the pipe they write to. One at a time in a process: its
// handlers are the process's.
class SignalPipe {
public:
    SignalPipe();  // installs the handlers; throws ProgramEnd (70) when no pipe can be made
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable once a signal has come in.
    int fd() const;
    // Set from the moment a signal that ends the program comes in, for library calls that
    // take a flag to give up on.
    static int* ending_flag();
    // While `socket` is not -1, a signal that ends the program shuts it down at once.
    static void shut_on_ending(int socket);
    // Reads what came in and clears it.
    PendingSignals take() const;

    // For a fatal fault (SIGSEGV and the like): the bytes that leave the terminal usable
    // and the modes to put back, before the fault takes its course.
    void set_fatal_restore(const TtyModes& modes, const std::string& bytes) const;

    // Stops the process group as the keyboard's stop does (the shell takes the terminal);
    // returns once the process is continued. The caller has put the terminal back first.
    void stop_process() const;
};

}  // namespace quorvan
