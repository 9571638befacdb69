// What other programs, a crash and the file system can do to the book: two programs
// saving at once lose nothing, a program killed in the middle of saving leaves every
// finished save, and a book that cannot be used is left byte for byte as it was while
// the program goes on without it.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>

#include "book/book_fixture.h"
#include "book/load_book.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_book_load;
using testing::numbered_load;
using testing::open_store;
using testing::query;
using testing::read_file;
using testing::run_sql;
using testing::TempFolder;
using testing::write_file;

BookTime fixed_clock() { return 1798013750; }

// A child process running `work`, its exit status 0 when it returns true.
pid_t spawn(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work() ? 0 : 1);
    return pid;
}

int exit_status(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(BookReliability, TwoProgramsSaving500LoadsEachIntoOneBookAtOnceLoseNone) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    constexpr int each = 500;
    std::vector<pid_t> programs;
    for (int program = 0; program < 2; ++program) {
        programs.push_back(spawn([&, program] {
            LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
            for (int i = 0; i < each; ++i) {
                BookLoad load = numbered_load(program * each + i);
                if (!book.save(load)) {
                    if (auto fault = book.take_fault()) std::fprintf(stderr, "%s\n", fault->reason.c_str());
                    return false;
                }
            }
            return true;
        }));
    }
    for (pid_t pid : programs) EXPECT_EQ(exit_status(pid), 0);
    EXPECT_EQ(query(path, "SELECT count(*) FROM loads"), "1000");
    EXPECT_EQ(query(path, "SELECT count(DISTINCT velocity) FROM loads"), "1000");
}

TEST(BookReliability, AProgramKilledWhileSavingLeavesABookWithEverySaveThatFinished) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t saver = spawn([&] {
        ::close(reports[0]);
        LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
        for (int n = 0;; ++n) {
            BookLoad load = numbered_load(n);
            if (!book.save(load)) return false;
            if (::write(reports[1], &n, sizeof n) != sizeof n) return false;
        }
    });
    ::close(reports[1]);
    // Killed once it has saved 200, in the middle of whatever save comes next.
    std::set<int> finished;
    int n = 0;
    while (finished.size() < 200 && ::read(reports[0], &n, sizeof n) == sizeof n) finished.insert(n);
    ::kill(saver, SIGKILL);
    EXPECT_EQ(exit_status(saver), 128 + SIGKILL);
    while (::read(reports[0], &n, sizeof n) == sizeof n) finished.insert(n);
    ::close(reports[0]);

    auto store = open_store(path);
    ASSERT_TRUE(store);
    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    std::set<std::string> kept;
    for (const BookLoad& load : loads) kept.insert(load.answers.velocity);
    for (int saved : finished) EXPECT_TRUE(kept.contains(numbered_load(saved).answers.velocity)) << saved;
    EXPECT_GE(loads.size(), finished.size());
    EXPECT_EQ(query(path, "PRAGMA integrity_check"), "ok");
}

// ---------------------------------------------------------------- books that cannot be used

// A file system mounted for the test, unmounted whatever happens.
class Mount {
public:
    Mount(const std::string& where, const char* options) : where_(where) {
        mounted_ = ::mount("quorvan-test", where.c_str(), "tmpfs", 0, options) == 0;
    }
    ~Mount() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return mounted_; }
    // Read-only from now on.
    bool make_read_only() const {
        return ::mount("quorvan-test", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string where_;
    bool mounted_ = false;
};

// A book with one load in it, closed.
void make_book(const std::string& path) {
    auto store = open_store(path);
    BookLoad load = numbered_load(1);
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->save_load(load, 1000));
}

// Saves a load into the book at `path` and expects it refused for `reason`, said once,
// with the file left as it was.
void expect_refused_and_untouched(const std::string& path, const std::string& reason) {
    const std::string before = read_file(path);
    LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
    BookLoad load = example_book_load();
    EXPECT_FALSE(book.save(load));
    const std::optional<BookFault> fault = book.take_fault();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->path, path);
    EXPECT_EQ(fault->reason, reason);
    // Out of use for the rest of the run: tried no more, said no more.
    EXPECT_FALSE(book.usable());
    EXPECT_FALSE(book.save(load));
    EXPECT_FALSE(book.has_loads());
    EXPECT_FALSE(book.take_fault());
    EXPECT_EQ(read_file(path), before) << "the file's bytes";
}

