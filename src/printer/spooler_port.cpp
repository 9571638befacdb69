// The spooler port through the spooler library: the queue's state, then one job of
// plain text, and the words for where it went or why it could not.
#include "printer/spooler_port.h"

#include "console/printable.h"
#include "printer/cups_library.h"
#include "printer/spooler_reach.h"

#include "console/status_line.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

namespace quorvan {

namespace {

constexpr int connect_timeout_ms = 30000;
// The most a job's title holds: the spooler lists a longer one, or one with a byte it
// does not take as text, as "Untitled".
constexpr std::size_t longest_job_title = 255;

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

// A printer's state reason as the spooler's commands show it: "media-empty" for
// "media-empty-error", without the level the printer gave it.
std::string_view reason_word(std::string_view reason) {
    for (std::string_view level : {"-error", "-warning", "-report"}) {
        if (reason.ends_with(level)) return reason.substr(0, reason.size() - level.size());
    }
    return reason;
}

// The queue as the spooler reports it: the fault that keeps a job off it and why.
struct QueueCheck {
    std::optional<PrinterError> fault;  // set when no job can be printed on it now
    std::string reason;                 // the spooler's reason for the fault
};

QueueCheck check_queue(const CupsLibrary& cups, http_t* http, const std::string& queue) {
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                          "/printers/%s", queue.c_str());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(wanted)), nullptr, wanted);

    const Response response(cups.cupsDoRequest(http, request, "/"), IppDelete{&cups});  // takes the request
    if (!response || cups.ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return {PrinterError::device_unavailable, ""};  // no such queue, or no answer: the caller says why
    }

    ipp_t* attributes = response.get();
    ipp_attribute_t* accepting = cups.ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !cups.ippGetBoolean(accepting, 0)) {
        return {PrinterError::device_unavailable, "the queue does not accept jobs"};
    }
    ipp_attribute_t* state = cups.ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM);
    if (!state || cups.ippGetInteger(state, 0) != IPP_PSTATE_STOPPED) return {};

    QueueCheck check{PrinterError::device_fault, "the queue is stopped"};
    std::string reasons;
    ipp_attribute_t* listed = cups.ippFindAttribute(attributes, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; listed && i < cups.ippGetCount(listed); ++i) {
        const char* text = cups.ippGetString(listed, i, nullptr);
        const std::string_view reason = reason_word(text ? text : "");
        if (reason.empty() || reason == "none") continue;
        if (reason == "media-empty") check.fault = PrinterError::out_of_paper;
        reasons += (reasons.empty() ? "" : ", ") + std::string(reason);
    }
    if (!reasons.empty()) check.reason += " (" + reasons + ")";
    return check;
}

// Why the spooler at `server` does not answer: the library keeps no reason, so a socket
// path is tried once more for the system's own ("No such file or directory",
// "Connection refused").
std::string why_no_connection(const std::string& server) {
    constexpr std::string_view no_answer = "the spooler does not answer";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!server.starts_with('/') || server.size() >= sizeof address.sun_path) return std::string(no_answer);
    std::memcpy(address.sun_path, server.c_str(), server.size() + 1);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return std::string(no_answer);
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    ::close(probe);
    const char* text = answered ? nullptr : ::strerrordesc_np(error);
    return text ? text : std::string(no_answer);
}

// The program cannot ask for a password in the middle of its screen: a queue that wants
// one refuses the job instead of the library prompting on the terminal.
const char* no_password(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/, const char* /*resource*/,
                        void* /*data*/) {
    return nullptr;
}

// The spooler's waits give up once a signal that ends the program has come in: the
// library asks after every tenth of a second without an answer, up to the ten seconds
// of silence it allows by itself.
constexpr double silence_check_seconds = 0.1;
constexpr int silence_checks = 100;

// After a second without an answer row 25 says so; Escape gives the wait up.
constexpr int silence_checks_to_say = 10;

struct SilenceWatch {
    int* ending = nullptr;         // the signal watch's flag, or null
    SignalWatch* watch = nullptr;  // the keys and row 25, or null
    std::string server;            // the spooler's host or socket, for row 25
    int checks = 0;                // tenths of a second without an answer so far
    bool given_up = false;         // an Escape ended the wait
    bool said = false;             // row 25 says the spooler does not answer

    ~SilenceWatch() {
        if (said) watch->waiting_for("");
    }
};

int keep_waiting(http_t* /*http*/, void* data) {
    auto* silence = static_cast<SilenceWatch*>(data);
    if (silence->ending != nullptr && *silence->ending != 0) return 0;
    if (silence->watch != nullptr) {
        if (silence->watch->escape_waiting()) {
            silence->given_up = true;
            return 0;
        }
        if (!silence->said && silence->checks + 1 >= silence_checks_to_say) {
            silence->said = true;
            silence->watch->waiting_for(note_text("", {"The spooler at ", silence->server, " does not answer"},
                                                  status_message_room(long_wait_way_out)));
        }
    }
    return ++silence->checks < silence_checks ? 1 : 0;
}

// Why a request failed: the library's reason, unless the spooler never answered (the
// library then says "Success"), or an Escape gave the wait up.
std::string failure_reason(const CupsLibrary& cups, const SilenceWatch& silence) {
    if (silence.given_up) return "given up while the spooler did not answer";
    const char* text = cups.cupsLastErrorString();
    const std::string_view reason = text != nullptr ? text : "";
    if (silence.checks >= silence_checks || reason.empty() || reason == "Success") {
        return "the spooler at " + silence.server + " does not answer";
    }
    return std::string(reason);
}

}  // namespace

