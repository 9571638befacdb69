// The host side of the printer channel as the insert and the card see it: a port that
// takes the bytes and jobs, and says where a job went or why it failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/signal_watch.h"
#include "console/status_note.h"
#include "printer/printer_error.h"

namespace quorvan {

// What one write achieved: the bytes taken, and the fault that stopped it, if any.
struct PortWrite {
    std::size_t accepted = 0;           // bytes the printer took, from the first on
    std::optional<PrinterError> fault;  // set when not every byte was taken
    bool taken_back = false;            // at a fault, what the job sent was taken back out (a
                                        // file cut back to its length before the job)
};

// What a port says of its last job or fault, in words for the status line (a subject
// between the words before and after it, laid out by `note_text`).
using PortNote = StatusNote;

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands the bytes over in order, opening the way to the printer first if it is closed.
    virtual PortWrite write(std::span<const std::uint8_t> bytes) = 0;
    // The start of a job, named by whoever begins it ("Ammo box insert"): a spooler drops
    // what it collected and never submitted, and submits the next job under `title`; a
    // file is locked against other programs until the job ends or fails. A device or a
    // file has no place for the title.
    virtual void begin_job(std::string_view title) = 0;
    // The end of a job: a spooler submits what it collected as one job.
    virtual std::optional<PrinterError> end_job() = 0;
    // After an end_job that succeeded, where the job went ("appended to /home/u/inserts.txt",
    // "sent to /dev/usb/lp0", "printed on Office (job 12)"); after a fault of write or
    // end_job, the system's reason for it ("/nonexistent/inserts.txt: No such file or
    // directory", "Office: the queue is stopped (media-empty)").
    virtual PortNote note() const = 0;

    // The signals that every wait of the port watches besides the printer (null: none):
    // a signal that ends the program ends the wait at once, by the watch's ProgramEnd.
    void watch_signals(SignalWatch* watch) { watch_ = watch; }

protected:
    SignalWatch* watch_ = nullptr;  // what the waits watch, or null
};

}  // namespace quorvan
