// The escape sequences terminals send for keys, and the program's key for each: a table
// of one row per key for the descriptions that lack a key (its modified forms written
// once, as a template that the modifier is filled into), and the names of the keys that
// a terminal description gives.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace quorvan {

// A sequence a terminal sends for a key, and the key it stands for.
struct SequenceKey {
    std::string sequence;  // the bytes, starting with Escape
    Key key;               // the program's key
};

// The xterm-style sequences of the cursor and editing keys, plain and with Shift, Ctrl
// and Alt, the Home, End and function key variants of the common terminals, and the
// keypad in application mode. These win over a terminal description: the keypad's
// "\033Oq" is 1, not the lower left key (End) nor F6 as some descriptions have it.
std::span<const SequenceKey> fallback_sequences();

// A cursor, editing or function key of the table as it is with Alt (Left gives Alt+Left),
// for a sequence after an extra Escape, as rxvt sends Alt; a key without a code for any
// other key.
Key alt_form(Key key);

// A terminal description's key capability (kcuu1, kf1, kLFT5, ...) and its key.
struct CapabilityKey {
    std::string name;  // the terminfo capability name
    Key key;           // the program's key
};

// Every key capability the program knows the key of.
const std::vector<CapabilityKey>& capability_keys();

// A sequence found in the terminal description.
struct DescribedKey {
    std::string sequence;  // the bytes the terminal sends
    Key key;               // the program's key
};

// The sequences that the description gives for the keys of capability_keys():
// `capability` looks a name up and returns its string, or empty where there is none.
// Only sequences that begin with Escape and have more after it are kept.
std::vector<DescribedKey> described_keys(const std::function<std::string(const char*)>& capability);

}  // namespace quorvan
