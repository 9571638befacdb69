// The spooler port through the spooler library: the queue's state, then one raw job.
#include "printer/spooler_port.h"

#include "printer/cups_library.h"

#include <memory>
#include <string_view>

namespace quorvan {

namespace {

constexpr const char* job_title = "Ammo box insert";
constexpr int connect_timeout_ms = 30000;

struct HttpClose {
    const CupsLibrary* cups;
    void operator()(http_t* http) const { cups->httpClose(http); }
};
struct IppDelete {
    const CupsLibrary* cups;
    void operator()(ipp_t* ipp) const { cups->ippDelete(ipp); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Response = std::unique_ptr<ipp_t, IppDelete>;

// The queue as the spooler reports it: its name, or the fault that keeps a job off it.
struct QueueCheck {
    std::string name;                   // the queue's own name (the default destination's too)
    std::optional<PrinterError> fault;  // set when no job can be printed on it now
};

QueueCheck check_queue(const CupsLibrary& cups, http_t* http, const std::string& queue) {
    ipp_t* request = nullptr;
    if (queue.empty()) {
        request = cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    } else {
        request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                              "/printers/%s", queue.c_str());
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }
    static const char* const wanted[] = {"printer-name", "printer-state", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(wanted)), nullptr, wanted);

    const Response response(cups.cupsDoRequest(http, request, "/"), IppDelete{&cups});  // takes the request
    if (!response || cups.ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return {"", PrinterError::device_unavailable};  // no spooler, no such queue, no default
    }

    QueueCheck check;
    ipp_t* attributes = response.get();
    if (ipp_attribute_t* name = cups.ippFindAttribute(attributes, "printer-name", IPP_TAG_NAME)) {
        check.name = cups.ippGetString(name, 0, nullptr);
    }
    if (check.name.empty()) check.name = queue;

    ipp_attribute_t* accepting = cups.ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !cups.ippGetBoolean(accepting, 0)) {
        check.fault = PrinterError::device_unavailable;
        return check;
    }
    ipp_attribute_t* state = cups.ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM);
    if (state && cups.ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
        check.fault = PrinterError::device_fault;
        ipp_attribute_t* reasons = cups.ippFindAttribute(attributes, "printer-state-reasons", IPP_TAG_KEYWORD);
        for (int i = 0; reasons && i < cups.ippGetCount(reasons); ++i) {
            const char* reason = cups.ippGetString(reasons, i, nullptr);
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

SpoolerPort::~SpoolerPort() = default;

PortWrite SpoolerPort::write(std::span<const std::uint8_t> bytes) {
    job_.insert(job_.end(), bytes.begin(), bytes.end());
    return {bytes.size(), std::nullopt};
}

void SpoolerPort::begin_job() { job_.clear(); }

std::optional<PrinterError> SpoolerPort::end_job() {
    if (job_.empty()) return std::nullopt;
    if (!cups_) cups_ = load_cups_library();
    if (!cups_) return PrinterError::device_unavailable;  // no spooler library: no spooler
    const CupsLibrary& cups = *cups_;
    cups.cupsSetPasswordCB2(no_password, nullptr);
    const char* server = server_.empty() ? cups.cupsServer() : server_.c_str();
    const Connection http(cups.httpConnect2(server, cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                            connect_timeout_ms, nullptr),
                          HttpClose{&cups});
    if (!http) return PrinterError::device_unavailable;

    const QueueCheck queue = check_queue(cups, http.get(), queue_);
    if (queue.fault) return queue.fault;

    const int job_id = cups.cupsCreateJob(http.get(), queue.name.c_str(), job_title, 0, nullptr);
    if (job_id == 0) return PrinterError::device_io_error;
    const bool sent = cups.cupsStartDocument(http.get(), queue.name.c_str(), job_id, job_title, CUPS_FORMAT_RAW, 1) ==
                          HTTP_STATUS_CONTINUE &&
                      cups.cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(job_.data()), job_.size()) ==
                          HTTP_STATUS_CONTINUE &&
                      cups.cupsFinishDocument(http.get(), queue.name.c_str()) == IPP_STATUS_OK;
    if (!sent) {
        // A job half made must not print later on its own.
        cups.cupsCancelJob2(http.get(), queue.name.c_str(), job_id, 0);
        return PrinterError::device_io_error;
    }
    job_.clear();
    return std::nullopt;
}

}  // namespace quorvan
