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

#include "printer/printer.h"

namespace quorvan {

// What one write achieved: the bytes taken, and the fault that stopped it, if any.
struct PortWrite {
    std::size_t accepted = 0;           // bytes the printer took, from the first on
    std::optional<PrinterError> fault;  // set when not every byte was taken
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands the bytes over in order, opening the way to the printer first if it is closed.
    virtual PortWrite write(std::span<const std::uint8_t> bytes) = 0;
    // The start of an insert: a spooler drops what it collected and never submitted.
    virtual void begin_job() = 0;
    // The end of an insert: a spooler submits what it collected as one job.
    virtual std::optional<PrinterError> end_job() = 0;
};

inline constexpr std::string_view default_printer_device = "/dev/lp0";
inline constexpr std::chrono::milliseconds printer_deadline{5000};  // no byte taken for so long: timeout

// A printer device (/dev/lp0, /dev/usb/lp0) or a file that collects what is printed.
// Paths under /dev are never created; any other path is a file, opened for appending and
// created (0644) when missing, never truncated. Opens on the first write and stays open;
// a fault that closed the way to the device (device_unavailable) makes the next write
// open it again. SIGPIPE must be ignored by the process (a reader that went away is EPIPE).
class DevicePort final : public PrinterPort {
public:
    explicit DevicePort(std::string path, std::chrono::milliseconds deadline = printer_deadline);
    ~DevicePort() override;
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;

    PortWrite write(std::span<const std::uint8_t> bytes) override;
    void begin_job() override {}
    std::optional<PrinterError> end_job() override { return std::nullopt; }

    const std::string& path() const { return path_; }
    bool is_open() const { return fd_ >= 0; }

private:
    std::optional<PrinterError> open_device();
    PrinterError write_fault(int error) const;
    void close_device();

    std::string path_;                    // the device or file
    std::chrono::milliseconds deadline_;  // longest wait for the printer to take a byte
    int fd_ = -1;                         // open descriptor, or -1 while closed
    bool has_lp_status_ = false;          // LPGETSTATUS works on this device
};

// The one setting, QUORVAN_PRINTER: unset or empty for /dev/lp0, a device or file path,
// or "cups:QUEUE" ("cups:" for the default destination).
struct PrinterSetting {
    enum class Kind { device, spooler };
    Kind kind = Kind::device;  // a device or file path, or a spooler queue
    std::string name;          // the path, or the queue name (empty: the default destination)
};

PrinterSetting parse_printer_setting(const char* value);

// The port for a setting; main passes the value of QUORVAN_PRINTER (null when unset).
std::unique_ptr<PrinterPort> make_printer_port(const PrinterSetting& setting);

}  // namespace quorvan
