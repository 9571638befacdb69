/*
 * Runs a CUPS daemon of the test's own in a temporary folder, with queues whose device is a plain
 * file, so that tests can print and read back what arrived. The constructor writes the
 * configuration, forks the daemon and waits until its socket answers; if it gives up, the reason
 * is left in why_not_. Queue methods send IPP requests over that socket, except the one for driver
 * queues, which runs lpadmin. Jobs pass through the backend script into files under paper/, which
 * the reading methods open by queue name. Those files are complete only once wait_for_jobs has
 * returned true.
 */
#include "support/private_spooler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace quorvan::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* cupsd_program = "/usr/sbin/cupsd";

// Appends each job to the file named by its device URI (paper:/path), the job's
// document format as the spooler gave it to the device to the same path with ".formats"
// added, the job's title as the spooler passes it to every backend (its third argument)
// with ".titles" added, and the job's number with ".jobs" added, once the bytes are written.
constexpr const char* paper_backend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct paper "Unknown" "Paper file"'; exit 0; fi
out="${DEVICE_URI#paper:}"
if [ -n "$6" ]; then cat "$6" >> "$out" || exit 1; else cat >> "$out" || exit 1; fi
echo "${CONTENT_TYPE:-unknown}" >> "$out.formats"
printf '%s\n' "$3" >> "$out.titles"
echo "$1" >> "$out.jobs"
exit 0
)";

constexpr const char* lpadmin_program = "/usr/sbin/lpadmin";
constexpr const char* system_filters = "/usr/lib/cups/filter";

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

// The URI only names the queue inside a request; the connection itself goes to the private socket.
// httpAssembleURIf also escapes characters in the name that a URI cannot hold.
std::string printer_uri(const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.c_str());
    return uri;
}

// Sends one administrative request for a queue; takes the request.
bool send(const std::string& socket, ipp_t* request) {
    // CUPS takes a host name that begins with a slash as the path of a local socket, and the port
    // then plays no part. Connecting may take up to 5 seconds.
    http_t* http = httpConnect2(socket.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http) {
        // cupsDoRequest frees the request it is given; on this path it is not reached, so the
        // request is freed here.
        ippDelete(request);
        return false;
    }
    // What is deleted here is the response, which may be null; ippDelete accepts that.
    ippDelete(cupsDoRequest(http, request, "/admin/"));
    // The successful IPP codes are the lowest ones, up to this constant, so success with a remark,
    // such as ignored attributes, counts as well.
    const bool ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    httpClose(http);
    return ok;
}

// Operation attributes have to stand before printer attributes in an IPP request, so callers add
// the printer's own after these.
ipp_t* queue_request(ipp_op_t operation, const std::string& name) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri(name).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

}  // namespace

