/*
 * Runs a program on a pseudo-terminal and plays its user from the master end. The constructor
 * forks the program onto the slave end, type() writes keys, and the waiting calls poll until a
 * deadline. Those waits keep calling read_output(), which adds what the program wrote to the raw
 * output and to the emulated screen, so a full terminal buffer does not block the program.
 * wait_read() measures against the count type() stored, so it belongs after a type().
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace quorvan::testing {

using Clock = std::chrono::steady_clock;

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& environment) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setsid();
        // After setsid() the session has no terminal, and opening one without O_NOCTTY makes it
        // the controlling one.
        const int tty = ::open(::ttyname(slave_), O_RDWR);  // the controlling terminal
        if (tty < 0) ::_exit(126);
        ::dup2(tty, 0);
        ::dup2(tty, 1);
        ::dup2(tty, 2);
        if (tty > 2) ::close(tty);
        ::unsetenv("TMUX");
        // putenv() keeps the pointer itself; the strings live in the child's copy of the caller's
        // vector until exec.
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    // A set status_ means the process was already reaped, and its number may by then belong to
    // another.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

namespace {

// The bytes a process has read so far, by its own count.
long long bytes_read(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.starts_with("rchar: ")) return std::stoll(line.substr(7));
    }
    // Below any real count, so wait_read() runs to its deadline when the count cannot be had.
    return -1;
}

}  // namespace

void PtyProgram::type(std::string_view bytes) {
    read_before_ = bytes_read(pid_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        // The master does not block, so a full input queue fails the write; wait up to 100 ms for
        // room and go on from `done`.
        if (n < 0) {
            pollfd room{master_, POLLOUT, 0};
            ::poll(&room, 1, 100);
        }
    }
}

bool PtyProgram::wait_read(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int waiting = 0;
        // Both halves are needed: an empty queue alone could be seen before the keys arrive, and a
        // grown count alone could mean a partial read.
        if (bytes_read(pid_) > read_before_ && ::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0) return true;
        if (Clock::now() > deadline) return false;
        read_output();
        std::this_thread::sleep_for(1ms);
    }
}

void PtyProgram::read_output() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        output_.append(buffer, static_cast<std::size_t>(n));
        screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

std::string PtyProgram::screen_text() const {
    std::string text;
    for (int row = 1; row <= screen_.rows(); ++row) text += screen_.row_text(row) + "\n";
    return text;
}

bool PtyProgram::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        read_output();
        if (screen_text().find(text) != std::string::npos) return true;
        if (Clock::now() > deadline) return false;
        pollfd readable{master_, POLLIN, 0};
        ::poll(&readable, 1, 10);
    }
}

void PtyProgram::stop_output(bool stop) { ::tcflow(slave_, stop ? TCOOFF : TCOON); }

std::optional<int> PtyProgram::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // The status is kept because a process can be reaped once; later calls return it at
            // once. SIGKILL, 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (Clock::now() > deadline) return std::nullopt;
        read_output();
        std::this_thread::sleep_for(5ms);
    }
    // Picks up what was written between the last read and the end.
    read_output();
    return status_;
}

}  // namespace quorvan::testing
