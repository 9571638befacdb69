// The program's single fault recovery: the process set-up at the start of the run, what
// the user sees and does when the printer fails, and the one loop that prints a job
// again after every fault; shared by the insert and the range card.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "printer/printer.h"
#include "printer/printer_port.h"

namespace quorvan {

// The first action of the run: a printer whose reader went away becomes a fault
// (SIGPIPE ignored) instead of ending the program, and floating-point exceptions
// never trap.
void install_fault_recovery();

// Where the notice and the request stand: the insert's at row 16, column 22; a screen
// of figures gives a row of its own so that none is written over.
struct NoticePlace {
    int row = 16;
    int column = 22;
};

// What the user chose at the request.
enum class RecoveryChoice {
    restart_printing,  // any key: print the job again from its start
    give_up,           // Escape: leave the job unprinted
};

// "      PRINTER IS NOT READY" at row 16, column 22, a pause of 2000 counted passes,
// "PRESS ANY KEY WHEN PRINTER IS READY" over it, and the wait for a key. Both texts
// come in the colours in force. Every fault number is handled alike. From the notice to
// the key the status line shows `reason` (the port's note, shortened to fit) and the
// way out (`way_out`, "Esc gives the insert up", for what is being printed) over what it
// held, which shows again after the key.
RecoveryChoice recover_from_printer_fault(Console& console, PrinterError fault, const PortNote& reason,
                                          std::string_view way_out, NoticePlace place = {});

// One whole job on the printer; the first fault stops it.
using PrintJob = std::function<std::optional<PrinterError>()>;

// What came of a job printed with recovery.
struct Printed {
    bool done;      // printed whole; false when the user gave it up
    PortNote note;  // where it went, or why the last try failed
};

// Prints `job`, and after every fault recovers and prints it again from its start,
// until it is done or the user gives it up with Escape at the request.
Printed print_with_recovery(Console& console, Printer& printer, const PrintJob& job, std::string_view way_out,
                            NoticePlace place = {});

}  // namespace quorvan
