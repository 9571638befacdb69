// The fault recovery: set up once at the start, then the notice, the pause, the
// request and the key after every printer fault.
#include "recovery/fault_recovery.h"

#include <cfenv>
#include <chrono>
#include <csignal>

#include "console/keys.h"

namespace quorvan {

namespace {

constexpr const char* notice = "      PRINTER IS NOT READY";
constexpr const char* request = "PRESS ANY KEY WHEN PRINTER IS READY";
// The pause between the notice and the request: 2000 counted passes of half a
// millisecond, about a second.
constexpr int pause_count = 2000;
constexpr std::chrono::microseconds pause_step{500};

}  // namespace

void install_fault_recovery() {
    std::signal(SIGPIPE, SIG_IGN);
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
}

RecoveryChoice recover_from_printer_fault(Console& console, PrinterError /*fault*/, const PortNote& reason,
                                          std::string_view way_out, NoticePlace place) {
    console.show_fault(reason, way_out);
    console.locate(place.row, place.column);
    console.print_text(notice, true);
    console.present();

    // 2000 passes, each a short pause: time to read the notice, without using the CPU; a
    // signal that comes meanwhile is acted on at once.
    for (int pass = 1; pass <= pause_count; ++pass) console.pause(pause_step);

    console.locate(place.row, place.column);
    console.print_text(request, true);
    const Key key = console.wait_key();
    console.end_fault();
    return key == keys::escape ? RecoveryChoice::give_up : RecoveryChoice::restart_printing;
}

Printed print_with_recovery(Console& console, Printer& printer, const PrintJob& job, std::string_view way_out,
                            NoticePlace place) {
    while (const std::optional<PrinterError> fault = job()) {
        const PortNote reason = printer.port.note();
        if (recover_from_printer_fault(console, *fault, reason, way_out, place) == RecoveryChoice::give_up) {
            return {false, reason};
        }
    }
    return {true, printer.port.note()};
}

}  // namespace quorvan
