// The host side of the printer channel: a device, a file or a spooler queue, and the
// mapping of the host's failures onto the five fault numbers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/signal_watch.h"
#include "printer/printer.h"

namespace quorvan {

// What one write achieved: the bytes taken, and the fault that stopped it, if any.
struct PortWrite {
    std::size_t accepted = 0;           // bytes the printer took, from the first on
    std::optional<PrinterError> fault;  // set when not every byte was taken
};

// What a port says of its last job or fault, in words for the status line: a subject
// (the file, device or queue) between the words before and after it, so that a long
// subject can be shortened and the words kept.
struct PortNote {
    std::string before;   // "appended to ", "sent to ", "printed on ", or empty
    std::string subject;  // "/home/u/inserts.txt", "/dev/usb/lp0", "Office"
    std::string after;    // " (job 12)", ": No such file or directory", or empty
};

// `lead` and the note as one line of at most `width` characters: a byte outside
// printable ASCII becomes '?' (a UTF-8 sequence one '?'), and a subject too long for
// the line loses its middle to "...".
std::string note_text(std::string_view lead, const PortNote& note, std::size_t width);

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands the bytes over in order, opening the way to the printer first if it is closed.
    virtual PortWrite write(std::span<const std::uint8_t> bytes) = 0;
    // The start of a job (an insert): a spooler drops what it collected and never
    // submitted; a file is locked against other programs until the job ends or fails.
    virtual void begin_job() = 0;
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

inline constexpr std::string_view default_printer_device = "/dev/lp0";
inline constexpr std::chrono::milliseconds printer_deadline{5000};  // no byte taken for so long: timeout

// A printer device (/dev/lp0, /dev/usb/lp0), a FIFO, or a file that collects what is
// printed, told apart by what the path is once opened, not by its name: a regular file,
// wherever it lives (/dev/shm/inserts.txt too), is appended to and never truncated; a
// character device or a FIFO is written as a printer; anything else (a block device) is
// refused. A missing path is created (0644) as a new file in the folder it names, but
// never through a symbolic link and never in /dev or a folder under it, however the path
// reaches there (/dev/../dev/x). Opens on the first write and stays open; a fault that
// closed the way to the device (device_unavailable) makes the next write open it again,
// and so does a job that finds the file gone from its path (removed, or renamed away):
// the insert goes where the path now leads, not into a file no one can find.
// During a job a file is held under an advisory lock (flock), taken by the job's first
// write and let go at its end or at a fault, so that the inserts of two programs
// printing to one file never mix. SIGPIPE must be ignored by the process (a reader that
// went away is EPIPE).
class DevicePort final : public PrinterPort {
public:
    explicit DevicePort(std::string path, std::chrono::milliseconds deadline = printer_deadline);
    ~DevicePort() override;
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;

    PortWrite write(std::span<const std::uint8_t> bytes) override;
    void begin_job() override;
    std::optional<PrinterError> end_job() override;
    PortNote note() const override { return note_; }

    const std::string& path() const { return path_; }
    bool is_open() const { return fd_ >= 0; }
    bool is_file() const { return is_file_; }  // what is open is a regular file

private:
    std::optional<PrinterError> open_device();
    std::optional<PrinterError> lock_file();
    bool path_names_open_file() const;
    PrinterError write_fault(int error);
    void unlock_file();
    void end_job_at_fault();
    void close_device();
    void note_fault(std::string reason);

    std::string path_;                    // the device or file
    std::chrono::milliseconds deadline_;  // longest wait for the printer to take a byte
    int fd_ = -1;                         // open descriptor, or -1 while closed
    bool is_file_ = false;                // the descriptor is a regular file
    bool has_lp_status_ = false;          // LPGETSTATUS works on this device
    bool in_job_ = false;                 // between begin_job and end_job or a fault
    bool locked_ = false;                 // the file's lock is held
    PortNote note_;                       // the last job's destination or the last fault's reason
};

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
