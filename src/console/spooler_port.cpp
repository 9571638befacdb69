// The spooler port through the spooler library: the queue's state, then one raw job.
#include "console/spooler_port.h"

#include <cups/cups.h>

#include <memory>
#include <string_view>

namespace quorvan {

namespace {

constexpr const char* job_title = "Ammo box insert";
constexpr int connect_timeout_ms = 30000;

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Response = std::unique_ptr<ipp_t, IppDelete>;

// The queue as the spooler reports it: its name, or the fault that keeps a job off it.
struct QueueCheck {
    std::string name;                   // the queue's own name (the default destination's too)
    std::optional<PrinterError> fault;  // set when no job can be printed on it now
};

QueueCheck check_queue(http_t* http, const std::string& queue) {
    ipp_t* request = nullptr;
    if (queue.empty()) {
        request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    } else {
        request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", queue.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }
    static const char* const wanted[] = {"printer-name", "printer-state", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);

    const Response response(cupsDoRequest(http, request, "/"));  // takes the request
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return {"", PrinterError::device_unavailable};  // no spooler, no such queue, no default
    }

    QueueCheck check;
    ipp_t* attributes = response.get();
    if (ipp_attribute_t* name = ippFindAttribute(attributes, "printer-name", IPP_TAG_NAME)) {
        check.name = ippGetString(name, 0, nullptr);
    }
    if (check.name.empty()) check.name = queue;

    ipp_attribute_t* accepting = ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !ippGetBoolean(accepting, 0)) {
        check.fault = PrinterError::device_unavailable;
        return check;
    }
    ipp_attribute_t* state = ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM);
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
        check.fault = PrinterError::device_fault;
        ipp_attribute_t* reasons = ippFindAttribute(attributes, "printer-state-reasons", IPP_TAG_KEYWORD);
        for (int i = 0; reasons && i < ippGetCount(reasons); ++i) {
            const char* reason = ippGetString(reasons, i, nullptr);
            if (reason && std::string_view(reason).starts_with("media-empty")) {
                check.fault = PrinterError::out_of_paper;
            }
        }
    }
    return check;
}

// The program cannot ask for a password in the middle of its screen: a queue that wants
// one refuses the job instead of the library prompting on the terminal.
const char* no_password(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/, const char* /*resource*/,
                        void* /*data*/) {
    return nullptr;
}

}  // namespace

SpoolerPort::SpoolerPort(std::string queue, std::string server)
    : queue_(std::move(queue)), server_(std::move(server)) {}

PortWrite SpoolerPort::write(std::span<const std::uint8_t> bytes) {
    job_.insert(job_.end(), bytes.begin(), bytes.end());
    return {bytes.size(), std::nullopt};
}

void SpoolerPort::begin_job() { job_.clear(); }

std::optional<PrinterError> SpoolerPort::end_job() {
    if (job_.empty()) return std::nullopt;
    cupsSetPasswordCB2(no_password, nullptr);
    const char* server = server_.empty() ? cupsServer() : server_.c_str();
    const Connection http(httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                       connect_timeout_ms, nullptr));
    if (!http) return PrinterError::device_unavailable;

    const QueueCheck queue = check_queue(http.get(), queue_);
    if (queue.fault) return queue.fault;

    const int job_id = cupsCreateJob(http.get(), queue.name.c_str(), job_title, 0, nullptr);
    if (job_id == 0) return PrinterError::device_io_error;
    const bool sent =
        cupsStartDocument(http.get(), queue.name.c_str(), job_id, job_title, CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE &&
        cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(job_.data()), job_.size()) ==
            HTTP_STATUS_CONTINUE &&
        cupsFinishDocument(http.get(), queue.name.c_str()) == IPP_STATUS_OK;
    if (!sent) {
        // A job half made must not print later on its own.
        cupsCancelJob2(http.get(), queue.name.c_str(), job_id, 0);
        return PrinterError::device_io_error;
    }
    job_.clear();
    return std::nullopt;
}

}  // namespace quorvan
