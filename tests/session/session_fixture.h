// A console on a scripted terminal; expected screens come from support/screen_text.h, the
// example load from support/example_load.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "printer/device_port.h"
#include "session/session.h"
#include "support/example_load.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan::testing {

// An expected screen or paper written as a raw string: the first line break is the
// literal's own.
inline std::string text(std::string_view raw) { return std::string(raw.substr(raw.front() == '\n' ? 1 : 0)); }

struct ScriptedConsole {
    ScriptTerminal terminal;    // keys in, screens out
    Console console{terminal};  // the console every screen draws on
};

// The whole session on the scripted console, printing to a device or a file.
struct SessionRun : ScriptedConsole {
    explicit SessionRun(std::string printer = "/dev/null") : printer_port(std::move(printer)) {}
    DevicePort printer_port;  // /dev/null takes every byte
    // Runs the session on the keys typed so far; -1 when the input ran out first.
    int run() {
        try {
            return run_session(console, printer_port);
        } catch (const ProgramEnd&) {
            return -1;
        }
    }
    // The screen at the last wait for a key.
    const Screen& last_wait() const { return terminal.waits.back(); }
    // How many waits showed `text` at the start of `row`.
    int waits_showing(int row, const std::string& text) const {
        int n = 0;
        for (const Screen& s : terminal.waits) n += shows(s, row, text) ? 1 : 0;
        return n;
    }
    // The screens of the waits whose row `row` is exactly `text`, in order.
    std::vector<Screen> waits_where(int row, const std::string& text) const {
        std::vector<Screen> found;
        for (const Screen& s : terminal.waits) {
            if (glyph_rows(s, row, row) == text + "\n") found.push_back(s);
        }
        return found;
    }
};

}  // namespace quorvan::testing
