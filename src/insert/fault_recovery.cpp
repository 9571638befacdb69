// The fault recovery: set up once at the start, then the notice, the pause, the
// request and the key after every printer fault.
#include "insert/fault_recovery.h"

#include <cfenv>
#include <csignal>

#include "console/keys.h"

namespace quorvan {

namespace {

constexpr int notice_row = 16;
constexpr int notice_column = 22;
constexpr const char* notice = "      PRINTER IS NOT READY";
constexpr const char* request = "PRESS ANY KEY WHEN PRINTER IS READY";
constexpr std::size_t status_gap = 2;  // the status line's blanks between a message and its keys

}  // namespace

void install_fault_recovery() {
    std::signal(SIGPIPE, SIG_IGN);
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
}

RecoveryChoice recover_from_printer_fault(Console& console, PrinterError /*fault*/, const PortNote& reason,
                                          std::chrono::microseconds pause_pass, std::string_view way_out) {
    console.set_status_keys(way_out);
    console.set_status(note_text("", reason, status_room - way_out.size() - status_gap));
    console.locate(notice_row, notice_column);
    console.print_text(notice, true);
    console.present();

    // 2000 passes, each a short pause: time to read the notice, without using the CPU; a
    // signal that comes meanwhile is acted on at once.
    for (float counter = 1; counter <= 2000; counter += 1) console.pause(pause_pass);

    console.locate(notice_row, notice_column);
    console.print_text(request, true);
    const Key key = console.wait_key();
    console.set_status_keys("");
    console.set_status("");
    return key == keys::escape ? RecoveryChoice::give_up_insert : RecoveryChoice::restart_printing;
}

}  // namespace quorvan
