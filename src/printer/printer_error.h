// The faults the printer channel reports, by number: what a port says when it fails
// and the channel passes on.
#pragma once

#include <string_view>

namespace quorvan {

// The faults the channel reports; the numbers are fixed.
enum class PrinterError : int {
    device_timeout = 24,      // the printer does not become ready to take a byte
    device_fault = 25,        // the printer reports a write fault
    out_of_paper = 27,        // the printer reports that it is out of paper
    device_io_error = 57,     // any other failure reported for the printer
    device_unavailable = 68,  // no printer, it cannot be opened, or a byte cannot be handed to it
};

}  // namespace quorvan
