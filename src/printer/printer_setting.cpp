// The setting read once at start-up, and the port made for it.
#include "printer/printer_setting.h"

#include <string_view>

#include "printer/default_port.h"
#include "printer/device_port.h"
#include "printer/spooler_port.h"

namespace quorvan {

namespace {

// Matched by exact case and only at the start: "CUPS:Office" or "./cups:Office" is taken as a
// device or file path.
constexpr std::string_view spooler_prefix = "cups:";  // "cups:QUEUE" names a spooler queue

}  // namespace

PrinterSetting parse_printer_setting(const char* value) {
    // A string_view must not be built from null, so an unset variable becomes empty text here and
    // shares the next branch.
    const std::string_view text = value ? value : "";
    if (text.empty()) return {PrinterSetting::Kind::default_printer, std::string(default_printer_device)};
    if (text.starts_with(spooler_prefix)) {
        // "cups:Office" leaves "Office"; a bare "cups:" leaves an empty name, which the spooler
        // port resolves when it connects.
        return {PrinterSetting::Kind::spooler, std::string(text.substr(spooler_prefix.size()))};
    }
    return {PrinterSetting::Kind::device, std::string(text)};
}

namespace {

std::unique_ptr<PrinterPort> port_for(const PrinterSetting& setting) {
    switch (setting.kind) {
    case PrinterSetting::Kind::default_printer:
        return std::make_unique<DefaultPrinterPort>(setting.name);
    case PrinterSetting::Kind::spooler:
        return std::make_unique<SpoolerPort>(setting.name);
    case PrinterSetting::Kind::device:
        // Leaves the switch for the return below it, so that every path yields a port.
        break;
    }
    return std::make_unique<DevicePort>(setting.name);
}

}  // namespace

std::unique_ptr<PrinterPort> make_printer_port(const PrinterSetting& setting, SignalWatch* watch) {
    std::unique_ptr<PrinterPort> port = port_for(setting);
    // The port keeps this bare pointer without owning it: the watch must outlive the port's waits.
    port->watch_signals(watch);
    return port;
}

}  // namespace quorvan
