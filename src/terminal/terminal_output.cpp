#include "terminal/terminal_output.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quorvan {

TerminalOutput::TerminalOutput(int fd, TerminalCaps caps, EncoderOptions options, int lines, int columns)
    : fd_(fd), encoder_(std::move(caps), options), lines_(lines), columns_(columns) {
    encoder_.set_size(lines, columns);
    too_small_ = lines < window_rows || columns < screen_cols;
}

// All of it, in as few writes as the descriptor takes; a terminal that is gone takes
// nothing more, and the end of input tells the program so.
void TerminalOutput::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

void TerminalOutput::start() { send(encoder_.start_bytes()); }

void TerminalOutput::end() { send(encoder_.end_bytes()); }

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

void TerminalOutput::bell() { send(encoder_.caps().bell); }

}  // namespace quorvan