TEST(BookReliability, ADamagedOrForeignFileIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& path) { write_file(path, std::string(8192, 'x')); },
         "not a load book (not a database)"},
        {"a damaged book",
         [](const std::string& path) {
             make_book(path);
             // The loads' table (page 2) overwritten, the header left whole.
             std::string bytes = read_file(path);
             ASSERT_GT(bytes.size(), 8192u);
             bytes.replace(4096, 4096, std::string(4096, '\x5a'));
             write_file(path, bytes);
         },
         "the file is damaged"},
        {"another program's database",
         [](const std::string& path) { ASSERT_TRUE(run_sql(path, "CREATE TABLE notes (text TEXT);")); },
         "not a load book (another program's database)"},
        {"a book of a newer version",
         [](const std::string& path) {
             make_book(path);
             ASSERT_TRUE(run_sql(path, "PRAGMA user_version = 99;"));
         },
         "made by a newer version of the program (book version 99)"},
        {"a book of the next version",
         [](const std::string& path) {
             make_book(path);
             ASSERT_TRUE(run_sql(path, "PRAGMA user_version = " + std::to_string(book_schema_version + 1) + ";"));
         },
         "made by a newer version of the program (book version " + std::to_string(book_schema_version + 1) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.path("book.sqlite");
        c.make(path);
        expect_refused_and_untouched(path, c.reason);
    }
}

TEST(BookReliability, AHeldLockIsWaitedForThenTheBookIsGivenUp) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN EXCLUSIVE; INSERT INTO loads SELECT NULL, saved_at + 1, times, cartridge,"
                           " weight, diameter, velocity || '0', sight, zero_range, target_range, menu,"
                           " coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity,"
                           " max_path_height, target_path FROM loads;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    expect_refused_and_untouched(path, "in use by another program");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(BookReliability, AFolderThatCannotBeMadeIsSaid) {
    TempFolder folder;
    write_file(folder.path("data"), "a file where the folder would be");
    LoadBook book(book_place(nullptr, folder.path("data").c_str(), nullptr));
    BookLoad load = example_book_load();
    EXPECT_FALSE(book.save(load));
    const std::optional<BookFault> fault = book.take_fault();
    ASSERT_TRUE(fault);
    EXPECT_EQ(book_fault_text(*fault, 200),
              "Load book not saved: " + folder.path("data/quorvan") + ": Not a directory");
}

// As root, a read-only mount: the folder's modes do not stop root.
TEST(BookReliability, ABookInAReadOnlyFolderIsLeftAsItWas) {
    TempFolder folder;
    const std::string where = folder.path("books");
    std::filesystem::create_directory(where);
    const Mount mount(where, "size=1m");
    if (::geteuid() == 0 && !mount.mounted()) GTEST_SKIP() << "no tmpfs could be mounted";
    const std::string path = where + "/book.sqlite";
    make_book(path);
    const bool read_only = ::geteuid() == 0 ? mount.make_read_only() : ::chmod(where.c_str(), 0500) == 0;
    ASSERT_TRUE(read_only);
    const std::string before = read_file(path);
    LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
    BookLoad load = example_book_load();
    EXPECT_FALSE(book.save(load));
    const std::optional<BookFault> fault = book.take_fault();
    ASSERT_TRUE(fault);
    EXPECT_FALSE(fault->reason.empty());
    EXPECT_EQ(read_file(path), before);
    ::chmod(where.c_str(), 0700);
}

TEST(BookReliability, AFullFileSystemLeavesTheBookAsItWas) {
    TempFolder folder;
    const std::string where = folder.path("small");
    std::filesystem::create_directory(where);
    const Mount mount(where, "size=256k");
    if (!mount.mounted()) GTEST_SKIP() << "no tmpfs could be mounted (not root?)";
    const std::string path = where + "/book.sqlite";
    make_book(path);
    // The rest of the file system taken by another file.
    {
        const int fd = ::open((where + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    expect_refused_and_untouched(path, "No space left on device");
}

// An import that runs out of room midway leaves the book as it was: every load or none.
TEST(BookReliability, AnImportThatRunsOutOfRoomImportsNothing) {
    TempFolder folder;
    const std::string where = folder.path("small");
    std::filesystem::create_directory(where);
    const Mount mount(where, "size=512k");
    if (!mount.mounted()) GTEST_SKIP() << "no tmpfs could be mounted (not root?)";
    const std::string path = where + "/book.sqlite";
    make_book(path);
    // All but about 64 KB taken by another file: room for a few loads, not for the file's.
    {
        const int fd = ::open((where + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
        constexpr off_t room = 64 * 1024;
        ASSERT_EQ(::truncate((where + "/filler").c_str(), std::filesystem::file_size(where + "/filler") - room), 0);
    }
    const std::string before = read_file(path);
    std::vector<BookLoad> file;
    for (int n = 0; n < 1000; ++n) {
        BookLoad load = numbered_load(100 + n);
        load.id = 100 + n;
        load.answers.cartridge += std::string(200, 'x');
        file.push_back(load);
    }
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        const std::optional<BookFault> fault = store->import_loads(file);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->reason, "No space left on device");
        std::vector<BookLoad> loads;
        ASSERT_FALSE(store->read_loads(loads));
        EXPECT_EQ(loads.size(), 1u);
    }
    EXPECT_EQ(read_file(path), before) << "the file's bytes";
}

}  // namespace
}  // namespace quorvan
