#include "terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quorvan {

namespace {

constexpr std::size_t read_size = 4096;  // bytes taken from the input at a time

}  // namespace

KeyReader::KeyReader(int fd, bool is_terminal, KeyDecoder decoder)
    : fd_(fd), is_terminal_(is_terminal), decoder_(std::move(decoder)) {}

KeyRead KeyReader::read(bool wait, int signal_fd) {
    const auto gone = [&] {
        return KeyRead{is_terminal_ ? KeyRead::Result::terminal_gone : KeyRead::Result::end_of_input, {}};
    };
    for (;;) {
        if (const Key key = decoder_.next(); !key.empty()) return {KeyRead::Result::key, key};

        // A key begun waits for the rest of it until the escape delay has passed since its
        // last bytes; then it is taken as it stands.
        int timeout = wait ? -1 : 0;
        if (decoder_.waiting()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(last_bytes_ + escape_delay - Clock::now()).count();
            if (left <= 0) {
                if (const Key key = decoder_.settle(); !key.empty()) return {KeyRead::Result::key, key};
                continue;
            }
            if (wait) timeout = static_cast<int>(left);
        }

        std::array<pollfd, 2> fds = {{{fd_, POLLIN, 0}, {signal_fd, POLLIN, 0}}};
        const int ready = poll(fds.data(), signal_fd >= 0 ? 2 : 1, timeout);
        if (ready < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return gone();
        }
        if (signal_fd >= 0 && fds[1].revents != 0) return {KeyRead::Result::signal, {}};
        if (ready == 0) {
            if (wait) continue;  // the escape delay ran out: settled at the top
            return {KeyRead::Result::none, {}};
        }
        if (fds[0].revents & POLLNVAL) return {KeyRead::Result::end_of_input, {}};
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::array<char, read_size> bytes;
            const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
            if (n > 0) {
                decoder_.push(std::string_view(bytes.data(), static_cast<std::size_t>(n)));
                last_bytes_ = Clock::now();
                empty_reads_ = 0;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                // Readable, yet nothing to read, again and again: the input is at its end.
                if (++empty_reads_ < 2) continue;
            }
            // The end: what waits of a key begun is taken first.
            if (decoder_.waiting()) {
                if (const Key key = decoder_.settle(); !key.empty()) return {KeyRead::Result::key, key};
                continue;
            }
            return gone();
        }
    }
}

}  // namespace quorvan
