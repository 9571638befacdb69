/*
 * Runs a whole session in-process on scripted keys and returns the last screen presented, whether
 * the session returns by itself or is ended by the exhausted queue.
 */
#include "support/session_model.h"

#include "console/console.h"
#include "printer/device_port.h"
#include "session/session.h"
#include "support/script_terminal.h"

namespace quorvan::testing {

Screen session_screen(const std::string& keys, const std::string& printer) {
    ScriptTerminal terminal;
    terminal.keep_waits = false;
    terminal.type(keys);
    Console console(terminal);
    DevicePort port(printer);
    try {
        run_session(console, port);
    } catch (const ProgramEnd&) {
        // the keys ran out
    }
    return terminal.shown;
}

}  // namespace quorvan::testing
