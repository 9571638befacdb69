// The device and file port: open on first use and tell a file from a device by what it
// is, lock a file for a job, write with a deadline, map the host's failures onto the
// channel's fault numbers, and say where a job went or why it failed.
#include "printer/device_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "console/status_line.h"

#include "paths/guarded_open.h"

namespace quorvan {

namespace {

using Clock = std::chrono::steady_clock;

// How long a busy device that cannot say when it is ready is left before the next try.
constexpr std::chrono::milliseconds busy_retry{10};

// Waits up to `time` for `fd` to take bytes (fd -1: only lets the time pass), reading the
// keys and acting on the signals that come in meanwhile; whether the device said it is
// ready. An Escape typed ends the wait early.
bool wait_for_device(int fd, std::chrono::milliseconds time, SignalWatch* watch) {
    if (watch != nullptr)
        return (watch->wait(fd, POLLOUT, time) & POLLOUT) != 0;  // throws for a signal that ends the program
    pollfd device{fd, POLLOUT, 0};
    return ::poll(&device, 1, static_cast<int>(time.count())) > 0 &&
           device.revents != 0;  // EINTR, POLLERR: the write tells
}

// Escape typed during a long wait: it gives up.
bool given_up(SignalWatch* watch) { return watch != nullptr && watch->escape_waiting(); }

// Row 25 says what a long wait waits for while it lasts.
class LongWait {
public:
    LongWait(SignalWatch* watch, std::string_view before, const std::string& subject) : watch_(watch) {
        if (watch_ != nullptr) {
            watch_->waiting_for(
                note_text("", {std::string(before), subject, ""}, status_message_room(long_wait_way_out)));
        }
    }
    ~LongWait() {
        if (watch_ != nullptr) watch_->waiting_for("");
    }
    LongWait(const LongWait&) = delete;
    LongWait& operator=(const LongWait&) = delete;

private:
    SignalWatch* watch_;
};

// How long a file locked by another program's insert is tried again before the next try.
constexpr std::chrono::milliseconds lock_retry{10};

// The system's own words for an error number, in English whatever the locale, as the
// rest of the program's texts.
std::string error_text(int error) {
    const char* text = ::strerrordesc_np(error);
    return text ? text : "Unknown error " + std::to_string(error);
}

// A deadline in words: "5 seconds", "200 ms".
std::string duration_text(std::chrono::milliseconds span) {
    if (span.count() % 1000 == 0) {
        const auto seconds = span.count() / 1000;
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    }
    return std::to_string(span.count()) + " ms";
}

// What the parallel port's status bits say of a printer that failed a write.
std::string lp_status_text(int status) {
    if (status & LP_POUTPA) return "out of paper";
    if (!(status & LP_PSELECD)) return "off line";
    if (!(status & LP_PERRORP)) return "printer error";
    return "";
}

// A fault that means the way to the printer is gone; the next write opens it again.
bool closes_the_way(PrinterError fault) { return fault == PrinterError::device_unavailable; }

}  // namespace

// ---------------------------------------------------------------------------
// Device and file
// ---------------------------------------------------------------------------

DevicePort::DevicePort(std::string path, std::chrono::milliseconds deadline)
    : path_(std::move(path)), deadline_(deadline) {}

DevicePort::~DevicePort() { close_device(); }

void DevicePort::close_device() {
    if (fd_ >= 0) ::close(fd_);  // lets the lock go with it
    fd_ = -1;
    is_file_ = false;
    has_lp_status_ = false;
    locked_ = false;
}

void DevicePort::note_fault(std::string reason) { note_ = {"", path_, ": " + std::move(reason)}; }

std::optional<PrinterError> DevicePort::open_device() {
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const GuardedOpen opened = guarded_open(path_, flags);
    if (opened.fd < 0) {
        note_fault(opened.refusal.empty() ? error_text(opened.error) : opened.refusal);
        return PrinterError::device_unavailable;
    }
    const int fd = opened.fd;

    // What is open decides how it is written: a file is appended to, a device or a FIFO
    // takes the bytes as they come, and a disk is never written over.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
        ::close(fd);
        note_fault(S_ISBLK(info.st_mode) ? "a disk, not a printer or a file" : "not a printer or a file");
        return PrinterError::device_unavailable;
    }
    fd_ = fd;
    is_file_ = S_ISREG(info.st_mode);
    if (is_file_) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_APPEND);
        return std::nullopt;
    }

    // A parallel printer answers LPGETSTATUS; LPABORT makes the driver report its faults
    // instead of retrying them for ever. FIFOs and other devices answer neither.
    int status = 0;
    has_lp_status_ = ::ioctl(fd_, LPGETSTATUS, &status) == 0;
    if (has_lp_status_) ::ioctl(fd_, LPABORT, 1);
    return std::nullopt;
}

