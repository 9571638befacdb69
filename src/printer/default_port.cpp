// The default printer: the parallel printer, the spooler's default destination, or the
// parallel printer for want of both.
#include "printer/default_port.h"

#include <sys/stat.h>

#include "printer/spooler_port.h"

namespace quorvan {

DefaultPrinterPort::DefaultPrinterPort(std::string device, std::string server, std::chrono::milliseconds deadline)
    : device_(std::move(device)), server_(std::move(server)), deadline_(deadline) {}

DefaultPrinterPort::~DefaultPrinterPort() = default;

void DefaultPrinterPort::choose() {
    if (choice_ == Choice::device || choice_ == Choice::spooler) return;
    struct stat info {};
    if (::stat(device_.c_str(), &info) == 0) {
        choice_ = Choice::device;
        port_ = std::make_unique<DevicePort>(device_, deadline_);
        port_->watch_signals(watch_);
        return;
    }
    auto spooler = std::make_unique<SpoolerPort>("", server_);
    spooler->watch_signals(watch_);
    if (spooler->destination_reachable()) {
        choice_ = Choice::spooler;
        port_ = std::move(spooler);
        return;
    }
    if (choice_ != Choice::device_for_want_of_both) {
        port_ = std::make_unique<DevicePort>(device_, deadline_);
        port_->watch_signals(watch_);
    }
    choice_ = Choice::device_for_want_of_both;
}

void DefaultPrinterPort::begin_job(std::string_view title) {
    choose();
    port_->begin_job(title);
}

PortWrite DefaultPrinterPort::write(std::span<const std::uint8_t> bytes) {
    if (!port_) choose();  // printing outside a job
    return port_->write(bytes);
}

std::optional<PrinterError> DefaultPrinterPort::end_job() {
    if (!port_) return std::nullopt;
    return port_->end_job();
}

PortNote DefaultPrinterPort::note() const {
    if (!port_) return {};
    PortNote note = port_->note();
    // The device's fault alone would hide that no spooler destination was found either.
    if (choice_ == Choice::device_for_want_of_both && note.before.empty() && !note.after.empty()) {
        note.after += ", no default queue";
    }
    return note;
}

}  // namespace quorvan