PrivateSpooler::PrivateSpooler() {
    if (::access(cupsd_program, X_OK) != 0) {
        why_not_ = std::string(cupsd_program) + " is not installed (Debian package cups-daemon)";
        return;
    }
    if (folder_.root().empty()) {
        why_not_ = "no temporary folder";
        return;
    }
    const std::string root = folder_.root().string();
    socket_ = folder_.path("cups.sock");
    for (const char* dir : {"spool", "cache", "state", "logs", "bin", "bin/backend", "paper"}) {
        std::filesystem::create_directories(folder_.path(dir));
    }
    // ServerBin is set to bin below, and cupsd looks there for its daemons, filters and backends.
    // The first two are borrowed from the system, while the backend folder is the test's own and
    // holds just the paper script.
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", folder_.path("bin/daemon"));
    // The system's filters, for queues with a driver (Debian cups-filters).
    std::filesystem::create_directory_symlink(system_filters, folder_.path("bin/filter"));
    // cupsd picks the backend whose file name is the scheme of the device URI, so this name must
    // match the "paper:" that the queues are given.
    const std::string backend = folder_.path("bin/backend/paper");
    write_text(backend, paper_backend);
    // Run as root, the spooler runs a backend that others cannot read as root, which may
    // write in this folder; as any other user it runs everything as that user.
    const bool root_user = ::geteuid() == 0;
    ::chmod(backend.c_str(), root_user ? 0700 : 0755);

    // The socket is the sole Listen line, so no network port is opened. The default policy lets
    // anyone do anything; no-jobs differs in asking for a user who does not exist before a job may
    // be created or sent, which refuse_submissions relies on.
    write_text(folder_.path("cupsd.conf"),
               "Listen " + socket_ +
                   "\n"
                   "LogLevel warn\n"
                   "DefaultAuthType None\n"
                   "WebInterface No\n"
                   "Browsing No\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"
                   "<Policy no-jobs>\n"
                   "  <Limit Create-Job Print-Job Print-URI Send-Document>\n"
                   "    AuthType Basic\n    Require user no-such-user\n    Order allow,deny\n    Allow all\n"
                   "  </Limit>\n"
                   "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                   "</Policy>\n");
    // What the daemon writes is directed below the temporary root; DataDir alone points at the
    // system's files.
    std::string files = "ServerRoot " + root +
                        "\n"
                        "RequestRoot " +
                        root +
                        "/spool\n"
                        "TempDir " +
                        root +
                        "/spool\n"
                        "StateDir " +
                        root +
                        "/state\n"
                        "CacheDir " +
                        root +
                        "/cache\n"
                        "AccessLog " +
                        root +
                        "/logs/access_log\n"
                        "ErrorLog " +
                        root +
                        "/logs/error_log\n"
                        "PageLog " +
                        root +
                        "/logs/page_log\n"
                        "ServerBin " +
                        root +
                        "/bin\n"
                        "DataDir /usr/share/cups\n"
                        "Printcap " +
                        root +
                        "/printcap\n"
                        "Sandboxing Relaxed\n";
    // A daemon started by an ordinary user cannot switch to another account, so it is told to use
    // the test's own user and group, as numbers.
    if (!root_user) {
        files += "User " + std::to_string(::geteuid()) + "\nGroup " + std::to_string(::getegid()) + "\n";
    }
    write_text(folder_.path("cups-files.conf"), files);

    // The paths are built before the fork so that the child needs no memory allocation between
    // fork and exec, which could hang if another thread held the allocator's lock.
    const std::string conf = folder_.path("cupsd.conf");
    const std::string files_conf = folder_.path("cups-files.conf");
    const std::string log = folder_.path("logs/cupsd.out");
    const pid_t pid = ::fork();
    if (pid < 0) {
        why_not_ = "fork failed";
        return;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test
        // Output goes to a file that the parent quotes if the daemon ends early. The -f option
        // keeps cupsd in the foreground, so the forked process is the daemon itself and its number
        // serves for waiting and killing. A failed exec ends with 127 and is noticed in the same
        // way.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(cupsd_program, "cupsd", "-f", "-c", conf.c_str(), "-s", files_conf.c_str(), nullptr);
        ::_exit(127);
    }
    pid_ = pid;

    // Ready once it answers on its socket.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < give_up) {
        int status = 0;
        // An early death is caught here instead of after the full 10 seconds. The call also reaps
        // the process, so pid_ is cleared to keep stop() from signalling a number that may since
        // belong to another.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_not_ = "cupsd ended at start: " + read_file(log) + read_file(folder_.path("logs/error_log"));
            return;
        }
        // A connection is proof enough of readiness; no request is sent.
        if (http_t* http =
                httpConnect2(socket_.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
            httpClose(http);
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    stop();
    why_not_ = "cupsd did not answer on its socket within 10 seconds";
}

PrivateSpooler::~PrivateSpooler() { stop(); }

void PrivateSpooler::stop() {
    // Makes a second call harmless and guards kill(), for which 0 means the whole process group
    // and -1 every process it may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    int status = 0;
    // waitpid gives 0 while the daemon still runs. It has 5 seconds to end by itself after
    // SIGTERM; then it is killed and waited for, so no zombie is left.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
}

// The operation creates the queue or changes one of that name. With no driver named, jobs for
// queue "a" end in paper/a, the path that the reading methods rebuild from the name.
bool PrivateSpooler::add_queue(const std::string& name) {
    ipp_t* request = queue_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name);
    const std::string device = "paper:" + folder_.path("paper/" + name);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.c_str());
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    // Naming the policy means that adding a queue again lifts an earlier refuse_submissions.
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-op-policy", nullptr, "default");
    return send(socket_, request);
}

