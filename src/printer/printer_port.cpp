// The device and file port: open on first use, write with a deadline, map the host's
// failures onto the channel's fault numbers.
#include "printer/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "printer/spooler_port.h"

namespace quorvan {

namespace {

using Clock = std::chrono::steady_clock;

// How long a busy device that cannot say when it is ready is left before the next try.
constexpr std::chrono::milliseconds busy_retry{10};

bool is_device_path(std::string_view path) { return path.starts_with("/dev/"); }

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
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    has_lp_status_ = false;
}

std::optional<PrinterError> DevicePort::open_device() {
    // Devices are opened as they are; anything else is a file that collects what is
    // printed: appended to, created when missing, never truncated.
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!is_device_path(path_)) flags |= O_APPEND | O_CREAT;
    int fd = -1;
    do {
        fd = ::open(path_.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return PrinterError::device_unavailable;
    fd_ = fd;

    // A parallel printer answers LPGETSTATUS; LPABORT makes the driver report its faults
    // instead of retrying them for ever. Files, FIFOs and other devices answer neither.
    int status = 0;
    has_lp_status_ = ::ioctl(fd_, LPGETSTATUS, &status) == 0;
    if (has_lp_status_) ::ioctl(fd_, LPABORT, 1);
    return std::nullopt;
}

PrinterError DevicePort::write_fault(int error) const {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return PrinterError::out_of_paper;
    case EPIPE:
    case ENXIO:
    case ENODEV:
    case EBADF:
        return PrinterError::device_unavailable;
    case EIO: {
        int status = 0;
        if (has_lp_status_ && ::ioctl(fd_, LPGETSTATUS, &status) == 0) {
            if (status & LP_POUTPA) return PrinterError::out_of_paper;
            if (!(status & LP_PSELECD) || !(status & LP_PERRORP)) return PrinterError::device_fault;
        }
        return PrinterError::device_io_error;
    }
    default:
        return PrinterError::device_io_error;
    }
}

PortWrite DevicePort::write(std::span<const std::uint8_t> bytes) {
    PortWrite result;
    if (bytes.empty()) return result;
    if (fd_ < 0) {
        if (auto fault = open_device()) {
            result.fault = fault;
            return result;
        }
    }

    // The clock starts again after every byte the printer takes.
    auto deadline = Clock::now() + deadline_;
    bool said_ready = false;  // the last poll called the device ready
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
            if (left.count() <= 0) {
                result.fault = PrinterError::device_timeout;
                return result;
            }
            // The parallel port driver cannot tell when the printer will take a byte: its
            // poll says "ready" at once while the write still says EAGAIN. Retry such a
            // device every few milliseconds instead of spinning until the deadline.
            if (said_ready) std::this_thread::sleep_for(std::min(left, busy_retry));
            pollfd watch{fd_, POLLOUT, 0};
            said_ready = ::poll(&watch, 1, static_cast<int>(left.count())) > 0;  // EINTR, POLLERR: the write tells
            continue;
        }
        result.fault = write_fault(error);
        if (closes_the_way(*result.fault)) close_device();
        return result;
    }
    return result;
}

// ---------------------------------------------------------------------------
// The setting
// ---------------------------------------------------------------------------

PrinterSetting parse_printer_setting(const char* value) {
    const std::string_view text = value ? value : "";
    if (text.empty()) return {PrinterSetting::Kind::device, std::string(default_printer_device)};
    if (text.starts_with("cups:")) return {PrinterSetting::Kind::spooler, std::string(text.substr(5))};
    return {PrinterSetting::Kind::device, std::string(text)};
}

std::unique_ptr<PrinterPort> make_printer_port(const PrinterSetting& setting) {
    if (setting.kind == PrinterSetting::Kind::spooler) return std::make_unique<SpoolerPort>(setting.name);
    return std::make_unique<DevicePort>(setting.name);
}

}  // namespace quorvan
