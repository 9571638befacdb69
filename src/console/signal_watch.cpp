#include "console/signal_watch.h"

#include <poll.h>

#include <thread>

namespace quorvan {

// Without a terminal: the descriptor alone, or only the time.
short SignalWatch::wait(int fd, short events, std::chrono::milliseconds timeout) {
    if (fd < 0) {
        std::this_thread::sleep_for(timeout);
        return 0;
    }
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, static_cast<int>(timeout.count())) > 0 ? watched.revents : short{0};
}

}  // namespace quorvan
