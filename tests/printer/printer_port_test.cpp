// The device and file port on real stand-ins: files, /dev/full, a missing device, a
// directory and FIFOs whose reader is missing, never reads, reads slowly or goes away.
#include "printer/printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Gives a view without copying, so the string must outlive the span. A temporary made from a
// literal lives until the end of the full expression, which is long enough for a write call but
// not for a span kept in a variable.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class PortTest : public ::testing::Test {
protected:
    // Writing to a FIFO whose reader has closed raises SIGPIPE, which by default ends the whole
    // test process. Ignored, it turns into a failed write that the port can report as a fault.
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }

    // Opens a reader on a FIFO of the smallest size; -1 when that fails.
    static int small_fifo_reader(const std::string& fifo) {
        // O_NONBLOCK lets the read end open at once, before there is a writer; a blocking open
        // would wait for one.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The result is not checked and the kernel may round the size up, so a test that needs the
        // real capacity asks for it with F_GETPIPE_SZ.
        if (reader >= 0) ::fcntl(reader, F_SETPIPE_SZ, 4096);
        return reader;
    }

    TempFolder folder;
};

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

TEST_F(PortTest, MissingFileIsCreatedOnFirstWriteWithMode0644) {
    const std::string path = folder.path("inserts.txt");
    DevicePort port(path);
    // Constructing the port touches nothing on disk; the first write opens the path.
    EXPECT_FALSE(port.is_open());
    EXPECT_FALSE(std::filesystem::exists(path));

    const PortWrite written = port.write(bytes_of("LOAD =\r\n"));
    EXPECT_EQ(written.accepted, 8u);
    EXPECT_EQ(written.fault, std::nullopt);
    EXPECT_TRUE(port.is_open());
    EXPECT_EQ(read_file(path), "LOAD =\r\n");

    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0644, with 077 it is 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

TEST_F(PortTest, FileIsAppendedToAndNeverTruncated) {
    const std::string path = folder.path("inserts.txt");
    write_file(path, "printed yesterday\r\n");
    {
        // The scope ends the first port before the second opens the file, so the second must
        // append to what an earlier port left.
        DevicePort first(path);
        EXPECT_EQ(first.write(bytes_of("one\r\n")).fault, std::nullopt);
    }
    DevicePort second(path);
    EXPECT_EQ(second.write(bytes_of("two\r\n")).fault, std::nullopt);
    EXPECT_EQ(read_file(path), "printed yesterday\r\none\r\ntwo\r\n");
}

TEST_F(PortTest, NullDeviceTakesEverything) {
    DevicePort port("/dev/null");
    const std::string block(100000, 'x');
    const PortWrite written = port.write(bytes_of(block));
    EXPECT_EQ(written.accepted, block.size());
    EXPECT_EQ(written.fault, std::nullopt);
}

// ---------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------

TEST_F(PortTest, HostFailuresGiveTheirFaultNumbers) {
    const std::string fifo_without_reader = folder.fifo("no-reader");
    struct Case {
        std::string path;    // where the port points
        PrinterError fault;  // what the first write reports
        bool stays_open;     // whether the way to the device stays open after it
    };
    // /dev/full opens normally and fails at the write with ENOSPC, so its port stays open. The
    // other paths already fail at the open: creating a file does not create its parent folder, a
    // directory cannot be opened for writing, and a FIFO without a reader refuses a non-blocking
    // writer.
    const Case cases[] = {
        {"/dev/full", PrinterError::out_of_paper, true},
        {"/dev/quorvan-no-such-printer", PrinterError::device_unavailable, false},
        {folder.path("no-such-folder/inserts.txt"), PrinterError::device_unavailable, false},
        {folder.root().string(), PrinterError::device_unavailable, false},
        {fifo_without_reader, PrinterError::device_unavailable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DevicePort port(c.path);
        const PortWrite written = port.write(bytes_of("____"));
        EXPECT_EQ(written.accepted, 0u);
        EXPECT_EQ(written.fault, c.fault);
        EXPECT_EQ(port.is_open(), c.stays_open);
    }
    // A process allowed to write in /dev could leave a plain file there if the port created
    // missing devices the way it creates missing files.
    EXPECT_FALSE(std::filesystem::exists("/dev/quorvan-no-such-printer"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("no-such-folder")));
}

TEST_F(PortTest, ReaderThatNeverReadsIsATimeoutAfterTheDeadline) {
    const std::string fifo = folder.fifo("printer");
    const int reader = small_fifo_reader(fifo);
    ASSERT_GE(reader, 0);
    DevicePort port(fifo, 200ms);

    // One MiB is far more than the small FIFO holds, so the write takes some bytes and then
    // stalls.
    const std::string block(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    const PortWrite written = port.write(bytes_of(block));
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(reader);

    EXPECT_EQ(written.fault, PrinterError::device_timeout);
    EXPECT_GT(written.accepted, 0u);
    EXPECT_LT(written.accepted, block.size());
    EXPECT_GE(waited, 200ms);
    // The upper bound is loose to allow for a busy machine; it only shows that the wait ends.
    EXPECT_LT(waited, 3s);
    EXPECT_TRUE(port.is_open());
}

// The deadline counts from the last byte taken, not from the start of the write: a
// reader that takes one FIFO's worth every 100 ms keeps a 400 ms deadline from running out
// although the whole write lasts longer.
TEST_F(PortTest, DeadlineStartsAgainAfterEveryByteTaken) {
    const std::string fifo = folder.fifo("printer");
    const int reader = small_fifo_reader(fifo);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // The first of the six fills goes in at once and the other five each wait for a read, at about
    // 100 to 500 ms. The write thus lasts about 500 ms, longer than the deadline, while no single
    // wait comes near 400 ms.
    const std::string block(static_cast<std::size_t>(capacity) * 6, 'x');

    std::string received;
    std::thread slow_reader([&] {
        std::vector<char> buffer(static_cast<std::size_t>(capacity));
        // Ends the loop even if the write stops short, so that join cannot hang.
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (received.size() < block.size() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(100ms);
            const ssize_t n = ::read(reader, buffer.data(), buffer.size());
            // An empty FIFO gives -1, or 0 while no writer has it open; both just mean another
            // round.
            if (n > 0) received.append(buffer.data(), static_cast<std::size_t>(n));
        }
    });
    DevicePort port(fifo, 400ms);
    const auto start = std::chrono::steady_clock::now();
    const PortWrite written = port.write(bytes_of(block));
    const auto took = std::chrono::steady_clock::now() - start;
    // The last bytes may still be in the FIFO when the write returns. Joining lets the reader
    // collect them and makes it safe to look at received.
    slow_reader.join();
    ::close(reader);

    EXPECT_EQ(written.fault, std::nullopt);
    EXPECT_EQ(written.accepted, block.size());
    EXPECT_EQ(received, block);
    EXPECT_GT(took, 400ms);
}

TEST_F(PortTest, ReaderThatGoesAwayMakesTheDeviceUnavailableUntilItComesBack) {
    const std::string fifo = folder.fifo("printer");
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    DevicePort port(fifo);
    EXPECT_EQ(port.write(bytes_of("first")).fault, std::nullopt);
    ::close(reader);

    const PortWrite gone = port.write(bytes_of("second"));
    EXPECT_EQ(gone.fault, PrinterError::device_unavailable);
    EXPECT_EQ(gone.accepted, 0u);
    EXPECT_FALSE(port.is_open());
    // The port tries to open the FIFO again here and fails, since there is still no reader.
    EXPECT_EQ(port.write(bytes_of("still gone")).fault, PrinterError::device_unavailable);

    // Plugged in again: the next write opens the way anew.
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(port.write(bytes_of("third")).fault, std::nullopt);
    char got[16] = {};
    // The buffer has room for more than five bytes, so anything left over from "first" or "second"
    // would show. The unread "first" was dropped once both ends of the FIFO were closed.
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    EXPECT_EQ(std::string(got, 5), "third");
    ::close(reader);
}

// ---------------------------------------------------------------------------
// The setting
// ---------------------------------------------------------------------------

TEST(PrinterSettingTest, ThreeForms) {
    struct Case {
        const char* value;          // QUORVAN_PRINTER, null when unset
        PrinterSetting::Kind kind;  // what it names
        std::string name;           // the path or queue
    };
    // Null and the empty string both fall back to the default path. The "cups:" prefix is removed
    // from the name, which leaves an empty queue name when nothing follows it.
    const Case cases[] = {
        {nullptr, PrinterSetting::Kind::default_printer, "/dev/lp0"},
        {"", PrinterSetting::Kind::default_printer, "/dev/lp0"},
        {"/dev/usb/lp0", PrinterSetting::Kind::device, "/dev/usb/lp0"},
        {"/home/me/inserts.txt", PrinterSetting::Kind::device, "/home/me/inserts.txt"},
        {"cups:Office", PrinterSetting::Kind::spooler, "Office"},
        {"cups:", PrinterSetting::Kind::spooler, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const PrinterSetting setting = parse_printer_setting(c.value);
        EXPECT_EQ(setting.kind, c.kind);
        EXPECT_EQ(setting.name, c.name);
    }
}

}  // namespace
}  // namespace quorvan
