// Reads the keyboard's bytes from standard input and hands out keys: a wait that uses no
// CPU, that also ends when a signal comes in, and that gives the rest of a key begun (an
// Escape, a sequence, a UTF-8 character) the escape delay to arrive.
#pragma once

#include <chrono>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace quorvan {

struct KeyRead {
    enum class Result {
        key,            // `key` came
        none,           // no key waiting (a read that does not wait)
        signal,         // the signal pipe became readable first
        end_of_input,   // a pipe or file of keys ran out, or standard input is closed
        terminal_gone,  // the terminal went away (hang-up, read error)
    };
    Result result = Result::none;
    Key key;  // for Result::key
};

class KeyReader {
public:
    // Reads `fd`, a terminal when `is_terminal`, through `decoder`.
    KeyReader(int fd, bool is_terminal, KeyDecoder decoder);

    // The next key. With `wait` false, returns none at once when no key is complete; with
    // `wait` true, blocks until a key is complete, `signal_fd` is readable or the input ends.
    KeyRead read(bool wait, int signal_fd);

private:
    using Clock = std::chrono::steady_clock;

    int fd_;                          // where the keys come from
    bool is_terminal_;                // fd_ is a terminal: its end means it went away
    KeyDecoder decoder_;              // bytes into keys
    Clock::time_point last_bytes_{};  // when the last bytes came, for the escape delay
    int empty_reads_ = 0;             // readable input that gave no byte, in a row
};

}  // namespace quorvan
