// A terminal for tests: scripted keys in, screens out, no tty.
#pragma once

#include <chrono>
#include <deque>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace quorvan::testing {

class ScriptTerminal : public Terminal {
public:
    // Queues each byte of `text` as one key ("\r" is Enter).
    ScriptTerminal& type(std::string_view text);
    // Queues one key (keys::left, scan_key(...), ...).
    ScriptTerminal& press(const Key& key);

    void present(const Screen& screen) override;
    // With the queue empty, a wait ends the program as the end of input does.
    Key read_key(bool wait) override;
    void bell() override { ++bells; }
    // Returns at once, counting the pause and the time it asked for.
    void pause(std::chrono::microseconds time) override {
        ++pauses;
        paused += time;
    }

    std::deque<Key> queue;                // keys not yet read
    Screen shown;                         // the screen as last presented
    std::vector<Screen> waits;            // the screen at each wait for a key, in order
    int bells = 0;                        // bells sounded
    int pauses = 0;                       // pauses asked for
    std::chrono::microseconds paused{0};  // the time they asked for, together
    bool keep_waits = true;               // false: do not keep the screens of the waits
};

}  // namespace quorvan::testing
