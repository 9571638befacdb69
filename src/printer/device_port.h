// The device and file port: a printer device, a FIFO or a file that collects what is
// printed, and the mapping of the host's failures onto the five fault numbers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "printer/printer_port.h"

namespace quorvan {

inline constexpr std::string_view default_printer_device = "/dev/lp0";
inline constexpr std::chrono::milliseconds printer_deadline{5000};  // no byte taken for so long: timeout

// A printer device (/dev/lp0, /dev/usb/lp0), a FIFO, or a file that collects what is
// printed, told apart by what the path is once opened, not by its name: a regular file,
// wherever it lives (/dev/shm/inserts.txt too), is appended to and never truncated; a
// character device or a FIFO is written as a printer; anything else (a block device) is
// refused. A missing path is created (0644) as a new file in the folder it names, but
// never through a symbolic link and never in /dev or a folder under it, however the path
// reaches there (/dev/../dev/x). A link that another user put in a shared folder such as
// /tmp is not followed (guarded_open.h). Opens on the first write and stays open; a fault that
// closed the way to the device (device_unavailable) makes the next write open it again,
// and so does a job that finds the file gone from its path (removed, or renamed away):
// the insert goes where the path now leads, not into a file no one can find.
// During a job a file is held under an advisory lock (flock), taken by the job's first
// write and let go at its end or at a fault, so that the inserts of two programs
// printing to one file never mix; a fault cuts the file back to its length when the
// job took the lock, so that a try that failed (a full disk) leaves no piece of an
// insert for the next try to follow. SIGPIPE must be ignored by the process (a reader that
// went away is EPIPE).
class DevicePort final : public PrinterPort {
public:
    explicit DevicePort(std::string path, std::chrono::milliseconds deadline = printer_deadline);
    ~DevicePort() override;
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;

    PortWrite write(std::span<const std::uint8_t> bytes) override;
    void begin_job(std::string_view title) override;
    std::optional<PrinterError> end_job() override;
    PortNote note() const override { return note_; }

    const std::string& path() const { return path_; }

private:
    std::optional<PrinterError> open_device();
    std::optional<PrinterError> lock_file();
    bool path_names_open_file() const;
    PrinterError write_fault(int error);
    void unlock_file();
    bool end_job_at_fault();
    void close_device();
    void note_fault(std::string reason);

    std::string path_;                    // the device or file
    std::chrono::milliseconds deadline_;  // longest wait for the printer to take a byte
    int fd_ = -1;                         // open descriptor, or -1 while closed
    bool is_file_ = false;                // the descriptor is a regular file
    bool has_lp_status_ = false;          // LPGETSTATUS works on this device
    bool in_job_ = false;                 // between begin_job and end_job or a fault
    bool locked_ = false;                 // the file's lock is held
    off_t length_at_lock_ = 0;            // the file's length when the job took the lock
    PortNote note_;                       // the last job's destination or the last fault's reason
};

}  // namespace quorvan
