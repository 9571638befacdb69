// Turns the bytes the terminal sends into the program's keys: UTF-8 or single-byte
// characters, escape sequences (CSI and SS3, with their parameters, in 7 or 8 bits),
// the terminal's string replies (OSC, DCS, APC, PM, SOS) and Escape followed by a key
// that came with it (Alt). Pure: the reader feeds it what it reads, each read with the
// time it came, and tells it when the input paused; tests feed it tables.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "terminal/key_sequences.h"

namespace quorvan {

// How long the reader waits for the rest of a key begun (Escape and what follows it,
// a sequence, a UTF-8 character) before it takes what came as it stands.
inline constexpr std::chrono::milliseconds escape_delay{50};

// The PC's key for Alt with the key that types `byte`: Alt+letter (either case),
// Alt+digit, Alt+- and Alt+=; a key without a code for any other.
Key alt_key(std::uint8_t byte);

class KeyDecoder {
public:
    // `utf8`: the keyboard sends UTF-8; otherwise each byte is one code.
    // `described`: the sequences of the terminal description; the fallback table wins
    // where both give a sequence.
    explicit KeyDecoder(bool utf8, const std::vector<DescribedKey>& described = {});

    // When bytes came. Bytes pushed with the same time came together, in one burst, as
    // a terminal sends the bytes of one key; the default time makes every push one
    // burst, as for keys piped in, whose bytes alone say what they are.
    using Stamp = std::chrono::steady_clock::time_point;

    // Adds bytes as they were read, and when.
    void push(std::string_view bytes, Stamp came = {});
    // The next key the bytes make, or the empty key when they make none yet. Bytes that
    // are no key (a broken UTF-8 character) are dropped.
    Key next();
    // Some bytes wait that more input could still make into another key.
    bool waiting() const { return read_ < buffer_.size(); }
    // The input paused for the escape delay: the next key from what waits, taken as it
    // stands (Escape alone is Escape; a sequence cut short is one key without a code).
    Key settle();

private:
    // What the bytes at the front make.
    struct Scan {
        enum class Result { key, incomplete, dropped, too_long } result;
        std::size_t length;  // bytes taken
        Key key;             // for a key
    };
    Scan scan(std::size_t at, bool paused) const;
    Scan scan_character(std::size_t at, bool paused) const;
    Scan scan_sequence(std::size_t at, bool paused) const;
    Scan scan_console_function(std::size_t at, bool paused) const;
    Scan scan_csi_or_ss3(std::size_t at, bool paused) const;
    Scan scan_mouse_report(std::size_t at, std::size_t after, bool paused) const;
    Scan scan_alt_sequence(std::size_t at, bool paused) const;
    Scan scan_alt_character(std::size_t at, bool paused) const;
    static Scan incomplete() { return {Scan::Result::incomplete, 0, {}}; }
    Scan scan_controls(std::size_t at, std::size_t body, bool paused) const;
    Scan scan_string(std::size_t at, std::size_t body, bool paused) const;
    std::size_t control_introducer(std::size_t at) const;
    bool together(std::size_t a, std::size_t b) const { return bursts_[a] == bursts_[b]; }
    Key sequence_key(std::string_view sequence) const;
    Key take(bool paused);

    bool utf8_;                          // bytes are UTF-8
    std::map<std::string, Key> known_;   // every sequence with a key
    std::string buffer_;                 // bytes read and not yet taken
    std::vector<std::uint32_t> bursts_;  // for each byte of buffer_, the burst it came in
    std::uint32_t burst_ = 0;            // the last burst's number
    Stamp last_came_{};                  // and when it came
    std::size_t read_ = 0;               // where the untaken bytes start in buffer_
    bool skipping_ = false;              // inside a sequence too long to be a key: drop to its end
};

}  // namespace quorvan
