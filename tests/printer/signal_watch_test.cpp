// The printer's waits watch the signals: one that ends the program ends a wait for a
// printer that takes nothing, for another program's lock or for a spooler that does not
// answer, at once; any other is acted on and the wait goes on to its deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <thread>

#include "console/terminal.h"
#include "printer/device_port.h"
#include "printer/spooler_port.h"
#include "support/temp_folder.h"

namespace quorvan::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A watch on a pipe of its own: `arrive` writes to it as a signal's handler does.
class PipeWatch final : public SignalWatch {
public:
    PipeWatch() { EXPECT_EQ(::pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0); }
    ~PipeWatch() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }

    // A signal comes in: one that ends the program, or one that does not (a size change).
    void arrive(bool ends) {
        ending_ = ends ? 1 : 0;
        if (ends && socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);  // as the program's handler does
        EXPECT_EQ(::write(fds_[1], "s", 1), 1);
    }

    int fd() const override { return fds_[0]; }
    int* ending_flag() const override { return const_cast<int*>(&ending_); }
    void shut_on_ending(int socket) override { socket_ = socket; }
    void take() override {
        char byte = 0;
        while (::read(fds_[0], &byte, 1) > 0) ++taken;
        if (ending_ != 0) throw ProgramEnd{128 + SIGTERM, "", false};
    }

    int shut_socket() const { return socket_; }

    int taken = 0;  // signals acted on

private:
    int fds_[2] = {-1, -1};
    mutable volatile sig_atomic_t ending_ = 0;  // set by arrive, perhaps from another thread
    volatile sig_atomic_t socket_ = -1;         // shut down when a signal that ends comes
};

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A FIFO whose reader never reads, full: the printer takes nothing.
struct StuckFifo {
    TempFolder folder;
    std::string path = folder.fifo("printer");
    int reader = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    StuckFifo() {
        const std::string block(4096, 'x');
        while (::write(reader, block.data(), block.size()) > 0) {}
    }
    ~StuckFifo() { ::close(reader); }
};

TEST(PrinterWaits, ASignalThatEndsTheProgramEndsTheWaitForAStuckPrinterAtOnce) {
    std::signal(SIGPIPE, SIG_IGN);
    StuckFifo stuck;
    ASSERT_GE(stuck.reader, 0);
    PipeWatch watch;
    DevicePort port(stuck.path, 5s);
    port.watch_signals(&watch);
    watch.arrive(true);
    const auto start = Clock::now();
    EXPECT_THROW(port.write(bytes_of("LOAD =\r\n")), ProgramEnd);
    EXPECT_LT(Clock::now() - start, 1s);
}

TEST(PrinterWaits, AnyOtherSignalIsActedOnAndTheWaitGoesOnToItsDeadline) {
    std::signal(SIGPIPE, SIG_IGN);
    StuckFifo stuck;
    ASSERT_GE(stuck.reader, 0);
    PipeWatch watch;
    DevicePort port(stuck.path, 200ms);
    port.watch_signals(&watch);
    watch.arrive(false);
    const auto start = Clock::now();
    const PortWrite written = port.write(bytes_of("LOAD =\r\n"));
    EXPECT_EQ(written.fault, PrinterError::device_timeout);
    EXPECT_GE(Clock::now() - start, 200ms);
    EXPECT_EQ(watch.taken, 1);
}

TEST(PrinterWaits, ASignalThatEndsTheProgramEndsTheWaitForAnotherProgramsLock) {
    TempFolder folder;
    const std::string path = folder.path("inserts.txt");
    const int other = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);  // another program prints to the same file
    PipeWatch watch;
    DevicePort port(path, 5s);
    port.watch_signals(&watch);
    watch.arrive(true);
    const auto start = Clock::now();
    port.begin_job("Ammo box insert");
    EXPECT_THROW(port.write(bytes_of("LOAD =\r\n")), ProgramEnd);
    EXPECT_LT(Clock::now() - start, 1s);
    ::close(other);
}

// A spooler that takes the connection and never answers: the request's wait ends the
// moment a signal that ends the program comes in (its socket is shut down), not at the
// library's next look at the flag, nor after its ten seconds.
TEST(PrinterWaits, ASignalThatEndsTheProgramEndsTheWaitForASpoolerThatDoesNotAnswer) {
    TempFolder folder;
    const std::string socket_path = folder.path("spooler.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // connections wait in the backlog, unanswered

    PipeWatch watch;
    SpoolerPort port("Office", socket_path);
    port.watch_signals(&watch);
    port.begin_job("Ammo box insert");
    port.write(bytes_of("LOAD =\r\n"));
    std::thread signal_later([&] {
        std::this_thread::sleep_for(300ms);
        watch.arrive(true);
    });
    const auto start = Clock::now();
    EXPECT_THROW(port.end_job(), ProgramEnd);
    const auto waited = Clock::now() - start;
    signal_later.join();
    EXPECT_LT(waited - 300ms, 250ms) << "after the signal";
    EXPECT_EQ(watch.shut_socket(), -1) << "given up with the connection";
    ::close(listener);
}

}  // namespace
}  // namespace quorvan::testing
