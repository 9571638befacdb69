// The device and file port on real stand-ins: files, /dev/full, a missing device, a
// directory and FIFOs whose reader is missing, never reads, reads slowly or goes away.
#include "printer/device_port.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string text_of(const PortNote& note) { return note.before + note.subject + note.after; }

// Whether a descriptor of this process is open for writing on `path`: the port's way to
// the device, seen from outside as the system sees it.
bool written_to_here(const std::string& path) {
    const std::string wanted = std::filesystem::weakly_canonical(path).string();
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", failed)) {
        std::error_code unreadable;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (unreadable || target.string() != wanted) continue;
        const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return true;
    }
    return false;
}

class PortTest : public ::testing::Test {
protected:
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }

    // Opens a reader on a FIFO of the smallest size; -1 when that fails.
    static int small_fifo_reader(const std::string& fifo) {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    EXPECT_FALSE(written_to_here(path));
    EXPECT_FALSE(std::filesystem::exists(path));

    const PortWrite written = port.write(bytes_of("LOAD =\r\n"));
    EXPECT_EQ(written.accepted, 8u);
    EXPECT_EQ(written.fault, std::nullopt);
    EXPECT_TRUE(written_to_here(path));
    EXPECT_EQ(read_file(path), "LOAD =\r\n");

    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);

    // Asked for as 0644, not as 0666 for the mask to narrow: without a mask it is 0644 still.
    const std::string unmasked = folder.path("unmasked.txt");
    ::umask(0);
    DevicePort(unmasked).write(bytes_of("LOAD =\r\n"));
    ::umask(mask);
    ASSERT_EQ(::stat(unmasked.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(PortTest, FileIsAppendedToAndNeverTruncated) {
    const std::string path = folder.path("inserts.txt");
    write_file(path, "printed yesterday\r\n");
    {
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

// After a job the port says where it went: a file is appended to, a device sent to.
TEST_F(PortTest, EndOfAJobSaysWhereItWent) {
    const std::string file = folder.path("inserts.txt");
    for (const auto& [path, where] : {std::pair{file, "appended to " + file}, {"/dev/null", "sent to /dev/null"}}) {
        DevicePort port(path);
        port.begin_job("Ammo box insert");
        EXPECT_EQ(port.write(bytes_of("LOAD =\r\n")).fault, std::nullopt);
        EXPECT_EQ(port.end_job(), std::nullopt);
        EXPECT_EQ(text_of(port.note()), where);
    }
}

// A try that fails part way (here at a file size limit, as at a full disk) takes back
// what it wrote: the file is as it was, and the try made once there is room holds the
// whole insert after the earlier one, not after a piece of itself.
TEST_F(PortTest, FailedTryLeavesTheFileAsItWas) {
    const std::string path = folder.path("inserts.txt");
    const std::string earlier = "earlier insert\r\n";
    write_file(path, earlier);
    const std::string head(60, 'A');
    const std::string tail(100, 'B');  // crosses the limit: 36 bytes taken, then EFBIG

    // The limit applies to the whole process: the try runs in a child of its own, which
    // says by its status which step went wrong.
    enum Step { fine, no_fault, not_as_before, retry_failed, not_limited };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit unlimited = limit;
        limit.rlim_cur = earlier.size() + 96;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(not_limited);
        DevicePort port(path);
        port.begin_job("Ammo box insert");
        const bool faulted = port.write(bytes_of(head)).fault.has_value() || port.write(bytes_of(tail)).fault;
        if (!faulted) ::_exit(no_fault);
        if (read_file(path) != earlier) ::_exit(not_as_before);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        port.begin_job("Ammo box insert");
        const bool retried = !port.write(bytes_of(head)).fault && !port.write(bytes_of(tail)).fault;
        ::_exit(retried && port.end_job() == std::nullopt ? fine : retry_failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), fine);
    EXPECT_EQ(read_file(path), earlier + head + tail);
}

// A file removed or renamed between two inserts of one run: the next insert goes to the
// path again (made anew), not into the file that is gone from it, and says so truly.
TEST_F(PortTest, FileGoneFromItsPathBetweenJobsIsOpenedAgain) {
    const std::string path = folder.path("inserts.txt");
    const std::string moved = folder.path("printed.txt");
    DevicePort port(path);
    const auto job = [&port](const std::string& text) {
        port.begin_job("Ammo box insert");
        EXPECT_EQ(port.write(bytes_of(text)).fault, std::nullopt);
        EXPECT_EQ(port.end_job(), std::nullopt);
    };
    job("one\r\n");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    job("two\r\n");
    EXPECT_EQ(read_file(path), "two\r\n");
    EXPECT_EQ(text_of(port.note()), "appended to " + path);

    ASSERT_EQ(::rename(path.c_str(), moved.c_str()), 0);
    job("three\r\n");
    job("four\r\n");  // the same file again: kept open
    EXPECT_EQ(read_file(moved), "two\r\n");
    EXPECT_EQ(read_file(path), "three\r\nfour\r\n");
}

// ---------------------------------------------------------------------------
// A path is what it is once opened
// ---------------------------------------------------------------------------

// The name of the path decides nothing: a file reached through /dev is appended to, a
// link to a device is a device, and nothing is ever created in /dev or through a link.
TEST_F(PortTest, PathIsWrittenAsWhatItIsOnceOpened) {
    // What a faulty build would make in /dev goes again whatever happens to the test, so
    // that one faulty run does not fail every later one.
    struct RemovedAtTheEnd {
        ~RemovedAtTheEnd() {
            for (const char* path : {"/dev/quorvan-made-through-a-link", "/dev/quorvan-never-made"}) ::unlink(path);
        }
    } const remove_what_a_fault_made;
    const std::string outside = folder.path("outside.txt");
    const std::string to_device = folder.path("printer-link");
    const std::string to_missing_device = folder.path("missing-device-link");
    const std::string to_missing_file = folder.path("missing-file-link");
    ASSERT_EQ(::symlink("/dev/null", to_device.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/quorvan-made-through-a-link", to_missing_device.c_str()), 0);
    ASSERT_EQ(::symlink(folder.path("made-through-a-link").c_str(), to_missing_file.c_str()), 0);
    const std::string dev_folder = folder.path("dev-folder");
    ASSERT_EQ(::symlink("/dev", dev_folder.c_str()), 0);
    struct Case {
        std::string path;         // QUORVAN_PRINTER
        std::string old_content;  // in the file `written` before, or nothing for a missing file
        std::string written;      // the file that gets the bytes, or empty when none does
        std::string where;        // the note after the job, or the fault's reason
    };
    const Case cases[] = {
        {"/dev/.." + outside, "printed yesterday\r\n", outside, "appended to /dev/.." + outside},
        {"/dev/.." + folder.path("new.txt"), "", folder.path("new.txt"),
         "appended to /dev/.." + folder.path("new.txt")},
        {to_device, "", "", "sent to " + to_device},
        {to_missing_device, "", "", to_missing_device + ": No such file or directory"},
        {to_missing_file, "", "", to_missing_file + ": No such file or directory"},
        {"/dev/quorvan-never-made", "", "", "/dev/quorvan-never-made: No such file or directory"},
        {"/dev/../dev/quorvan-never-made", "", "", "/dev/../dev/quorvan-never-made: No such file or directory"},
        {dev_folder + "/quorvan-never-made", "", "", dev_folder + "/quorvan-never-made: No such file or directory"},
        {"/dev/", "", "", "/dev/: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.old_content.empty()) write_file(c.written, c.old_content);
        DevicePort port(c.path);
        port.begin_job("Ammo box insert");
        const PortWrite written = port.write(bytes_of("____\r\n"));
        if (c.written.empty() && !c.where.starts_with("sent")) {
            EXPECT_EQ(written.fault, PrinterError::device_unavailable);
        } else {
            EXPECT_EQ(written.fault, std::nullopt);
            EXPECT_EQ(port.end_job(), std::nullopt);
        }
        EXPECT_EQ(text_of(port.note()), c.where);
        if (!c.written.empty()) {
            EXPECT_EQ(read_file(c.written), c.old_content + "____\r\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/quorvan-made-through-a-link"));
    EXPECT_FALSE(std::filesystem::exists("/dev/quorvan-never-made"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("made-through-a-link")));
}

// In a sticky folder that everyone may write to (/tmp), a link is followed only when
// it is the user's or the folder owner's: another user's link there, at the end of the
// path or on the way, could send the insert into any file the user may write.
TEST_F(PortTest, OtherUsersLinkInASharedFolderIsNotFollowed) {
    constexpr uid_t other = 65534;  // nobody
    const std::string victim = folder.path("victim.txt");
    const auto made_by = [](const std::string& target, const std::string& link, uid_t owner) {
        return ::symlink(target.c_str(), link.c_str()) == 0 && ::lchown(link.c_str(), owner, owner) == 0;
    };
    const auto shared_folder = [&](const std::string& name, mode_t mode, uid_t owner) {
        const std::string path = folder.path(name);
        return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0 &&
                       ::chown(path.c_str(), owner, owner) == 0
                   ? path
                   : "";
    };
    const std::string shared = shared_folder("shared", 01777, ::geteuid());
    const std::string others = shared_folder("others-shared", 01777, other);
    const std::string open = shared_folder("open", 0777, ::geteuid());
    const std::string sticky = shared_folder("sticky", 01755, ::geteuid());  // sticky, but only its owner writes
    if (shared.empty() || others.empty() || open.empty() || sticky.empty() ||
        !made_by(victim, shared + "/others", other)) {
        GTEST_SKIP() << "files of another user cannot be made here (not root)";
    }
    ASSERT_TRUE(made_by(victim, shared + "/own", ::geteuid()));
    ASSERT_TRUE(made_by(folder.root().string(), shared + "/others-folder", other));
    ASSERT_TRUE(made_by(victim, others + "/owners", other));
    ASSERT_TRUE(made_by(victim, open + "/others", other));
    ASSERT_TRUE(made_by(victim, sticky + "/others", other));
    ASSERT_TRUE(made_by(shared + "/others", folder.path("own-to-others"), ::geteuid()));
    const std::string refused = ": a link another user made in " + shared + ", not followed";
    struct Case {
        std::string path;  // QUORVAN_PRINTER
        bool followed;     // the victim's file gets the insert
    };
    const Case cases[] = {
        {shared + "/others", false},
        {shared + "/others-folder/victim.txt", false},  // on the way
        {folder.path("own-to-others"), false},          // behind a link of the user's own
        {shared + "/own", true},
        {others + "/owners", true},  // the folder's owner's
        {open + "/others", true},    // a folder without the sticky bit protects nothing anyway
        {sticky + "/others", true},  // nor does one that no other user may write to: not shared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        write_file(victim, "the victim's own\n");
        DevicePort port(c.path);
        port.begin_job("Ammo box insert");
        const PortWrite written = port.write(bytes_of("____\r\n"));
        if (c.followed) {
            EXPECT_EQ(written.fault, std::nullopt);
            EXPECT_EQ(port.end_job(), std::nullopt);
            EXPECT_EQ(read_file(victim), "the victim's own\n____\r\n");
        } else {
            EXPECT_EQ(written.fault, PrinterError::device_unavailable);
            EXPECT_EQ(text_of(port.note()), c.path + refused);
            EXPECT_EQ(read_file(victim), "the victim's own\n");
        }
    }
}

// A file in the memory file system under /dev is a file like any other: what it held
// stays, and the insert comes after it. A missing one is not made there.
TEST_F(PortTest, FileUnderDevShmIsAppendedToAndNeverMadeThere) {
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    const std::string name = "/dev/shm/quorvan-inserts-" + std::to_string(::getpid());
    struct RemovedAtTheEnd {
        const std::string& path;
        ~RemovedAtTheEnd() { ::unlink(path.c_str()); }
    } const remove_it{name};
    write_file(name, "printed yesterday\r\n");
    {
        DevicePort port(name);
        port.begin_job("Ammo box insert");
        EXPECT_EQ(port.write(bytes_of("LOAD =\r\n")).fault, std::nullopt);
        EXPECT_EQ(port.end_job(), std::nullopt);
        EXPECT_EQ(text_of(port.note()), "appended to " + name);  // a file, not a device
    }
    EXPECT_EQ(read_file(name), "printed yesterday\r\nLOAD =\r\n");
    ::unlink(name.c_str());

    DevicePort missing(name);
    EXPECT_EQ(missing.write(bytes_of("LOAD =\r\n")).fault, PrinterError::device_unavailable);
    EXPECT_EQ(text_of(missing.note()), name + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(name));
}

// ---------------------------------------------------------------------------
// The lock of a file
// ---------------------------------------------------------------------------

// Another program's insert holds the file: the job waits for it, and one that holds it
// past the deadline is a timeout that says so; at the fault the port lets go, so the
// other program is not kept waiting in turn.
TEST_F(PortTest, FileLockedByAnotherProgramWaitsThenTimesOut) {
    const std::string path = folder.path("inserts.txt");
    const std::string others_insert = "the other program's insert\r\n";
    write_file(path, others_insert);
    const int other = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    DevicePort port(path, 200ms);
    port.begin_job("Ammo box insert");
    const auto start = std::chrono::steady_clock::now();
    const PortWrite locked = port.write(bytes_of("LOAD =\r\n"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(locked.fault, PrinterError::device_timeout);
    EXPECT_EQ(locked.accepted, 0u);
    EXPECT_EQ(text_of(port.note()), path + ": locked by another program for 200 ms");
    EXPECT_EQ(read_file(path), others_insert) << "a try that never took the lock cuts nothing back";

    // Let go 100 ms into the next try: the job takes the lock and holds it to its end.
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        ::flock(other, LOCK_UN);
    });
    port.begin_job("Ammo box insert");
    EXPECT_EQ(port.write(bytes_of("LOAD =\r\n")).fault, std::nullopt);
    release.join();
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "held during the job";
    EXPECT_EQ(port.end_job(), std::nullopt);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "let go at its end";
    ::close(other);
    EXPECT_EQ(read_file(path), others_insert + "LOAD =\r\n");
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
        std::string reason;  // the system's reason, after the path
    };
    const Case cases[] = {
        {"/dev/full", PrinterError::out_of_paper, true, "No space left on device"},
        {"/dev/quorvan-no-such-printer", PrinterError::device_unavailable, false, "No such file or directory"},
        {folder.path("no-such-folder/inserts.txt"), PrinterError::device_unavailable, false,
         "No such file or directory"},
        {folder.root().string(), PrinterError::device_unavailable, false, "Is a directory"},
        {fifo_without_reader, PrinterError::device_unavailable, false, "No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DevicePort port(c.path);
        const PortWrite written = port.write(bytes_of("____"));
        EXPECT_EQ(written.accepted, 0u);
        EXPECT_EQ(written.fault, c.fault);
        EXPECT_EQ(written_to_here(c.path), c.stays_open);
        EXPECT_EQ(text_of(port.note()), c.path + ": " + c.reason);
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/quorvan-no-such-printer"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("no-such-folder")));
}

TEST_F(PortTest, ReaderThatNeverReadsIsATimeoutAfterTheDeadline) {
    const std::string fifo = folder.fifo("printer");
    const int reader = small_fifo_reader(fifo);
    ASSERT_GE(reader, 0);
    DevicePort port(fifo, 200ms);

    const std::string block(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    const PortWrite written = port.write(bytes_of(block));
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(reader);

    EXPECT_EQ(written.fault, PrinterError::device_timeout);
    EXPECT_EQ(text_of(port.note()), fifo + ": the printer took nothing for 200 ms");
    EXPECT_GT(written.accepted, 0u);
    EXPECT_LT(written.accepted, block.size());
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 3s);
    EXPECT_TRUE(written_to_here(fifo));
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
    const std::string block(static_cast<std::size_t>(capacity) * 6, 'x');

    std::string received;
    std::thread slow_reader([&] {
        std::vector<char> buffer(static_cast<std::size_t>(capacity));
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        while (received.size() < block.size() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(100ms);
            const ssize_t n = ::read(reader, buffer.data(), buffer.size());
            if (n > 0) received.append(buffer.data(), static_cast<std::size_t>(n));
        }
    });
    DevicePort port(fifo, 400ms);
    const auto start = std::chrono::steady_clock::now();
    const PortWrite written = port.write(bytes_of(block));
    const auto took = std::chrono::steady_clock::now() - start;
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
    EXPECT_EQ(text_of(port.note()), fifo + ": Broken pipe");
    EXPECT_EQ(gone.accepted, 0u);
    EXPECT_FALSE(written_to_here(fifo));
    EXPECT_EQ(port.write(bytes_of("still gone")).fault, PrinterError::device_unavailable);

    // Plugged in again: the next write opens the way anew.
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(port.write(bytes_of("third")).fault, std::nullopt);
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    EXPECT_EQ(std::string(got, 5), "third");
    ::close(reader);
}

}  // namespace
}  // namespace quorvan
