/*
 * Finds out whether a spooler host takes a TCP connection; the connection itself is closed at once
 * and only the outcome is returned. reach_spooler resolves the name and walks the addresses in the
 * resolver's order, while try_address begins a connect on one of them and waits for it in short
 * slices. A refusal leads to the next address; a connection, an Escape or the deadline shared by
 * the whole walk ends it.
 */
#include "printer/spooler_reach.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/status_line.h"
#include "printer/printer_port.h"

namespace quorvan {

namespace {

using Clock = std::chrono::steady_clock;

// How often the wait looks at the keys for an Escape between the socket's events.
constexpr std::chrono::milliseconds key_look{100};

struct AddressesFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using Addresses = std::unique_ptr<addrinfo, AddressesFree>;

// Owns the descriptor, so it must not be copied: two owners would close the same number twice.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Row 25 says that the spooler does not answer while the wait lasts.
struct SaidWait {
    // Must not be null. The destructor also runs when the wait throws, so the text never outlasts
    // the wait.
    SignalWatch* watch;
    ~SaidWait() { watch->waiting_for(""); }
};

enum class Try { connected, refused, given_up, timed_out };

// One address: a connection begun without blocking, then waited for.
Try try_address(const addrinfo& address, SignalWatch& watch, Clock::time_point deadline, int& error) {
    Socket socket{::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol)};
    if (socket.fd < 0) {
        error = errno;
        return Try::refused;
    }
    if (::connect(socket.fd, address.ai_addr, address.ai_addrlen) == 0) return Try::connected;
    // EINPROGRESS is the normal answer of a non-blocking connect; any other error settles this
    // address at once.
    if (errno != EINPROGRESS) {
        error = errno;
        return Try::refused;
    }
    for (;;) {
        // The cast drops fractions, so less than 1 ms left counts as timed out. With 250 ms left
        // the slices are at most 100, 100 and 50 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Try::timed_out;
        const short events = watch.wait(socket.fd, POLLOUT, std::min(left, key_look));  // throws for an ending
        // Looked at before the events, so Escape wins even when the socket became ready in the
        // same slice.
        if (watch.escape_waiting()) return Try::given_up;
        if (events == 0) continue;
        int result = 0;
        socklen_t size = sizeof result;
        // Being writable only means that the connect has ended; SO_ERROR tells whether it
        // succeeded (0) or why it failed.
        if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0) result = errno;
        if (result == 0) return Try::connected;
        error = result;
        return Try::refused;
    }
}

}  // namespace

SpoolerReach reach_spooler(const std::string& host, int port, SignalWatch* watch, std::chrono::milliseconds limit) {
    // The default result has reached set, which lets the caller go on.
    if (watch == nullptr || host.empty() || host.starts_with('/')) return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return {};
    const Addresses addresses(found);

    watch->waiting_for(
        note_text("", {"The spooler at ", host, " does not answer"}, status_message_room(long_wait_way_out)));
    const SaidWait said{watch};
    // Set once, after the name is resolved, so several addresses do not multiply the limit.
    const auto deadline = Clock::now() + limit;
    int error = 0;
    for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
        switch (try_address(*address, *watch, deadline, error)) {
        case Try::connected:
            return {};
        case Try::given_up:
            return {false, true, "given up while the spooler did not answer"};
        case Try::timed_out:
            return {false, false, "the spooler does not answer"};
        case Try::refused:
            break;  // the next address, if any
        }
    }
    // Only refusals lead here, and the error is that of the last address tried. An unknown number
    // gives null, hence the fallback text.
    const char* text = ::strerrordesc_np(error);
    return {false, false, text != nullptr ? text : "the spooler does not answer"};
}

}  // namespace quorvan
