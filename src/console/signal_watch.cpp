#include "console/signal_watch.h"

#include <poll.h>

namespace quorvan {

// The descriptor (or only the time) and the signals, without the keyboard: a signal ends
// the wait once acted on.
short SignalWatch::wait(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{fd, events, 0}, {this->fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
    if (ready > 0 && fds[1].revents != 0) {
        take();  // throws for a signal that ends the program
        return 0;
    }
    return ready > 0 ? fds[0].revents : short{0};
}

}  // namespace quorvan
