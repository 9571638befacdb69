/*
 * Runs a program on a pseudo-terminal and gathers the bytes it writes, replaying them through a
 * terminal emulator when a screen is asked for. The constructor forks the program; keys go in
 * through the master end, and the waiting calls drain that end into one growing buffer, which the
 * screen and the text searches share. The slave end stays open on this side, so that its input
 * queue can be measured and its output stopped. The exit status is kept once collected, because a
 * process can be reaped only once.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace quorvan::testing {

using Clock = std::chrono::steady_clock;

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& environment, bool utf8)
    : utf8_(utf8) {
    struct winsize size {};
    size.ws_row = screen_rows;
    size.ws_col = screen_cols;
    // Returning here leaves pid_ at -1, so started() is false.
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setsid();
        // After setsid the child has no terminal, and on Linux the first tty a session leader
        // opens without O_NOCTTY becomes its controlling one; the inherited slave_ was opened
        // before that.
        const int tty = ::open(::ttyname(slave_), O_RDWR);  // the controlling terminal
        if (tty < 0) ::_exit(126);
        ::dup2(tty, 0);
        ::dup2(tty, 1);
        ::dup2(tty, 2);
        // A descriptor that landed on 0 to 2 is itself a standard stream and has to stay open.
        if (tty > 2) ::close(tty);
        ::unsetenv("TMUX");  // the terminal is this pty, not a tmux pane around the run
        // putenv keeps the pointer and makes no copy; the strings last until exec replaces the
        // process.
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));  // close-on-exec; -1 before 5.3
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    // Once the status is collected the pid is reaped and may be given to another process, so no
    // signal goes to it then.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {pidfd_, master_, slave_}) {
        if (fd >= 0) ::close(fd);
    }
}

namespace {

// The bytes a process has read so far, by its own count.
long long bytes_read(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.starts_with("rchar: ")) return std::stoll(line.substr(7));
    }
    // With -1 the comparison in wait_read cannot hold, so a process that is gone runs into the
    // deadline.
    return -1;
}

// The emulated screen as text, one row a line.
std::string text_of(const EmulatedTerminal& screen) {
    std::string text;
    for (int row = 1; row <= screen.rows(); ++row) text += screen.row_text(row) + "\n";
    return text;
}

std::chrono::milliseconds left_until(Clock::time_point deadline) {
    // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not a poll that returns at once;
    // a passed deadline gives 0, as poll takes a negative time for no limit.
    return std::max(0ms, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
}

}  // namespace

void PtyProgram::send(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        if (n < 0) {  // the terminal's input is full: what the program writes meanwhile is read
            // Both directions are polled, because a program blocked on its own output would not
            // get round to reading its input.
            pollfd room{master_, POLLOUT | POLLIN, 0};
            ::poll(&room, 1, 100);
            read_output();
        }
    }
}

void PtyProgram::type(std::string_view bytes) {
    // The count is taken before the bytes go out: taken after, it could already include them, and
    // wait_read would wait for a read that had passed.
    read_before_ = bytes_read(pid_);
    send(bytes);
}

bool PtyProgram::wait_read(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int waiting = 0;
        // Both tests are needed: the count also rises when the program reads a file, and an empty
        // queue alone does not show that a read took place.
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
    }
}

bool PtyProgram::ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // A program killed by SIGKILL, signal 9, gives 137, as in a shell.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool PtyProgram::read_within(std::chrono::milliseconds timeout) {
    // Without a pidfd (a kernel before 5.3) the program's end is looked for every 5 ms.
    const std::chrono::milliseconds wait = pidfd_ >= 0 ? timeout : std::min(timeout, 5ms);
    // poll passes over an entry whose descriptor is negative, so the same array serves without a
    // pidfd.
    pollfd ready[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    ::poll(ready, 2, static_cast<int>(wait.count()));
    const bool output = (ready[0].revents & POLLIN) != 0;
    read_output();  // a read takes in what the program wrote before it ended
    // Output in this round gives true even if the program has ended, so the caller examines the
    // last bytes before it gives up.
    return output || (pidfd_ >= 0 && (ready[1].revents & POLLIN) == 0) || !ended();
}

const EmulatedTerminal& PtyProgram::screen() const {
    if (!screen_) screen_ = std::make_unique<EmulatedTerminal>(screen_rows, screen_cols, utf8_);
    // The emulator keeps its state between calls, so it gets just the bytes past fed_; feeding the
    // earlier ones again would draw them twice.
    screen_->feed(std::string_view(output_).substr(fed_));
    fed_ = output_.size();
    return *screen_;
}

std::string PtyProgram::screen_text() const { return text_of(screen()); }

bool PtyProgram::wait_for_screen(const std::function<bool(const EmulatedTerminal&)>& holds,
                                 std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    read_output();
    while (!holds(screen())) {
        // The condition is tried once more here, since the last read may have brought the awaited
        // output.
        if (Clock::now() > deadline || !read_within(left_until(deadline))) return holds(screen());
    }
    return true;
}

bool PtyProgram::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
    return wait_for_screen([text](const EmulatedTerminal& s) { return text_of(s).find(text) != std::string::npos; },
                           timeout);
}

bool PtyProgram::wait_for_output(std::string_view text, std::size_t from, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    read_output();
    while (output_.find(text, from) == std::string::npos) {
        if (Clock::now() > deadline || !read_within(left_until(deadline))) {
            return output_.find(text, from) != std::string::npos;
        }
    }
    return true;
}

void PtyProgram::read_until_quiet(std::chrono::milliseconds quiet) {
    for (;;) {
        pollfd readable{master_, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(quiet.count())) <= 0) return;
        read_output();
    }
}

void PtyProgram::resize(int rows, int cols) {
    read_output();
    screen();  // what came before the resize was drawn at the old size
    // The emulator changes size before TIOCSWINSZ raises SIGWINCH, so the program's redraw is fed
    // to a screen of the new size.
    screen_->resize(rows, cols);
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::stop_output(bool stop) { ::tcflow(slave_, stop ? TCOOFF : TCOON); }

void PtyProgram::signal(int signal) { ::kill(pid_, signal); }

std::optional<int> PtyProgram::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!ended()) {
        if (Clock::now() > deadline) return std::nullopt;
        read_within(left_until(deadline));
    }
    // The program may have written between the last read and its end, so one more read completes
    // output().
    read_output();
    return status_;
}

}  // namespace quorvan::testing
