// The printer when QUORVAN_PRINTER is unset: the first parallel printer where the system
// has one, else the spooler's default destination, chosen when the first insert is
// printed rather than at start-up.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printer/device_port.h"
#include "printer/printer_port.h"

namespace quorvan {

// At the first begin_job: `device` (/dev/lp0) if the path exists; otherwise the
// spooler's default destination if the spooler answers and has one; otherwise `device`
// all the same, whose faults then show the notice and the request. The first two are
// kept for the rest of the run; the last is chosen again at the next begin_job, so that
// a printer plugged in or a spooler started meanwhile is found.
class DefaultPrinterPort final : public PrinterPort {
public:
    explicit DefaultPrinterPort(std::string device = std::string(default_printer_device), std::string server = "",
                                std::chrono::milliseconds deadline = printer_deadline);
    ~DefaultPrinterPort() override;

    PortWrite write(std::span<const std::uint8_t> bytes) override;
    void begin_job(std::string_view title) override;
    std::optional<PrinterError> end_job() override;
    PortNote note() const override;

private:
    // What was chosen: none before the first job.
    enum class Choice { none, device, spooler, device_for_want_of_both };

    void choose();

    std::string device_;                  // the first parallel printer
    std::string server_;                  // where the spooler listens, empty for the usual place
    std::chrono::milliseconds deadline_;  // for the device
    Choice choice_ = Choice::none;        // what the port is, once chosen
    std::unique_ptr<PrinterPort> port_;   // the chosen port
};

}  // namespace quorvan
