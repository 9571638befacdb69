// Picks the real terminal and runs the session on it.
#include "console/console.h"
#include "console/curses_terminal.h"
#include "session/session.h"

int main() {
    return quorvan::run_on_terminal([](quorvan::Terminal& terminal) {
        quorvan::Console console(terminal);
        return quorvan::run_session(console);
    });
}
