// Whether the terminal description named by TERM exists and can place the cursor,
// found out before anything is sent to the terminal.
#pragma once

namespace quorvan {

enum class TerminalDescription {
    usable,               // known, and it can place the cursor
    cannot_place_cursor,  // known, but has no cursor addressing (dumb, hardcopy)
    unknown,              // no such description on this host
};

TerminalDescription check_terminal_description(const char* name);

}  // namespace quorvan
