// Test-only program: shows a known screen through the real terminal and every key it
// reads (see probe_screen.h), so that the end-to-end tests can check glyphs, colours,
// keys, resizes, signals and the restored terminal on their own.
// "q" ends with status 0, "c" ends as Ctrl+C at a line entry does ("*Break*"), "b" rings.
#include <cstdio>
#include <string>

#include "probe_screen.h"
#include "terminal/host_terminal.h"

namespace {

// The key as the PC's keyboard buffer holds it, in hex; "--" for a key without a PC code.
std::string hex(quorvan::Key key) {
    if (key == quorvan::keys::no_code) return "--";
    std::string text;
    for (unsigned char byte : quorvan::pc_text(key)) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", byte);
        text += part;
    }
    return text;
}

int probe(quorvan::Terminal& terminal) {
    std::string history;
    int count = 0;
    for (;;) {
        terminal.present(quorvan::probe::probe_screen(history, count));
        const quorvan::Key key = terminal.read_key(true);
        if (key == quorvan::char_key('q')) return 0;
        if (key == quorvan::char_key('c')) throw quorvan::ProgramEnd{0, "", true};
        if (key == quorvan::char_key('b')) terminal.bell();
        history += hex(key) + " ";
        ++count;
    }
}

}  // namespace

int main() { return quorvan::run_on_terminal(probe); }
