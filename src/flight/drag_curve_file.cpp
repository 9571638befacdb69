#include "flight/drag_curve_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace quorvan {

namespace {

// Closes the descriptor on every way out.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

DragFileText read_drag_file(const std::string& path) {
    // Without waiting: a FIFO with no writer would hold the command up for ever.
    const OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return {std::nullopt, std::strerror(errno)};
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return {std::nullopt, std::strerror(errno)};
    if (!S_ISREG(status.st_mode)) return {std::nullopt, "not a regular file"};
    if (static_cast<std::size_t>(status.st_size) > most_drag_file_bytes) {
        return {std::nullopt, "larger than a curve's file (" + std::to_string(most_drag_file_bytes / 1024) + " KiB)"};
    }
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {std::nullopt, std::strerror(errno)};
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
        // A file that grows while it is read is still held to the bound.
        if (text.size() > most_drag_file_bytes) {
            return {std::nullopt,
                    "larger than a curve's file (" + std::to_string(most_drag_file_bytes / 1024) + " KiB)"};
        }
    }
    return {std::move(text), {}};
}

}  // namespace quorvan
