// The reader's timing, on a pipe that stands in for the terminal and a clock the test
// moves: a key begun is given the escape delay from its last bytes, and only an Escape
// ends a wait for one.
#include "terminal/key_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/key_print.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;

// A pipe's two ends, closed when it goes.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void write(const std::string& bytes) const {
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int ends[2] = {-1, -1};
};

// Keys read from a pipe as from a terminal, at the times the test sets.
struct TimedReader {
    Pipe keyboard;
    Pipe signals;  // never written: no signal comes
    KeyReader::Clock::time_point now = KeyReader::Clock::time_point{} + 1h;
    KeyReader reader{keyboard.ends[0], true, KeyDecoder(true), [this] { return now; }};

    std::vector<Key> keys() {
        std::vector<Key> out;
        for (Key key = reader.take(); !key.empty(); key = reader.take()) out.push_back(key);
        return out;
    }
};

// Bytes typed in two parts, `apart` from each other, the reader looking just before the
// second part comes: Escape and the rest of a sequence within the escape delay are one
// key, counted from when the Escape came; past it, the Escape is taken alone.
TEST(KeyReader, TheEscapeDelayCountsFromTheLastBytes) {
    struct Case {
        const char* name;
        std::string first;
        std::chrono::milliseconds apart;
        std::string second;
        std::vector<Key> expected;
    };
    const Case cases[] = {
        {"Left, split 20 ms after its Escape", "\033", 20ms, "[D", {keys::left}},
        {"Left, split 45 ms after its Escape", "\033", 45ms, "[D", {keys::left}},
        {"Escape, then \"[D\" 60 ms later", "\033", 60ms, "[D", {keys::escape, char_key('['), char_key('D')}},
        {"Ctrl+Left split in its parameters", "\033[1;", 20ms, "5D", {keys::ctrl_left}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedReader t;
        t.keyboard.write(c.first);
        t.reader.read_now();
        EXPECT_FALSE(t.reader.has_key());
        t.now += c.apart;
        t.reader.read_now();  // the moment before the rest comes
        t.keyboard.write(c.second);
        t.reader.read_now();
        t.now += escape_delay;
        t.reader.read_now();
        EXPECT_EQ(t.keys(), c.expected);
    }
}

// A wait for an Escape, or for another descriptor, goes on over other keys: a letter
// typed meanwhile stays queued and the wait ends when the descriptor is ready; an Escape
// ends it at once.
TEST(KeyReader, OnlyAnEscapeEndsAWaitForOne) {
    TimedReader t;
    Pipe device;
    device.write("!");  // ready
    pollfd other{device.ends[0], POLLIN, 0};
    const KeyReader::Wait for_escape{false, true, std::nullopt, &other};

    t.keyboard.write("x");
    t.reader.read_now();
    ASSERT_TRUE(t.reader.has_key());
    EXPECT_EQ(t.reader.wait(t.signals.ends[0], for_escape), KeyReader::Woke::ready);

    t.keyboard.write("\033");
    t.reader.read_now();
    t.now += escape_delay;
    t.reader.read_now();
    EXPECT_EQ(t.reader.wait(t.signals.ends[0], for_escape), KeyReader::Woke::escape);
    EXPECT_EQ(t.keys(), (std::vector<Key>{char_key('x'), keys::escape}));
}

}  // namespace
}  // namespace quorvan
