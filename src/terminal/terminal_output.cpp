#include "terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

namespace quorvan {

namespace {

// How long the end's bytes wait for a terminal that is slow to take them.
constexpr std::chrono::milliseconds end_wait{1000};

}  // namespace

TerminalOutput::TerminalOutput(int fd, TerminalCaps caps, EncoderOptions options, int lines, int columns)
    : fd_(fd), encoder_(std::move(caps), options), lines_(lines), columns_(columns) {
    encoder_.set_size(lines, columns);
    too_small_ = lines < window_rows || columns < screen_cols;
}

// All of it, in as few writes as the descriptor takes. A terminal that takes nothing is
// waited for (the signals acted on meanwhile) up to a bound; one that fails a write, or
// takes nothing for the bound, is lost and takes nothing more.
void TerminalOutput::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !lost_) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            if (waits_.interrupted && !finishing_) waits_.interrupted();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (finishing_) {
                pollfd room{fd_, POLLOUT, 0};
                if (::poll(&room, 1, static_cast<int>(end_wait.count())) <= 0) lost_ = true;
            } else if (!waits_.room || !waits_.room(fd_)) {
                lost_ = true;
            }
        } else {
            lost_ = true;
        }
    }
}

void TerminalOutput::start() { send(encoder_.start_bytes()); }

// The end waits for nothing: a terminal that takes nothing then is left as it is.
void TerminalOutput::end() {
    finishing_ = true;
    send(encoder_.end_bytes());
    finishing_ = false;
}

void TerminalOutput::draw() {
    if (too_small_) return;
    if (have_model_) send(encoder_.encode(model_));
}

void TerminalOutput::present(const Screen& screen) {
    model_ = screen;
    have_model_ = true;
    draw();
}

void TerminalOutput::resize(int lines, int columns) {
    lines_ = lines;
    columns_ = columns;
    encoder_.set_size(lines, columns);
    too_small_ = lines < window_rows || columns < screen_cols;
    if (too_small_) {
        send(encoder_.notice(small_terminal_notice));
    } else if (have_model_) {
        draw();
    } else {
        send(encoder_.notice(""));
    }
}

void TerminalOutput::redraw_all() { resize(lines_, columns_); }

void TerminalOutput::bell(int times) {
    std::string bells;
    for (int i = 0; i < times; ++i) bells += encoder_.caps().bell;
    send(bells);
}

}  // namespace quorvan
