// What other programs, a crash and the file system can do to the book: two programs
// saving at once lose nothing, a program killed in the middle of saving leaves every
// finished save, and a book that cannot be used is left byte for byte as it was while
// the program goes on without it.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "book/book_check_record.h"
#include "book/book_fixture.h"
#include "book/book_schema.h"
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

// Puts a book through rival processes, a kill, foreign files, locks and failing file systems, and
// checks what is left in the file. The first two tests fork children through spawn, which share
// nothing with the parent but the file and, in one case, a pipe; exit_status collects how they
// ended. The others make a sound book with make_book where they need one, spoil it or its
// surroundings, and then compare its bytes around a refused save, in three of them through
// expect_refused_and_untouched. The fixed clock gives these saves one time, so loads differ by
// their answers alone.
BookTime fixed_clock() { return 1798013750; }

// A child process running `work`, its exit status 0 when it returns true.
pid_t spawn(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    // The child must end here: returning would have it run the rest of the test as a second copy.
    // _exit also skips the exit handlers and the flushing of stdio buffers copied from the parent.
    if (pid == 0) ::_exit(work() ? 0 : 1);
    return pid;
}

// A normal end gives the exit code, a signal gives 128 plus its number, so SIGKILL reads as 137,
// and a failed wait gives -1. The wait reaps the child, so ask once per pid.
int exit_status(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(BookReliability, TwoProgramsSaving500LoadsEachIntoOneBookAtOnceLoseNone) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    // Program 0 saves loads 0 to 499 and program 1 loads 500 to 999. Their velocities run from
    // 1400 to 2399 without a repeat, which the distinct count below depends on.
    constexpr int each = 500;
    std::vector<pid_t> programs;
    for (int program = 0; program < 2; ++program) {
        programs.push_back(spawn([&, program] {
            // Opened inside the child, because an SQLite connection must not be carried across a
            // fork. The file does not exist yet, so the two programs may also meet while making
            // it.
            LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
            for (int i = 0; i < each; ++i) {
                BookLoad load = numbered_load(program * each + i);
                if (!book.save(load)) {
                    // A child has no way to fail the parent's test but its exit status, so the
                    // reason is printed. Standard error is unbuffered and loses nothing at _exit.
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
    // The saver reports finished saves here. The parent has to close its own writing end, or the
    // reading after the kill would wait for more and not come to an end.
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t saver = spawn([&] {
        ::close(reports[0]);
        LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
        for (int n = 0;; ++n) {
            BookLoad load = numbered_load(n);
            if (!book.save(load)) return false;
            // Written after save has returned, so a number in the pipe stands for a finished save.
            // The pipe keeps what was written even when the writer is killed.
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
    // The book may hold more than was reported: the kill can fall between a finished save and the
    // write of its number.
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
        // MNT_DETACH takes the mount out of the tree even while a file in it is still open. In the
        // tests the Mount is declared after its TempFolder and so goes first.
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return mounted_; }
    // Read-only from now on.
    bool make_read_only() const {
        // The kernel refuses this while a file there is open for writing, so the book has to be
        // closed before.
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
    // False even where the file does hold a load, as with the locked book: a book out of use
    // counts as empty for the program.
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
        {"a book without one of its tables",
         [](const std::string& path) {
             make_book(path);
             ASSERT_TRUE(run_sql(path, "DROP TABLE inserts;"));
         },
         "not a load book (its table inserts is missing)"},
        {"a book with a table not as made",
         [](const std::string& path) {
             make_book(path);
             ASSERT_TRUE(run_sql(path, "ALTER TABLE inserts DROP COLUMN bullet_maker;"));
         },
         "not a load book (its table inserts is not as made)"},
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

// Another program holding the book past the wait: the save is said to have failed, and
// the next one tries again.
TEST(BookReliability, AHeldLockIsWaitedForThenTriedAgainAtTheNextSave) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN EXCLUSIVE;"
                           "INSERT INTO loads (id, saved_at, times, cartridge, weight, diameter, velocity, sight,"
                           " zero_range, target_range, menu, coefficient_answer, bullet_type, coefficient,"
                           " zero_velocity, target_velocity, max_path_height, target_path)"
                           " SELECT NULL, saved_at + 1, times, cartridge,"
                           " weight, diameter, velocity || '0', sight, zero_range, target_range, menu,"
                           " coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity,"
                           " max_path_height, target_path FROM loads;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string before = read_file(path);
    LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
    BookLoad load = example_book_load();
    EXPECT_FALSE(book.save(load));
    const std::optional<BookFault> fault = book.take_fault();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->reason, "in use by another program");
    EXPECT_FALSE(book.take_fault()) << "said once";
    EXPECT_EQ(read_file(path), before);
    EXPECT_TRUE(book.usable());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(book.save(load));
    EXPECT_FALSE(book.take_fault());
    EXPECT_EQ(book.count_found(""), 2);
}

TEST(BookReliability, AFolderThatCannotBeMadeIsSaid) {
    TempFolder folder;
    write_file(folder.path("data"), "a file where the folder would be");
    // No file is named here, so the place is made from the folder given second, as data/quorvan. A
    // plain file in the way stops root as well, which folder modes would not.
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
    // Read as it stands, and not written.
    EXPECT_TRUE(book.has_loads());
    BookLoad load = example_book_load();
    EXPECT_FALSE(book.save(load));
    const std::optional<BookFault> fault = book.take_fault();
    ASSERT_TRUE(fault);
    if (::geteuid() == 0) {
        EXPECT_EQ(fault->reason, "Read-only file system");
    } else {
        EXPECT_FALSE(fault->reason.empty());
    }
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
        // Writes until the file system takes no more; at 256k that is at most 64 blocks. A short
        // write counts as progress, and errno is checked before close could change it.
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

// A long import from another program holds the book's lock only while it writes its
// rows: a save beside it, once the import is seen to hold the lock, gets in within the
// busy timeout, and the import still takes every load.
TEST(BookReliability, ASaveBesideALongImportGetsInWithinTheBusyTimeout) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book(path);
    constexpr int imported = 10000;
    const pid_t importer = spawn([&] {
        std::vector<BookLoad> file;
        for (int n = 0; n < imported; ++n) file.push_back(numbered_load(1000 + n));
        auto store = open_store(path);
        return store && !store->import_loads(file);
    });
    auto store = open_store(path);
    ASSERT_TRUE(store);
    // Tried without waiting until another program is seen to hold the lock, or the
    // importer has ended before it could be seen.
    store->wait_with([](void*, int) { return 0; }, nullptr);
    bool seen_held = false;
    int import_status = -1;
    for (int n = 0; !seen_held; ++n) {
        BookLoad probe = numbered_load(100000 + n);
        const std::optional<BookFault> fault = store->save_load(probe, fixed_clock());
        if (fault) {
            ASSERT_TRUE(fault->in_use) << fault->reason;
            seen_held = true;
        } else if (int raw = 0; ::waitpid(importer, &raw, WNOHANG) == importer) {
            import_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
    }
    auto beside = open_store(path);
    ASSERT_TRUE(beside);
    BookLoad load = numbered_load(200000);
    EXPECT_FALSE(beside->save_load(load, fixed_clock())) << "the save waited past the busy timeout";
    if (import_status < 0) import_status = exit_status(importer);
    EXPECT_EQ(import_status, 0) << "the import failed";
    std::int64_t count = 0;
    ASSERT_FALSE(beside->count_loads(count));
    EXPECT_GE(count, imported + 2);
}

// An import that fails after some of its chunks were committed takes them back: the
// loads it added are gone, the loads it merged into hold what they held, the inserts,
// strings and groups it added to them are gone.
TEST(BookReliability, AnImportThatFailsAfterItsFirstChunksLeavesTheLoadsAsTheyWere) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        for (int n = 0; n < 10; ++n) {
            BookLoad load = numbered_load(n);
            ASSERT_FALSE(store->save_load(load, 1000 + n));
            ASSERT_FALSE(store->add_insert(load.id, {2000, "CCI 400", "CCI", "H335", "25", "SP", "X"}));
        }
    }
    // A load the book refuses, far enough into the file for chunks to be in before it.
    ASSERT_TRUE(run_sql(path,
                        "CREATE TRIGGER refuse BEFORE INSERT ON loads WHEN NEW.cartridge = 'refused'"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto store = open_store(path);
    ASSERT_TRUE(store);
    std::vector<BookLoad> before;
    ASSERT_FALSE(store->read_loads(before));
    std::vector<BookLoad> file;
    for (int n = 0; n < 10; ++n) {
        BookLoad merged = numbered_load(n);  // newer, counted more, with an insert and a group of its own
        merged.saved_at = 5000 + n;
        merged.count = 7;
        merged.figures.zero_velocity += 1;
        merged.inserts.push_back({3000, "No. 210", "Federal", "H335", "26.7", "FMJ", "Sierra"});
        merged.groups.push_back({0, "2026-12-01", 100, 5, 0.75});
        file.push_back(merged);
    }
    constexpr int added = 6000;
    for (int n = 0; n < added; ++n) file.push_back(numbered_load(1000 + n));
    BookLoad refused = numbered_load(99999);
    refused.answers.cartridge = "refused";
    file.push_back(refused);
    const std::optional<BookFault> fault = store->import_loads(file);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->reason, "constraint failed");
    std::vector<BookLoad> after;
    ASSERT_FALSE(store->read_loads(after));
    EXPECT_EQ(after, before);
}

// ---------------------------------------------------------------- files the book does not trust

// A book of 200 loads, a third with an insert, closed.
void make_full_book(const std::string& path) {
    auto store = open_store(path);
    ASSERT_TRUE(store);
    for (int n = 0; n < 200; ++n) {
        BookLoad load = numbered_load(n);
        ASSERT_FALSE(store->save_load(load, 1000 + n));
        if (n % 3 == 0) {
            ASSERT_FALSE(store->add_insert(load.id, {2000, "CCI 400", "CCI", "H335", "25", "SP", "X"}));
        }
    }
}

// Opening and closing a book changes nothing the record of its check names, so that the
// record holds while the book stays as it was; a page overwritten afterwards, its time of
// writing set back, gives the book another state, and the book is checked, refused and
// left byte for byte.
TEST(BookReliability, ABookDamagedAfterItsCheckWasRecordedIsRefused) {
    TempFolder folder;
    const std::string was = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    ::setenv("XDG_CACHE_HOME", folder.path("cache").c_str(), 1);
    const std::string path = folder.path("book.sqlite");
    make_full_book(path);
    // Seen from three seconds on, when the record may be made of it.
    const auto later = [] {
        struct timespec now = wall_clock_now();
        now.tv_sec += 3;
        return now;
    };
    const std::optional<std::string> key = book_check_key(path, later());
    ASSERT_TRUE(key);
    ASSERT_TRUE(open_store(path));
    ASSERT_TRUE(open_store(path));
    EXPECT_EQ(book_check_key(path, later()), key) << "opened and closed, the book is as it was";
    record_book_check(*key);

    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string bytes = read_file(path);
    bytes.replace(4096, 4096, std::string(4096, '\x5a'));
    write_file(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_NE(book_check_key(path, later()), key);
    expect_refused_and_untouched(path, "the file is damaged");
    if (was.empty()) {
        ::unsetenv("XDG_CACHE_HOME");
    } else {
        ::setenv("XDG_CACHE_HOME", was.c_str(), 1);
    }
}

// Twenty bits flipped past the first page, where the tables' rows are: a book the
// library's own check finds damaged is refused and left as it was, and the program goes
// on without it. Books whose flips fell where nothing is kept are books as good as before.
TEST(BookReliability, ABookWithBitsFlippedPastItsFirstPageIsRefusedWhenDamaged) {
    TempFolder folder;
    const std::string original = folder.path("original.sqlite");
    make_full_book(original);
    const std::string bytes = read_file(original);
    constexpr std::size_t page = 4096;
    ASSERT_GT(bytes.size(), 8 * page);
    int damaged = 0;
    int refused = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> bit(page * 8, bytes.size() * 8 - 1);
        std::string flipped = bytes;
        for (int i = 0; i < 20; ++i) {
            const std::size_t at = bit(random);
            flipped[at / 8] = static_cast<char>(flipped[at / 8] ^ (1 << (at % 8)));
        }
        // The library's own verdict, on a copy of its own.
        const std::string oracle = folder.path("oracle.sqlite");
        write_file(oracle, flipped);
        const bool is_damaged = query(oracle, "PRAGMA quick_check") != "ok";
        std::filesystem::remove(oracle);
        const std::string path = folder.path("book-" + std::to_string(seed) + ".sqlite");
        write_file(path, flipped);
        LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
        BookLoad load = example_book_load();
        const bool saved = book.save(load);
        if (is_damaged) {
            ++damaged;
            EXPECT_FALSE(saved);
            const std::optional<BookFault> fault = book.take_fault();
            ASSERT_TRUE(fault);
            EXPECT_EQ(fault->reason, "the file is damaged");
            EXPECT_EQ(read_file(path), flipped) << "the file's bytes";
            EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
            EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
        }
        refused += saved ? 0 : 1;
    }
    EXPECT_GE(damaged, 30) << "the flips fell where the rows are";
    EXPECT_EQ(refused, damaged);
}

// A -wal file that no program holds is applied by the library when the book is opened:
// another database's, or another load book's, would put its pages over the book's. Each
// is refused, the book and the -wal file left as they were, and without it the book is
// as it was; the book's own, left by a program that ended without closing, is taken.
TEST(BookReliability, AWalFileBesideTheBookIsTakenOnlyWhenItIsTheBooksOwn) {
    struct Case {
        const char* name;
        // Leaves a -wal file at `wal`: the last transactions of some database.
        std::function<void(const std::string& folder, const std::string& wal)> make;
        std::string reason;  // empty: taken
    };
    const auto copy_wal_of_open_book = [](const std::string& other, const std::string& wal, int loads) {
        auto store = open_store(other);
        ASSERT_TRUE(store);
        for (int n = 0; n < loads; ++n) {
            BookLoad load = numbered_load(500 + n);
            ASSERT_FALSE(store->save_load(load, 9000 + n));
        }
        const std::string frames = read_file(other + "-wal");
        ASSERT_GT(frames.size(), 32u);
        write_file(wal, frames);
    };
    const Case cases[] = {
        {"another database's",
         [](const std::string& folder, const std::string& wal) {
             sqlite3* db = nullptr;
             const std::string other = folder + "/notes.sqlite";
             ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db,
                                    "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT);"
                                    "INSERT INTO notes VALUES ('a note of another program');",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             write_file(wal, read_file(other + "-wal"));
             sqlite3_close(db);
         },
         "the -wal file beside it is another database's"},
        {"another load book's, with fewer loads",
         [&](const std::string& folder, const std::string& wal) {
             copy_wal_of_open_book(folder + "/other.sqlite", wal, 3);
         },
         "the -wal file beside it is another load book's"},
        {"another load book's, with more loads",
         [&](const std::string& folder, const std::string& wal) {
             copy_wal_of_open_book(folder + "/other.sqlite", wal, 300);
         },
         "the -wal file beside it is another load book's"},
        {"another load book's, written by another program",
         [](const std::string& folder, const std::string& wal) {
             const std::string other = folder + "/other.sqlite";
             make_book(other);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(
                 sqlite3_exec(
                     db,
                     "UPDATE loads SET cartridge = 'Changed elsewhere', times = 7;"
                     "INSERT INTO loads (id, saved_at, times, cartridge, weight, diameter, velocity, sight, zero_range,"
                     " target_range, menu, coefficient_answer, bullet_type, coefficient, zero_velocity,"
                     " target_velocity, max_path_height, target_path)"
                     " SELECT NULL, saved_at + 1, times, cartridge || ' too',"
                     " weight, diameter, velocity, sight, zero_range, target_range, menu,"
                     " coefficient_answer, bullet_type, coefficient, zero_velocity, target_velocity,"
                     " max_path_height, target_path FROM loads;",
                     nullptr, nullptr, nullptr),
                 SQLITE_OK);
             write_file(wal, read_file(other + "-wal"));
             sqlite3_close(db);
         },
         "the -wal file beside it is another load book's"},
        {"one with no finished transaction",
         [](const std::string&, const std::string& wal) { write_file(wal, std::string(5000, '\x37')); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.path("book.sqlite");
        make_book(path);
        std::vector<BookLoad> own;
        ASSERT_FALSE(open_store(path)->read_loads(own));
        c.make(folder.root().string(), path + "-wal");
        const std::string book_bytes = read_file(path);
        const std::string wal_bytes = read_file(path + "-wal");
        if (!c.reason.empty()) {
            expect_refused_and_untouched(path, c.reason);
            EXPECT_EQ(read_file(path + "-wal"), wal_bytes) << "the -wal file's bytes";
            std::filesystem::remove(path + "-wal");
            std::filesystem::remove(path + "-shm");
        }
        auto store = open_store(path);
        ASSERT_TRUE(store);
        std::vector<BookLoad> loads;
        ASSERT_FALSE(store->read_loads(loads));
        EXPECT_EQ(loads, own);
    }

    // The book's own, as a program killed after its last save left the two files.
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    const std::string left = folder.path("left.sqlite");
    make_book(path);
    std::vector<BookLoad> saved;
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        for (int n = 0; n < 50; ++n) {
            BookLoad load = numbered_load(n);
            ASSERT_FALSE(store->save_load(load, 1000 + n));
        }
        ASSERT_FALSE(store->read_loads(saved));
        write_file(left, read_file(path));
        write_file(left + "-wal", read_file(path + "-wal"));
    }
    auto store = open_store(left);
    ASSERT_TRUE(store);
    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    EXPECT_EQ(loads, saved);
}

// A book of the version before the book's own number (2), as the programs of that
// version kept it: in write-ahead mode, with two loads and an insert.
void make_book_before_its_number(const std::string& path) {
    std::string sql = "PRAGMA journal_mode = WAL;";
    for (int step = 0; step < 2; ++step) sql += book_schema_steps[step];
    sql +=
        "INSERT INTO loads VALUES (5, 1000, 3, '30-06', '150', '.308', '2800', '1.5', '200', '300',"
        " '2', '', 'SP', 0.314, 2500, 2300, 2.5, -4.0);"
        "INSERT INTO loads VALUES (9, 2000, 1, '223 Rem', '55', '.224', '3200', '1.5', '200', '300',"
        " '8', '.25', '', 0.25, 2467.25, 2136.5, 1.6, -7.2);"
        "INSERT INTO inserts VALUES (1, 9, 2100, 'Small Rifle', 'Federal', 'H335', '26.7', 'FMJ', 'Sierra');"
        "PRAGMA application_id = 1364610114; PRAGMA user_version = 2;";
    ASSERT_TRUE(run_sql(path, sql));
}

// Such a book carries no number of its own to tell its -wal file by. Another load book's
// -wal file is refused all the same, both files left byte for byte; the book's own is
// taken, whether left by a program of that version or by this one, stopped after it
// brought the book up and kept loads in it.
TEST(BookReliability, ABookOfBeforeItsNumberTakesOnlyItsOwnWalFile) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book_before_its_number(path);
    const std::string other = folder.path("other.sqlite");
    {
        auto store = open_store(other);
        ASSERT_TRUE(store);
        for (int n = 0; n < 3; ++n) {
            BookLoad load = numbered_load(500 + n);
            ASSERT_FALSE(store->save_load(load, 9000 + n));
        }
        write_file(path + "-wal", read_file(other + "-wal"));
    }
    const std::string wal_bytes = read_file(path + "-wal");
    expect_refused_and_untouched(path, "the -wal file beside it is another load book's");
    EXPECT_EQ(read_file(path + "-wal"), wal_bytes) << "the -wal file's bytes";
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");

    // Left while a program had the book open: the two files copied as they stood.
    const auto left_by = [&](const std::string& left, const std::function<void()>& work) {
        make_book_before_its_number(left + ".was");
        std::filesystem::rename(left + ".was", left);
        work();
    };
    const std::string old_program = folder.path("old.sqlite");
    left_by(old_program, [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(old_program.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE loads SET times = 4 WHERE id = 5;", nullptr, nullptr, nullptr), SQLITE_OK);
        write_file(folder.path("old-left.sqlite"), read_file(old_program));
        write_file(folder.path("old-left.sqlite-wal"), read_file(old_program + "-wal"));
        sqlite3_close(db);
    });
    const std::string this_program = folder.path("new.sqlite");
    std::vector<BookLoad> saved;
    left_by(this_program, [&] {
        auto store = open_store(this_program);
        ASSERT_TRUE(store);
        BookLoad load = numbered_load(7);
        ASSERT_FALSE(store->save_load(load, 3000));
        ASSERT_FALSE(store->read_loads(saved));
        write_file(folder.path("new-left.sqlite"), read_file(this_program));
        write_file(folder.path("new-left.sqlite-wal"), read_file(this_program + "-wal"));
    });
    ASSERT_EQ(saved.size(), 3u);
    const std::string new_file = read_file(folder.path("new-left.sqlite"));
    ASSERT_GT(new_file.size(), 64u);
    EXPECT_EQ(new_file.substr(60, 4), std::string("\0\0\0\2", 4)) << "the version brought up in its -wal file only";
    auto old_left = open_store(folder.path("old-left.sqlite"));
    ASSERT_TRUE(old_left);
    std::vector<BookLoad> loads;
    ASSERT_FALSE(old_left->read_loads(loads));
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].id == 5 ? loads[0].count : loads[1].count, 4);
    auto new_left = open_store(folder.path("new-left.sqlite"));
    ASSERT_TRUE(new_left);
    ASSERT_FALSE(new_left->read_loads(loads));
    EXPECT_EQ(loads, saved);
}

// Runs `work` in a child process as the user nobody; its exit status, or -1 when the
// test does not run as root.
int as_nobody(const std::function<bool()>& work) {
    if (::geteuid() != 0) return -1;
    constexpr uid_t nobody = 65534;
    return exit_status(spawn([&] { return ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && work(); }));
}

// A book its user may only read (0400) is read, refused for writing with the system's
// words, and nothing is left beside it.
TEST(BookReliability, ABookTheUserMayOnlyReadIsReadAndNothingIsMadeBesideIt) {
    TempFolder folder;
    if (::geteuid() != 0) GTEST_SKIP() << "the book is made another user's: not root";
    const std::string where = folder.path("nobody");
    std::filesystem::create_directory(where);
    const std::string path = where + "/book.sqlite";
    make_book(path);
    ASSERT_EQ(::chmod(folder.root().c_str(), 0711), 0);
    ASSERT_EQ(::chown(where.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    const std::string before = read_file(path);
    EXPECT_EQ(as_nobody([&] {
                  LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
                  if (!book.has_loads() || book.count_found("") != 1) return false;
                  BookLoad load = example_book_load();
                  if (book.save(load)) return false;
                  const std::optional<BookFault> fault = book.take_fault();
                  return fault && fault->reason == "Permission denied";
              }),
              0);
    EXPECT_EQ(read_file(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
}

// A device takes the bytes and keeps nothing, and the library would make its journal
// beside it: the book refuses it, and makes nothing under /dev.
TEST(BookReliability, ADeviceIsNoBookAndNothingIsMadeBesideIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/null", "not a regular file (a device)"},
        {"/dev/full", "not a regular file (a device)"},
        {"/dev/quorvan-test-book.sqlite", "no book is made under /dev"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        LoadBook book(book_place(path.c_str(), nullptr, nullptr), fixed_clock);
        BookLoad load = example_book_load();
        EXPECT_FALSE(book.save(load));
        const std::optional<BookFault> fault = book.take_fault();
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->reason, reason);
        for (const char* beside : {"", "-journal", "-wal", "-shm"}) {
            if (path.starts_with("/dev/quorvan") || beside[0] != '\0') {
                EXPECT_FALSE(std::filesystem::exists(path + beside)) << path + beside;
            }
        }
    }
}

// In a shared folder (sticky, everyone may write), another user's link, file or folder
// is not the user's book: root's loads would go into a file of their choosing or one
// they read.
TEST(BookReliability, WhatAnotherUserPutInASharedFolderIsNotTheBook) {
    TempFolder folder;
    if (::geteuid() != 0) GTEST_SKIP() << "the other user is made with setuid: not root";
    ASSERT_EQ(::chmod(folder.root().c_str(), 0711), 0);
    const std::string shared = folder.path("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string roots = folder.path("roots-file");
    write_file(roots, "");
    ASSERT_EQ(::chmod(roots.c_str(), 0600), 0);
    const std::string own = shared + "/own.sqlite";  // root's book, and a -shm file of nobody's beside it
    make_book(own);
    std::filesystem::remove(own + "-shm");
    ASSERT_EQ(as_nobody([&] {
                  return ::close(::open((own + "-shm").c_str(), O_CREAT | O_WRONLY, 0666)) == 0 &&
                         ::chmod((own + "-shm").c_str(), 0666) == 0;
              }),
              0);
    const std::string own_bytes = read_file(own);
    ASSERT_EQ(as_nobody([&] {
                  return ::symlink(roots.c_str(), (shared + "/link.sqlite").c_str()) == 0 &&
                         ::close(::open((shared + "/planted.sqlite").c_str(), O_CREAT | O_WRONLY, 0666)) == 0 &&
                         ::chmod((shared + "/planted.sqlite").c_str(), 0666) == 0 &&
                         ::mkdir((shared + "/quorvan").c_str(), 0777) == 0 &&
                         ::chmod((shared + "/quorvan").c_str(), 0777) == 0 &&
                         ::symlink(folder.root().c_str(), (shared + "/linked-folder").c_str()) == 0;
              }),
              0);
    struct Case {
        BookPlace place;
        std::string fault_path;
        std::string reason;
    };
    const Case cases[] = {
        {book_place((shared + "/link.sqlite").c_str(), nullptr, nullptr), shared + "/link.sqlite",
         "a link another user made in " + shared + ", not followed"},
        {book_place((shared + "/planted.sqlite").c_str(), nullptr, nullptr), shared + "/planted.sqlite",
         "a file another user made in " + shared + ", not used"},
        {book_place(nullptr, shared.c_str(), nullptr), shared + "/quorvan",
         "a folder another user made in " + shared + ", not used"},
        // On the way to the file: theirs to empty, fill or swap.
        {book_place((shared + "/quorvan/book.sqlite").c_str(), nullptr, nullptr), shared + "/quorvan/book.sqlite",
         "a folder another user made in " + shared + ", not used"},
        {book_place((shared + "/linked-folder/book.sqlite").c_str(), nullptr, nullptr),
         shared + "/linked-folder/book.sqlite", "a link another user made in " + shared + ", not followed"},
        // Beside the user's own book: the library would keep the book's index of its
        // -wal file in theirs.
        {book_place(own.c_str(), nullptr, nullptr), own,
         "the -shm file beside it: a file another user made in " + shared + ", not used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        LoadBook book(c.place, fixed_clock);
        BookLoad load = example_book_load();
        EXPECT_FALSE(book.save(load));
        const std::optional<BookFault> fault = book.take_fault();
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->path, c.fault_path);
        EXPECT_EQ(fault->reason, c.reason);
    }
    EXPECT_EQ(read_file(roots), "");
    EXPECT_EQ(read_file(shared + "/planted.sqlite"), "");
    EXPECT_TRUE(std::filesystem::is_empty(shared + "/quorvan"));
    EXPECT_FALSE(std::filesystem::exists(folder.path("book.sqlite")));
    EXPECT_EQ(read_file(own + "-shm"), "");
    EXPECT_EQ(read_file(own), own_bytes);
}

// The bench's tables and a load's flight and truing hold whole records when a writer is
// killed in the middle of writing them, again and again into one book: every string has
// the shots its mark says, every group the shots its distance says, every flight the
// points its twist says, every truing the observations its value says.
TEST(BookReliability, WritersKilledWhileKeepingTheBenchLeaveWholeRecords) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    make_book(path);
    constexpr int rounds = 12;
    std::mt19937 draw(7);
    std::uniform_int_distribution<int> records_before_kill(1, 25);
    int finished = 0;
    for (int round = 0; round < rounds; ++round) {
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t writer = spawn([&] {
            ::close(reports[0]);
            BookOpening opening = open_book_store(path, false);
            if (!opening.store) return false;
            BookStore& store = *opening.store;
            BenchOutcome outcome;
            for (int n = 0;; ++n) {
                const int shots = n % 10 + 2;
                BookString string{0, "2027-01-02", std::nullopt, std::vector<double>(shots, 2000.0 + n % 10)};
                BookGroup group{0, "2027-01-02", 100.0 + n % 40, (100 + n % 40) % 10 + 2, 0.5};
                BookFlight flight;
                flight.twist = 7 + n % 5;
                flight.length = 1.1;
                for (int p = 0; p < *flight.twist; ++p) flight.curve.push_back({0.5 + p, 0.3});
                BookTruing truing{TruedFigure::velocity, 2650, 2601.0 + n % 5, {}, {}};
                for (int o = 0; o <= n % 5; ++o) {
                    truing.observations.push_back({300.0 + 100 * o, 5, ObservedUnit::moa});
                    truing.residuals_moa.push_back(0.01);
                }
                BookLoad load;
                bool found = false;
                if (store.read_load(1, load, found) || !found) return false;
                if (store.add_string(1, string, outcome) || store.add_group(1, group, outcome) ||
                    store.set_recipe(1, load.recipe, outcome, &flight) || store.set_truing(1, truing, outcome))
                    return false;
                if (::write(reports[1], &n, sizeof n) != sizeof n) return false;
            }
        });
        ::close(reports[1]);
        const int wanted = records_before_kill(draw);
        int seen = 0;
        int n = 0;
        while (seen < wanted && ::read(reports[0], &n, sizeof n) == sizeof n) ++seen;
        ::kill(writer, SIGKILL);
        EXPECT_EQ(exit_status(writer), 128 + SIGKILL);
        while (::read(reports[0], &n, sizeof n) == sizeof n) ++seen;
        ::close(reports[0]);
        finished += seen;
    }

    EXPECT_EQ(query(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(query(path, "PRAGMA foreign_key_check"), "");
    auto store = open_store(path);
    ASSERT_TRUE(store);
    BookLoad load;
    bool found = false;
    ASSERT_FALSE(store->read_load(1, load, found));
    // Each finished record is there, and at most one more for each kill.
    EXPECT_GE(load.strings.size(), static_cast<std::size_t>(finished));
    EXPECT_LE(load.strings.size(), static_cast<std::size_t>(finished + rounds));
    EXPECT_GE(load.groups.size(), static_cast<std::size_t>(finished));
    for (const BookString& string : load.strings) {
        ASSERT_FALSE(string.velocities.empty());
        const int mark = static_cast<int>(string.velocities[0]) - 2000;
        EXPECT_EQ(string.velocities, std::vector<double>(static_cast<std::size_t>(mark + 2), string.velocities[0]));
    }
    for (const BookGroup& group : load.groups) {
        EXPECT_EQ(group.shots, static_cast<int>(group.distance) % 10 + 2) << group.id;
    }
    ASSERT_TRUE(load.flight.twist);
    EXPECT_EQ(load.flight.curve.size(), static_cast<std::size_t>(*load.flight.twist));
    ASSERT_TRUE(load.truing);
    EXPECT_EQ(load.truing->observations.size(), static_cast<std::size_t>(load.truing->value - 2600));
    EXPECT_EQ(load.truing->residuals_moa.size(), load.truing->observations.size());
}

}  // namespace
}  // namespace quorvan
