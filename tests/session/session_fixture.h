// A console on a scripted terminal; expected screens come from support/screen_text.h.
#pragma once

#include "console/console.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan::testing {

struct ScriptedConsole {
    ScriptTerminal terminal;    // keys in, screens out
    Console console{terminal};  // the console every screen draws on
};

}  // namespace quorvan::testing