// Another program's insert holds the lock only while it prints; one that holds it for
// longer than the deadline is a timeout, as a printer that takes nothing.
std::optional<PrinterError> DevicePort::lock_file() {
    const auto deadline = Clock::now() + deadline_;
    std::optional<LongWait> waiting;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            note_fault(error_text(errno));
            return PrinterError::device_io_error;
        }
        if (Clock::now() >= deadline) {
            note_fault("locked by another program for " + duration_text(deadline_));
            return PrinterError::device_timeout;
        }
        if (given_up(watch_)) {
            note_fault("given up while another program printed to it");
            return PrinterError::device_timeout;
        }
        if (!waiting) waiting.emplace(watch_, "Waiting for another program printing to ", path_);
        wait_for_device(-1, lock_retry, watch_);
    }
    waiting.reset();
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        note_fault(error_text(errno));
        ::flock(fd_, LOCK_UN);
        return PrinterError::device_io_error;
    }
    length_at_lock_ = info.st_size;
    locked_ = true;
    return std::nullopt;
}

// Whether the path still leads to the open file: false once the file was removed or
// renamed, and another made in its place or none.
bool DevicePort::path_names_open_file() const {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd_, &open_file) == 0 && ::stat(path_.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

void DevicePort::unlock_file() {
    if (locked_) ::flock(fd_, LOCK_UN);
    locked_ = false;
}

void DevicePort::begin_job(std::string_view /*title*/) { in_job_ = true; }

// A fault ends the job: the lock goes, so that the user's wait at the request does not
// hold up other programs, and the insert printed again locks anew. Whether what the job
// wrote was taken back out.
bool DevicePort::end_job_at_fault() {
    int cut = -1;
    if (locked_ && is_file_) {
        // What the try wrote is not an insert: the file goes back to what it was. A file
        // that cannot be cut keeps the piece, as it would without the cut.
        do {
            cut = ::ftruncate(fd_, length_at_lock_);
        } while (cut != 0 && errno == EINTR);
    }
    unlock_file();
    in_job_ = false;
    return cut == 0;
}

std::optional<PrinterError> DevicePort::end_job() {
    unlock_file();
    in_job_ = false;
    note_ = {is_file_ ? "appended to " : "sent to ", path_, ""};
    return std::nullopt;
}

PrinterError DevicePort::write_fault(int error) {
    std::string reason = error_text(error);
    PrinterError fault = PrinterError::device_io_error;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        fault = PrinterError::out_of_paper;
        break;
    case EPIPE:
    case ENXIO:
    case ENODEV:
    case EBADF:
        fault = PrinterError::device_unavailable;
        break;
    case EIO: {
        int status = 0;
        if (has_lp_status_ && ::ioctl(fd_, LPGETSTATUS, &status) == 0) {
            const std::string state = lp_status_text(status);
            if (!state.empty()) reason += " (" + state + ")";
            if (status & LP_POUTPA) {
                fault = PrinterError::out_of_paper;
            } else if (!(status & LP_PSELECD) || !(status & LP_PERRORP)) {
                fault = PrinterError::device_fault;
            }
        }
        break;
    }
    default:
        break;
    }
    note_fault(std::move(reason));
    return fault;
}

PortWrite DevicePort::write(std::span<const std::uint8_t> bytes) {
    PortWrite result;
    if (bytes.empty()) return result;
    // A job's first write to a file: the file must still be the one its path names.
    if (fd_ >= 0 && is_file_ && in_job_ && !locked_ && !path_names_open_file()) close_device();
    if (fd_ < 0) {
        if (auto fault = open_device()) {
            result.fault = fault;
            result.taken_back = end_job_at_fault();
            return result;
        }
    }
    if (in_job_ && is_file_ && !locked_) {
        if (auto fault = lock_file()) {
            result.fault = fault;
            result.taken_back = end_job_at_fault();
            return result;
        }
    }

    // The clock starts again after every byte the printer takes.
    auto deadline = Clock::now() + deadline_;
    bool said_ready = false;  // the last poll called the device ready
    std::optional<LongWait> waiting;
    while (result.accepted < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + result.accepted, bytes.size() - result.accepted);
        if (n > 0) {
            result.accepted += static_cast<std::size_t>(n);
            deadline = Clock::now() + deadline_;
            said_ready = false;
            continue;
        }
        const int error = n < 0 ? errno : EIO;  // a write that takes nothing and says nothing
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (given_up(watch_)) {
                note_fault("given up while the printer took nothing");
                result.fault = PrinterError::device_timeout;
                result.taken_back = end_job_at_fault();
                return result;
            }
            if (!waiting) waiting.emplace(watch_, "Waiting for the printer at ", path_);
            if (left.count() <= 0) {
                note_fault("the printer took nothing for " + duration_text(deadline_));
                result.fault = PrinterError::device_timeout;
                result.taken_back = end_job_at_fault();
                return result;
            }
            // The parallel port driver cannot tell when the printer will take a byte: its
            // poll says "ready" at once while the write still says EAGAIN. Retry such a
            // device every few milliseconds instead of spinning until the deadline.
            if (said_ready) wait_for_device(-1, std::min(left, busy_retry), watch_);
            said_ready = wait_for_device(fd_, left, watch_);
            continue;
        }
        result.fault = write_fault(error);
        result.taken_back = end_job_at_fault();
        if (closes_the_way(*result.fault)) close_device();
        return result;
    }
    return result;
}

}  // namespace quorvan
