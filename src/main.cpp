// Picks the real terminal (without colours under NO_COLOR) and the printer port
// (QUORVAN_PRINTER) and runs the session.
#include <cstdlib>
#include <memory>

#include "console/console.h"
#include "printer/printer_port.h"
#include "session/session.h"
#include "terminal/host_terminal.h"

int main() {
    const quorvan::PrinterSetting printer = quorvan::parse_printer_setting(std::getenv("QUORVAN_PRINTER"));
    const quorvan::TerminalOptions terminal_options{.monochrome = quorvan::no_colour_asked(std::getenv("NO_COLOR"))};
    return quorvan::run_on_terminal(
        [&](quorvan::Terminal& terminal) {
            const std::unique_ptr<quorvan::PrinterPort> port = quorvan::make_printer_port(printer);
            quorvan::Console console(terminal);
            return quorvan::run_session(console, *port);
        },
        terminal_options);
}