// The connection's socket is shut down by a signal that ends the program for as long as
// this lives, so that a request blocked on it returns at once.
struct ShutOnEnding {
    SignalWatch* watch = nullptr;  // the program's signal watch, or none
    ~ShutOnEnding() {
        if (watch != nullptr) watch->shut_on_ending(-1);
    }
};

// A connection to the spooler and the queue it is for.
struct SpoolerPort::Connected {
    SilenceWatch silence;  // outlives the connection that asks it
    Connection http{nullptr, HttpClose{nullptr}};
    ShutOnEnding shut;  // given up before the connection is closed
    std::string queue;  // the queue's name, the default destination's too
};

// A signal that ends the program ends the spooler's wait, and then the program.
void SpoolerPort::take_signals() const {
    if (watch_ != nullptr && *watch_->ending_flag() != 0) watch_->take();
}

SpoolerPort::SpoolerPort(std::string queue, std::string server)
    : queue_(std::move(queue)), server_(std::move(server)) {}

SpoolerPort::~SpoolerPort() = default;

PortWrite SpoolerPort::write(std::span<const std::uint8_t> bytes) {
    job_.insert(job_.end(), bytes.begin(), bytes.end());
    return {bytes.size(), std::nullopt};
}

void SpoolerPort::begin_job(std::string_view title) {
    job_.clear();
    // A cartridge typed with a byte above 126 (a glyph of the screen's character set) or
    // read from a file is not text to the spooler: it goes as '?', as on the status line.
    title_ = printable(title).substr(0, longest_job_title);
}

std::optional<PrinterError> SpoolerPort::connect(Connected& connected) {
    const std::string who = queue_.empty() ? "The spooler" : queue_;
    if (!cups_) cups_ = load_cups_library();
    if (!cups_) {  // no spooler library: no spooler
        note_ = {"", who, ": the spooler library (libcups.so.2) cannot be loaded"};
        return PrinterError::device_unavailable;
    }
    const CupsLibrary& cups = *cups_;
    cups.cupsSetPasswordCB2(no_password, nullptr);
    const std::string server = server_.empty() ? cups.cupsServer() : server_;
    connected.silence.ending = watch_ != nullptr ? watch_->ending_flag() : nullptr;
    connected.silence.watch = watch_;
    connected.silence.server = server;
    const SpoolerReach reach =
        reach_spooler(server, cups.ippPort(), watch_, std::chrono::milliseconds(connect_timeout_ms));
    if (!reach.reached) {
        note_ = {"", server, ": " + reach.reason};
        return PrinterError::device_unavailable;
    }
    connected.http =
        Connection(cups.httpConnect2(server.c_str(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                     connect_timeout_ms, connected.silence.ending),
                   HttpClose{&cups});
    if (connected.http) {
        cups.httpSetTimeout(connected.http.get(), silence_check_seconds, keep_waiting, &connected.silence);
        if (watch_ != nullptr) {
            watch_->shut_on_ending(cups.httpGetFd(connected.http.get()));
            connected.shut.watch = watch_;
        }
    }
    take_signals();
    if (!connected.http) {
        note_ = {"", server, ": " + why_no_connection(server)};
        return PrinterError::device_unavailable;
    }
    connected.queue = queue_;
    if (connected.queue.empty()) {
        cups_dest_t* dest = cups.cupsGetNamedDest(connected.http.get(), nullptr, nullptr);
        if (!dest) {
            take_signals();
            note_ = {"", who, ": " + failure_reason(cups, connected.silence)};
            return PrinterError::device_unavailable;
        }
        connected.queue = dest->name;
        cups.cupsFreeDests(1, dest);
    }
    take_signals();
    return std::nullopt;
}

bool SpoolerPort::destination_reachable() {
    Connected connected;
    return !connect(connected);
}

std::optional<PrinterError> SpoolerPort::end_job() {
    if (job_.empty()) return std::nullopt;
    Connected connected;
    if (auto fault = connect(connected)) return fault;
    const CupsLibrary& cups = *cups_;
    http_t* http = connected.http.get();
    const char* queue = connected.queue.c_str();

    const QueueCheck check = check_queue(cups, http, connected.queue);
    take_signals();
    if (check.fault) {
        note_ = {"", connected.queue,
                 ": " + (check.reason.empty() ? failure_reason(cups, connected.silence) : check.reason)};
        return check.fault;
    }

    // Plain text: the queue's filters make of it what its printer takes (a PDF, PostScript,
    // a printer's own language); a raw queue hands it over as it is.
    const char* title = title_.empty() ? nullptr : title_.c_str();
    const int job_id = cups.cupsCreateJob(http, queue, title, 0, nullptr);
    if (job_id == 0) {
        take_signals();
        note_ = {"", connected.queue, ": " + failure_reason(cups, connected.silence)};
        return PrinterError::device_io_error;
    }
    const bool sent = cups.cupsStartDocument(http, queue, job_id, title, CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE &&
                      cups.cupsWriteRequestData(http, reinterpret_cast<const char*>(job_.data()), job_.size()) ==
                          HTTP_STATUS_CONTINUE &&
                      cups.cupsFinishDocument(http, queue) == IPP_STATUS_OK;
    if (!sent) {
        note_ = {"", connected.queue, ": " + failure_reason(cups, connected.silence)};
        // A job half made must not print later on its own.
        cups.cupsCancelJob2(http, queue, job_id, 0);
        take_signals();
        return PrinterError::device_io_error;
    }
    job_.clear();
    note_ = {"printed on ", connected.queue, " (job " + std::to_string(job_id) + ")"};
    return std::nullopt;
}

}  // namespace quorvan
