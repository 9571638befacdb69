// The spooler port: the insert goes to a queue of the system's print spooler as one
// job of plain text, which the queue's own filters lay out for its printer (a raw queue
// passes the bytes through unchanged).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "printer/printer_port.h"

namespace quorvan {
struct CupsLibrary;
}

namespace quorvan {

// Collects what is printed between begin_job and end_job and submits it at end_job as
// one job of plain text (text/plain), under the title that begin_job gave it. Before submitting, the queue is checked: no
// spooler, no such queue or a queue that rejects jobs is device_unavailable; a stopped
// printer is out_of_paper when it lacks paper (media-empty) and device_fault otherwise;
// a failed submission is device_io_error. Each end_job connects anew, so a spooler that
// comes back is found. The default destination is the one the spooler's own commands
// use: LPDEST or PRINTER, the user's lpoptions, then the spooler's default.
class SpoolerPort final : public PrinterPort {
public:
    // `queue` empty: the spooler's default destination. `server` empty: the spooler
    // that the spooler library finds by itself; otherwise a host name or a socket path.
    explicit SpoolerPort(std::string queue, std::string server = "");
    ~SpoolerPort() override;

    PortWrite write(std::span<const std::uint8_t> bytes) override;
    void begin_job(std::string_view title) override;
    std::optional<PrinterError> end_job() override;
    PortNote note() const override { return note_; }

    // Whether the spooler answers and has the queue (the default destination when the
    // queue is empty); whether that queue can print now is end_job's to find.
    bool destination_reachable();

private:
    struct Connected;
    std::optional<PrinterError> connect(Connected& connected);
    void take_signals() const;

    std::string queue_;                  // the queue, empty for the default destination
    std::string server_;                 // where the spooler listens, empty for the usual place
    std::vector<std::uint8_t> job_;      // the bytes of the job being collected
    std::string title_;                  // the job's name on the queue, empty for the spooler's own
    std::unique_ptr<CupsLibrary> cups_;  // the spooler library, loaded by the first end_job
    PortNote note_;                      // the last job's destination or the last fault's reason
};

}  // namespace quorvan
