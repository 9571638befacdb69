#include "terminal/tty.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/terminal.h"

namespace quorvan {

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

TtyModes::TtyModes() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isatty(fd) && tcgetattr(fd, &saved_) == 0) {
            fd_ = fd;
            return;
        }
    }
}

void TtyModes::raw() const {
    if (fd_ < 0) return;
    struct termios modes = saved_;
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    while (tcsetattr(fd_, TCSADRAIN, &modes) != 0 && errno == EINTR) {}
}

void TtyModes::restore() const {
    if (fd_ < 0) return;
    while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {}
}

// ---------------------------------------------------------------------------
// Signals: the one piece of process-wide state. The handlers only note the signal and
// write its number into the pipe, which every wait watches; a fatal fault puts the
// terminal's modes back before the fault takes its course.
// ---------------------------------------------------------------------------

namespace {

constexpr std::array<int, 7> watched_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array<int, 5> fatal_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

bool ends_the_program(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT; }

struct SignalState {
    int pipe_read = -1;                           // the waits poll this end
    volatile sig_atomic_t pipe_write = -1;        // the handlers write here
    volatile sig_atomic_t ending = 0;             // a signal that ends the program came in
    volatile sig_atomic_t shut_socket = -1;       // shut down when one does, or -1
    std::array<struct sigaction, 65> previous{};  // the actions to put back, by signal
    // For a fatal fault: the modes and the bytes that leave the terminal usable.
    struct termios saved_modes {};          // the terminal's modes before the program
    volatile sig_atomic_t tty_fd = -1;      // where they are set back; -1: nowhere
    std::array<char, 256> restore_bytes{};  // leave the alternate screen, colours, cursor
    volatile sig_atomic_t restore_length = 0;
};

SignalState signal_state;

extern "C" void on_watched_signal(int sig) {
    const int saved_errno = errno;
    if (ends_the_program(sig)) {
        signal_state.ending = 1;
        if (signal_state.shut_socket >= 0) ::shutdown(signal_state.shut_socket, SHUT_RDWR);
    }
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (signal_state.pipe_write >= 0) {
        [[maybe_unused]] const ssize_t n = write(signal_state.pipe_write, &byte, 1);
    }
    errno = saved_errno;
}

extern "C" void on_fatal_signal(int sig) {
    if (signal_state.restore_length > 0) {
        [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, signal_state.restore_bytes.data(),
                                                 static_cast<std::size_t>(signal_state.restore_length));
    }
    if (signal_state.tty_fd >= 0) tcsetattr(signal_state.tty_fd, TCSAFLUSH, &signal_state.saved_modes);
    // Hand the fault to whoever had it before (the default, or a sanitizer's report).
    sigaction(sig, &signal_state.previous[static_cast<std::size_t>(sig)], nullptr);
    raise(sig);
}

// A descriptor of the pipe moved above the standard ones: with standard input closed,
// the pipe would take descriptor 0, and the keys would be read from it.
int above_standard_descriptors(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

void install_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    sigaction(sig, &action, &signal_state.previous[static_cast<std::size_t>(sig)]);
}

}  // namespace

SignalPipe::SignalPipe() {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        fds[0] = above_standard_descriptors(fds[0]);
        fds[1] = above_standard_descriptors(fds[1]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
        if (fds[0] >= 0) close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
        throw ProgramEnd{70, "quorvan: cannot create a pipe", false};
    }
    signal_state.pipe_read = fds[0];
    signal_state.pipe_write = fds[1];
    signal_state.ending = 0;
    for (int sig : watched_signals) install_handler(sig, on_watched_signal);
    for (int sig : fatal_signals) install_handler(sig, on_fatal_signal);
}

SignalPipe::~SignalPipe() {
    for (int sig : watched_signals) sigaction(sig, &signal_state.previous[static_cast<std::size_t>(sig)], nullptr);
    for (int sig : fatal_signals) sigaction(sig, &signal_state.previous[static_cast<std::size_t>(sig)], nullptr);
    const int write_end = signal_state.pipe_write;
    signal_state.pipe_write = -1;
    if (write_end >= 0) close(write_end);
    if (signal_state.pipe_read >= 0) close(signal_state.pipe_read);
    signal_state.pipe_read = -1;
    signal_state.restore_length = 0;
    signal_state.tty_fd = -1;
}

int SignalPipe::fd() const { return signal_state.pipe_read; }

void SignalPipe::shut_on_ending(int socket) { signal_state.shut_socket = socket; }

int* SignalPipe::ending_flag() {
    static_assert(sizeof(sig_atomic_t) == sizeof(int));
    return const_cast<int*>(&signal_state.ending);
}

PendingSignals SignalPipe::take() const {
    PendingSignals pending;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = read(signal_state.pipe_read, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const int sig = bytes[i];
            if (ends_the_program(sig)) {
                if (pending.ending == 0) pending.ending = sig;
            } else if (sig == SIGTSTP) {
                pending.stop = true;
            } else if (sig == SIGCONT) {
                pending.resumed = true;
            } else if (sig == SIGWINCH) {
                pending.resized = true;
            }
        }
    }
    return pending;
}

void SignalPipe::set_fatal_restore(const TtyModes& modes, const std::string& bytes) const {
    signal_state.restore_length = 0;
    if (bytes.size() <= signal_state.restore_bytes.size()) {
        std::memcpy(signal_state.restore_bytes.data(), bytes.data(), bytes.size());
        signal_state.restore_length = static_cast<sig_atomic_t>(bytes.size());
    }
    signal_state.saved_modes = modes.saved();
    signal_state.tty_fd = modes.fd();
}

void SignalPipe::stop_process() const {
    // The default action stops; the whole process group goes, so that a shell that started
    // the program through a script sees its job stopped. Continued, the handler is put back.
    struct sigaction ours {};
    struct sigaction stop_default {};
    sigemptyset(&stop_default.sa_mask);
    stop_default.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop_default, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace quorvan
