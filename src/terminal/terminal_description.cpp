// Kept apart: the terminfo header defines capability names as macros.
#include "terminal/terminal_description.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace quorvan {

TerminalDescription check_terminal_description(const char* name) {
    int error = 0;
    TERMINAL* const previous = cur_term;
    if (setupterm(name, STDOUT_FILENO, &error) != OK) return TerminalDescription::unknown;
    // `cursor_address` is the terminfo header's macro here and reads from the current terminal, so
    // it must be evaluated before the previous terminal is put back and the loaded one freed.
    const bool addressable = cursor_address != nullptr && cursor_address != reinterpret_cast<char*>(-1);
    TERMINAL* const loaded = set_curterm(previous);
    del_curterm(loaded);
    return addressable ? TerminalDescription::usable : TerminalDescription::cannot_place_cursor;
}

}  // namespace quorvan
