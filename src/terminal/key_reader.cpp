#include "terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>

namespace quorvan {

namespace {

constexpr std::size_t read_size = 4096;  // bytes taken from the input at a time
// Reads of a full buffer in one burst at most: keys that come without end (a pipe of
// them) are taken in turns with the program's work.
constexpr int max_reads_at_once = 16;

// The time left until `until`, to the nanosecond: a wait in whole milliseconds made each
// half-millisecond pass of the printer fault's pause last a whole one, and the pause two
// seconds. None waits without end.
std::optional<timespec> poll_timeout(std::optional<KeyReader::Clock::time_point> until,
                                     KeyReader::Clock::time_point now) {
    if (!until) return std::nullopt;
    using namespace std::chrono;
    constexpr seconds longest{1'000'000};
    const nanoseconds left = std::clamp<nanoseconds>(*until - now, nanoseconds{0}, longest);
    const seconds whole = duration_cast<seconds>(left);
    return timespec{static_cast<time_t>(whole.count()), static_cast<long>((left - whole).count())};
}

}  // namespace

KeyReader::KeyReader(int fd, bool is_terminal, KeyDecoder decoder, Now now)
    : fd_(fd), is_terminal_(is_terminal), decoder_(std::move(decoder)), now_(std::move(now)) {}

bool KeyReader::escape_queued() const { return std::find(keys_.begin(), keys_.end(), keys::escape) != keys_.end(); }

Key KeyReader::take() {
    if (keys_.empty()) return Key{};
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyReader::decode(bool paused) {
    for (;;) {
        Key key = decoder_.next();
        if (key.empty() && paused && decoder_.waiting()) key = decoder_.settle();
        if (key.empty()) {
            if (paused && decoder_.waiting()) continue;  // bytes dropped: what follows them
            return;
        }
        keys_.push_back(key);
    }
}

// A key begun on a terminal is settled once the escape delay has passed since its last
// bytes; keys piped in wait for their next bytes or the end.
std::optional<KeyReader::Clock::time_point> KeyReader::settle_time() const {
    if (!decoder_.waiting() || !is_terminal_ || ended_) return std::nullopt;
    return last_bytes_ + escape_delay;
}

// Everything the input holds now, as one burst: a read that fills the buffer is followed
// by another, so that a key cut at the buffer's end is whole again before it is decoded.
void KeyReader::drain() {
    const Clock::time_point came = now_();
    bool got = false;
    int reads = 0;
    for (;;) {
        std::array<char, read_size> bytes;
        const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            decoder_.push(std::string_view(bytes.data(), static_cast<std::size_t>(n)),
                          is_terminal_ ? came : KeyDecoder::Stamp{});
            got = true;
            empty_reads_ = 0;
            if (static_cast<std::size_t>(n) < bytes.size() || ++reads == max_reads_at_once) break;
            pollfd more{fd_, POLLIN, 0};
            if (::poll(&more, 1, 0) <= 0 || !(more.revents & POLLIN)) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Readable, yet nothing to read, again and again: the input is at its end.
        if (n < 0 && errno == EAGAIN && ++empty_reads_ < 2) break;
        ended_ = is_terminal_ ? Woke::terminal_gone : Woke::end_of_input;
        break;
    }
    if (got) last_bytes_ = came;
    decode(ended_.has_value());
}

void KeyReader::take_input(short revents) {
    if (revents & POLLNVAL) {
        ended_ = Woke::end_of_input;
    } else if (revents != 0) {
        drain();
    }
}

void KeyReader::read_now() {
    if (ended_) return;
    pollfd input{fd_, POLLIN, 0};
    if (::poll(&input, 1, 0) > 0) take_input(input.revents);
    if (const auto settle = settle_time(); settle && now_() >= *settle) decode(true);
}

KeyReader::Woke KeyReader::wait(int signal_fd, Wait what) {
    for (;;) {
        if (const std::optional<Woke> woke = woken_already(what)) return *woke;
        if (const std::optional<Woke> woke = poll_once(signal_fd, what)) return *woke;
    }
}

// What ends the wait before it polls: a key settled once nothing more of it waits
// unread, what the queue holds, the input's end.
std::optional<KeyReader::Woke> KeyReader::woken_already(const Wait& what) {
    if (const auto settle = settle_time(); settle && now_() >= *settle) read_now();
    if (what.key && !keys_.empty()) return Woke::key;
    if (what.escape && escape_queued()) return Woke::escape;
    if (ended_ == Woke::terminal_gone) return Woke::terminal_gone;
    if (ended_ && what.key) return *ended_;
    return std::nullopt;
}

// One poll of the keyboard, the signal pipe and the other descriptor, up to the wait's
// time or the settling of a key begun; what came is read. What ends the wait, or none.
std::optional<KeyReader::Woke> KeyReader::poll_once(int signal_fd, const Wait& what) {
    std::optional<Clock::time_point> until = what.until;
    if (const auto settle = settle_time()) until = until ? std::min(*until, *settle) : *settle;
    std::array<pollfd, 3> fds = {
        {{ended_ ? -1 : fd_, POLLIN, 0},
         {signal_fd, POLLIN, 0},
         {what.other != nullptr ? what.other->fd : -1, what.other != nullptr ? what.other->events : short{0}, 0}}};
    const std::optional<timespec> timeout = poll_timeout(until, now_());
    const int ready = ::ppoll(fds.data(), fds.size(), timeout ? &*timeout : nullptr, nullptr);
    if (ready < 0) {
        if (errno != EINTR && errno != EAGAIN) ended_ = is_terminal_ ? Woke::terminal_gone : Woke::end_of_input;
        return std::nullopt;
    }
    if (fds[1].revents != 0) return Woke::signal;
    take_input(fds[0].revents);
    if (what.other != nullptr && fds[2].revents != 0) {
        what.other->revents = fds[2].revents;
        return Woke::ready;
    }
    if (ready == 0 && what.until && now_() >= *what.until) return Woke::time;
    return std::nullopt;
}

}  // namespace quorvan
