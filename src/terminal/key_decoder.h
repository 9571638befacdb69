// Turns what the terminal library reads from the keyboard into the program's keys:
// bytes (UTF-8 or single-byte) and the library's key codes become one character or
// 0 + PC scan code. Pure: the terminal feeds it codes, tests feed it tables.
#pragma once

#include <string>
#include <vector>

#include "console/keys.h"

namespace quorvan {

// A key code that is only known at run time (a modified cursor key the terminal
// description names, or one added for a sequence it lacks) and the key it stands for.
struct CodeKey {
    int code;  // the terminal library's key code
    Key key;   // the program's key
};

// A sequence that terminals send for a key, for the descriptions that lack it.
struct SequenceKey {
    std::string sequence;  // the bytes, starting with Escape
    Key key;               // the program's key
};

// A terminal description's extended key name (such as kLFT5, Ctrl+Left) and its key.
struct CapabilityKey {
    std::string name;  // terminfo extended capability
    Key key;           // the program's key
};

// The xterm-style sequences of the cursor and editing keys, plain and with Shift, Ctrl
// and Alt, and the Home, End and function key variants of the common terminals.
const std::vector<SequenceKey>& fallback_sequences();

// The extended key names of the modified cursor and editing keys.
const std::vector<CapabilityKey>& capability_keys();

// The key for one of the terminal library's fixed key codes, or the empty key.
Key library_key(int code);

class KeyDecoder {
public:
    // `utf8`: the keyboard sends UTF-8; otherwise each byte is one code.
    // `run_time_codes`: the key codes found or added at start-up.
    KeyDecoder(bool utf8, std::vector<CodeKey> run_time_codes);

    // Feeds one result of the library's key read; returns the key it completes, or the
    // empty key (a part of a UTF-8 character, a character code page 437 lacks, a code
    // that is no key, such as a resize).
    Key feed(int code);

private:
    bool utf8_;                      // bytes are UTF-8
    std::vector<CodeKey> run_time_;  // codes known only at run time
    std::string pending_;            // the bytes of a UTF-8 character read so far
    std::size_t expected_ = 0;       // its length, from its first byte
};

}  // namespace quorvan