bool PrivateSpooler::add_driver_queue(const std::string& name, const std::string& ppd) {
    if (::access(lpadmin_program, X_OK) != 0) {
        why_not_ = std::string(lpadmin_program) + " is not installed (Debian package cups-client)";
        return false;
    }
    if (::access(ppd.c_str(), R_OK) != 0) {
        why_not_ = ppd + " is not installed (Debian package cups-filters)";
        return false;
    }
    // The same device path as in add_queue, so the reading methods work for both kinds of queue.
    // The order of lpadmin's options matters: -E after -p enables the queue and lets it accept
    // jobs, whereas before -p it would ask for encryption.
    const std::string device = "paper:" + folder_.path("paper/" + name);
    const std::string log = folder_.path("logs/lpadmin.out");
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(lpadmin_program, "lpadmin", "-h", socket_.c_str(), "-p", name.c_str(), "-E", "-v", device.c_str(), "-P",
                ppd.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so WIFEXITED is tested first.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    why_not_ = "lpadmin failed: " + read_file(log);
    return false;
}

bool PrivateSpooler::set_accepting(const std::string& name, bool accepting) {
    return send(socket_, queue_request(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS, name));
}

// Call this once the queue is at rest, or the end of a running job may set it idle again.
// resume_printer is the reverse.
bool PrivateSpooler::stop_printer(const std::string& name, const std::vector<std::string>& reasons) {
    ipp_t* request = queue_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_STOPPED);
    // These pointers refer to the strings in reasons and are needed only until ippAddStrings has
    // copied them.
    std::vector<const char*> words;
    for (const std::string& reason : reasons) words.push_back(reason.c_str());
    ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", static_cast<int>(words.size()),
                  nullptr, words.data());
    return send(socket_, request);
}

bool PrivateSpooler::resume_printer(const std::string& name) {
    ipp_t* request = queue_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    // The keyword "none" is IPP's way of saying that no reason applies, so it replaces those given
    // on stopping.
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, "none");
    return send(socket_, request);
}

bool PrivateSpooler::set_default(const std::string& name) {
    return send(socket_, queue_request(IPP_OP_CUPS_SET_DEFAULT, name));
}

// The queue goes on accepting jobs by its own attribute; it is the policy that turns the
// submission away. set_accepting(false) gives the other kind of refusal.
bool PrivateSpooler::refuse_submissions(const std::string& name) {
    ipp_t* request = queue_request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-op-policy", nullptr, "no-jobs");
    return send(socket_, request);
}

// The backend writes the job number last, one a line, so a count of 2 means that the bytes,
// formats and titles of two jobs are already in their files.
int PrivateSpooler::jobs_printed(const std::string& name) const {
    const std::string jobs = read_file(folder_.path("paper/" + name + ".jobs"));
    int count = 0;
    for (char c : jobs) count += c == '\n';
    return count;
}

bool PrivateSpooler::queue_at_rest(const std::string& name) const {
    http_t* http =
        httpConnect2(socket_.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http) return false;
    ipp_t* request = queue_request(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
    static const char* const wanted[] = {"printer-state", "queued-job-count"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* queued = ippFindAttribute(response, "queued-job-count", IPP_TAG_INTEGER);
    // A failed request leaves both attributes null and reads as not at rest, so a waiting caller
    // tries again. A stopped queue is at rest only if no job is held in it.
    const bool at_rest =
        state && queued && ippGetInteger(state, 0) != IPP_PSTATE_PROCESSING && ippGetInteger(queued, 0) == 0;
    ippDelete(response);
    httpClose(http);
    return at_rest;
}

// The count is the total since the queue's files were begun, not since this call: after a second
// job, wait for 2. The file is looked at first, which spares a request to the daemon while jobs
// are still missing.
bool PrivateSpooler::wait_for_jobs(const std::string& name, int count, std::chrono::milliseconds limit) {
    // The device has written the job before the spooler has finished it: until then the
    // queue is still processing, and a change made to it meanwhile (stopping it) may be
    // undone when the spooler sets it idle after the job.
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (jobs_printed(name) < count || !queue_at_rest(name)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Jobs are appended, so this is the output of all of them so far, run together without a
// separator.
std::string PrivateSpooler::paper(const std::string& name) const { return read_file(folder_.path("paper/" + name)); }

// One line for each job, in the order in which the backend finished writing them.
std::string PrivateSpooler::formats(const std::string& name) const {
    return read_file(folder_.path("paper/" + name + ".formats"));
}

std::string PrivateSpooler::titles(const std::string& name) const {
    return read_file(folder_.path("paper/" + name + ".titles"));
}

}  // namespace quorvan::testing
