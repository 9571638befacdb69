// The record of checked books: what its key names of a book's files, so that no change
// passes for the state that was checked, and a record that is not the user's own.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "book/book_check_record.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// Three seconds after the wall clock: every file made before is settled by then.
struct timespec later() {
    struct timespec now = wall_clock_now();
    now.tv_sec += 3;
    return now;
}

// A cache folder of the test's own while it runs.
class OwnCache {
public:
    explicit OwnCache(const std::string& folder) {
        const char* was = std::getenv("XDG_CACHE_HOME");
        if (was != nullptr) was_ = was;
        ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~OwnCache() {
        if (was_.empty()) {
            ::unsetenv("XDG_CACHE_HOME");
        } else {
            ::setenv("XDG_CACHE_HOME", was_.c_str(), 1);
        }
    }
    OwnCache(const OwnCache&) = delete;
    OwnCache& operator=(const OwnCache&) = delete;

private:
    std::string was_;
};

// Each change of the book's files gives another key, whatever a program set back after it:
// the time of the last change moves with every write, mode and time set. A file changed
// within the two seconds before has none.
TEST(BookCheckRecord, EveryChangeOfTheFilesGivesAnotherKey) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
    };
    const Case cases[] = {
        {"a byte changed, its time of writing set back",
         [](const std::string& path) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             std::string bytes = read_file(path);
             bytes[5000] ^= 1;
             write_file(path, bytes);
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
        {"its mode changed", [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0644), 0); }},
        {"a -wal file beside it", [](const std::string& path) { write_file(path + "-wal", "frames"); }},
        {"a copy put in its place",
         [](const std::string& path) {
             write_file(path + ".copy", read_file(path));
             std::filesystem::rename(path + ".copy", path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.path("book.sqlite");
        write_file(path, std::string(8192, 'b'));
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        const std::optional<std::string> before = book_check_key(path, later());
        ASSERT_TRUE(before);
        EXPECT_EQ(book_check_key(path, later()), before) << "unchanged";
        EXPECT_EQ(book_check_key(path, wall_clock_now()), std::nullopt) << "made within the two seconds";
        c.change(path);
        const std::optional<std::string> after = book_check_key(path, later());
        ASSERT_TRUE(after);
        EXPECT_NE(after, before);
    }
}

// A key recorded is found again, another is not; a record that other users may write is
// not read at all.
TEST(BookCheckRecord, OnlyTheUsersOwnRecordIsRead) {
    TempFolder folder;
    const OwnCache cache(folder.path("cache"));
    const std::string path = folder.path("book.sqlite");
    const std::string other = folder.path("other.sqlite");
    write_file(path, std::string(8192, 'b'));
    write_file(other, std::string(4096, 'o'));
    const std::string key = *book_check_key(path, later());
    EXPECT_FALSE(book_check_recorded(key));
    record_book_check(key);
    record_book_check(*book_check_key(other, later()));
    EXPECT_TRUE(book_check_recorded(key));
    EXPECT_FALSE(book_check_recorded(key + "1"));
    const std::string record = folder.path("cache/quorvan/book-checks");
    struct stat status {};
    ASSERT_EQ(::stat(folder.path("cache/quorvan").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::chmod(record.c_str(), 0666), 0);
    EXPECT_FALSE(book_check_recorded(key));
}

}  // namespace
}  // namespace quorvan
