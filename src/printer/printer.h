// The printer channel: print statements of texts, free-format numbers and picture
// fields, the fit rule against width 80, the 80-column rule, CR LF line ends, and
// faults reported by number.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/print_item.h"
#include "printer/printer_error.h"
#include "printer/printer_port.h"

namespace quorvan {

inline constexpr int printer_width = 80;

// The channel. The port opens itself on the first byte and stays open.
struct Printer {
    PrinterPort& port;              // where the bytes go (a device, a file or a spooler)
    int column = 0;                 // printable characters (32 and above) sent since the last line end
    bool last_byte_was_cr = false;  // the last byte was a carriage return, whose line feed went with it
    bool line_feed_owed = false;    // a fault took a carriage return but not its line feed
    // The three above as the job began: a try that the port took back out leaves the
    // channel where the job began, so that the next try starts there too.
    int job_column = 0;
    bool job_last_byte_was_cr = false;
    bool job_line_feed_owed = false;
};

// One print statement: the items in order, each as its item text (texts and free-format
// numbers obey the fit rule, picture fields do not), then a line end if asked. The 80th
// printable character of a line ends the line by itself. A fault stops the statement at
// the byte that failed; the bytes before it stay sent, and the column count and the flag
// are those of the bytes really sent.
std::optional<PrinterError> print_line_to_printer(Printer& printer, const std::vector<PrintItem>& items, bool line_end);

// The hooks around one job (an insert, a range card): a spooler collects the statements
// between them and submits them as one job titled `title` at the end; a device or a file
// takes its bytes as they come.
void begin_printer_job(Printer& printer, std::string_view title);
std::optional<PrinterError> end_printer_job(Printer& printer);

}  // namespace quorvan
