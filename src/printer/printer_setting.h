// QUORVAN_PRINTER, the one setting of the printer, and the port it names.
#pragma once

#include <memory>
#include <string>

#include "console/signal_watch.h"
#include "printer/printer_port.h"

namespace quorvan {

// The one setting, QUORVAN_PRINTER: unset or empty for the default printer (below), a
// device or file path, or "cups:QUEUE" ("cups:" for the spooler's default destination).
struct PrinterSetting {
    enum class Kind { default_printer, device, spooler };
    Kind kind = Kind::default_printer;  // the default printer, a device or file path, or a queue
    std::string name;                   // the path, or the queue name (empty: the default destination)
};

PrinterSetting parse_printer_setting(const char* value);

// The port for a setting; main passes the value of QUORVAN_PRINTER (null when unset).
// `watch`: the terminal's signals, for the port's waits to watch (null: none).
std::unique_ptr<PrinterPort> make_printer_port(const PrinterSetting& setting, SignalWatch* watch = nullptr);

}  // namespace quorvan
