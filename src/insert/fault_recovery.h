// The program's single fault recovery: the process set-up at the start of the run,
// and what the user sees and does when the printer fails during the insert.
#pragma once

#include <chrono>

#include "console/console.h"
#include "printer/printer.h"

namespace quorvan {

// One pass of the pause between the notice and the request: 2000 passes last about a second.
inline constexpr std::chrono::microseconds recovery_pause_pass{500};

// The first action of the run: a printer whose reader went away becomes a fault
// (SIGPIPE ignored) instead of ending the program, and floating-point exceptions
// never trap.
void install_fault_recovery();

// What the user chose at the request.
enum class RecoveryChoice {
    restart_printing,  // any key: print the insert again from its first statement
    give_up_insert,    // Escape: leave the insert unprinted
};

// "      PRINTER IS NOT READY" at row 16, column 22, a pause of 2000 counted passes,
// "PRESS ANY KEY WHEN PRINTER IS READY" over it, and the wait for a key. Both texts
// come in the colours in force. Every fault number is handled alike.
RecoveryChoice recover_from_printer_fault(Console& console, PrinterError fault,
                                          std::chrono::microseconds pause_pass = recovery_pause_pass);

}  // namespace quorvan
