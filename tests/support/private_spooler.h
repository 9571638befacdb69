// A private print spooler for tests: its own cupsd in a temporary folder, listening on
// a unix socket, with queues whose device appends every job to a file of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quorvan::testing {

class PrivateSpooler {
public:
    // Starts the spooler; when it cannot be started, running() is false and why_not()
    // says why (a test then skips with that message).
    PrivateSpooler();
    ~PrivateSpooler();
    PrivateSpooler(const PrivateSpooler&) = delete;
    PrivateSpooler& operator=(const PrivateSpooler&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& why_not() const { return why_not_; }
    const std::string& socket() const { return socket_; }

    // A raw queue, accepting and idle, with the default policy, whose device appends each
    // job to paper(name). Called again, it makes the queue so again.
    bool add_queue(const std::string& name);
    // A queue with a driver, made by the spooler's own lpadmin from the PPD file `ppd`:
    // the queue's filters make each job into what the driver's printer takes, which its
    // device appends to paper(name). False, with why_not() saying why, when it fails.
    bool add_driver_queue(const std::string& name, const std::string& ppd);
    bool set_accepting(const std::string& name, bool accepting);
    // Stops the queue's printer with these state reasons ("paused", "media-empty-error").
    bool stop_printer(const std::string& name, const std::vector<std::string>& reasons);
    bool resume_printer(const std::string& name);
    bool set_default(const std::string& name);
    // The queue's operation policy becomes one that refuses every job.
    bool refuse_submissions(const std::string& name);

    // Waits until the queue's device has printed `count` jobs and the spooler has finished
    // them (no job queued or printing); false when time runs out, a bound for a run that
    // is stuck rather than a timing.
    bool wait_for_jobs(const std::string& name, int count, std::chrono::milliseconds limit = std::chrono::seconds(30));
    int jobs_printed(const std::string& name) const;
    std::string paper(const std::string& name) const;
    // The document format of each job as the device got it ("text/plain"), one a line.
    std::string formats(const std::string& name) const;
    // The title of each job as the spooler holds it and hands it to the device, one a line.
    std::string titles(const std::string& name) const;

    // Ends the spooler, as a stopped service.
    void stop();

private:
    bool queue_at_rest(const std::string& name) const;

    TempFolder folder_;    // configuration, spool, logs, the device's files
    std::string socket_;   // where the spooler listens
    pid_t pid_ = -1;       // the spooler's process, -1 when not running
    std::string why_not_;  // why the spooler is not running
};

}  // namespace quorvan::testing
