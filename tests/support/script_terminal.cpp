/*
 * Feeds a program keys from a queue and keeps the screens it presents, ending it by an exception
 * when it waits with no keys left.
 */
#include "support/script_terminal.h"

namespace quorvan::testing {

ScriptTerminal& ScriptTerminal::type(std::string_view text) {
    for (char c : text) queue.push_back(char_key(static_cast<std::uint8_t>(c)));
    return *this;
}

ScriptTerminal& ScriptTerminal::press(const Key& key) {
    queue.push_back(key);
    return *this;
}

void ScriptTerminal::present(const Screen& screen) { shown = screen; }

Key ScriptTerminal::read_key(bool wait) {
    // Kept before the queue is looked at, so the wait that ends the program leaves its screen too.
    if (wait && keep_waits) waits.push_back(shown);
    if (queue.empty()) {
        if (wait) throw ProgramEnd{1, "quorvan: end of input", false};
        return {};
    }
    Key key = queue.front();
    queue.pop_front();
    return key;
}

}  // namespace quorvan::testing
