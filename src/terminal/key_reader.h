// The one input path: the keyboard's bytes read from standard input at every wait of the
// program (a key, the printer's pause and deadlines, another program's lock, the
// spooler), each read stamped with the time it came and decoded into a queue of keys
// typed ahead. A wait uses no CPU, ends when a signal comes in, and gives the rest of a
// key begun (an Escape, a sequence, a UTF-8 character) the escape delay to arrive.
#pragma once

#include <poll.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace quorvan {

class KeyReader {
public:
    using Clock = std::chrono::steady_clock;

    // The time now: the clock's own, or a test's.
    using Now = std::function<Clock::time_point()>;

    // Reads `fd`, a terminal when `is_terminal`, through `decoder`. Keys from anything
    // else (a pipe, a file) are decoded by their bytes alone, whenever they came. Reads
    // are stamped, and the escape delay counted, by `now`.
    KeyReader(int fd, bool is_terminal, KeyDecoder decoder, Now now = &Clock::now);

    // What a wait waits for besides the signal pipe, which ends every wait.
    struct Wait {
        bool key = false;                        // a key in the queue
        bool escape = false;                     // an Escape in the queue
        std::optional<Clock::time_point> until;  // the time; none: no limit
        pollfd* other = nullptr;                 // a descriptor's events (revents set), or none
    };
    enum class Woke {
        key,            // a key is queued (Wait::key)
        escape,         // an Escape is queued (Wait::escape)
        signal,         // the signal pipe became readable
        ready,          // Wait::other has an event
        time,           // Wait::until came
        end_of_input,   // a pipe or file of keys ran out, or standard input is closed
        terminal_gone,  // the terminal went away (hang-up, read error)
    };
    // Waits, reading the keyboard into the queue meanwhile. The end of the input ends
    // only a wait for a key, once the keys before it are taken; the terminal gone ends
    // every wait.
    Woke wait(int signal_fd, Wait what);

    // Reads what the keyboard sent, without waiting.
    void read_now();
    // The first key of the queue, taken out of it, or the empty key.
    Key take();
    bool has_key() const { return !keys_.empty(); }
    bool escape_queued() const;
    bool from_terminal() const { return is_terminal_; }

private:
    void drain();
    void take_input(short revents);
    std::optional<Woke> woken_already(const Wait& what);
    std::optional<Woke> poll_once(int signal_fd, const Wait& what);
    void decode(bool paused);
    std::optional<Clock::time_point> settle_time() const;

    int fd_;                          // where the keys come from
    bool is_terminal_;                // fd_ is a terminal: its end means it went away
    KeyDecoder decoder_;              // bytes into keys
    std::deque<Key> keys_;            // keys typed ahead, not yet taken
    Clock::time_point last_bytes_{};  // when the last bytes came, for the escape delay
    std::optional<Woke> ended_;       // how the input ended, once it has
    int empty_reads_ = 0;             // readable input that gave no byte, in a row
    Now now_;                         // the time now
};

}  // namespace quorvan
