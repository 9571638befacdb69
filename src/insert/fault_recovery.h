// The program's single fault recovery: the process set-up at the start of the run,
// and what the user sees and does when the printer fails during the insert.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "printer/printer.h"
#include "printer/printer_port.h"

namespace quorvan {

// The first action of the run: a printer whose reader went away becomes a fault
// (SIGPIPE ignored) instead of ending the program, and floating-point exceptions
// never trap.
void install_fault_recovery();

// What the user chose at the request.
enum class RecoveryChoice {
    restart_printing,  // any key: print the insert again from its first statement
    give_up_insert,    // Escape: leave the insert unprinted
};

// The way out at the request, on the right of the status line.
inline constexpr std::string_view give_up_hint = "Esc gives the insert up";

// "      PRINTER IS NOT READY" at row 16, column 22, a pause of 2000 counted passes,
// "PRESS ANY KEY WHEN PRINTER IS READY" over it, and the wait for a key. Both texts
// come in the colours in force. Every fault number is handled alike. From the notice to
// the key the status line shows `reason` (the port's note, shortened to fit) and the
// way out (`way_out`, for what is being printed) over what it held, which shows again
// after the key.
RecoveryChoice recover_from_printer_fault(Console& console, PrinterError fault, const PortNote& reason,
                                          std::string_view way_out = give_up_hint);

}  // namespace quorvan
