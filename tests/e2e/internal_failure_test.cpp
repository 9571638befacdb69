// What the real program does when something below gives way that no part expected: it
// says so and ends with the status of an internal failure, never by aborting.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

constexpr int internal_failure_status = 70;

// Memory running out in a command: an import of a file of some 30 MB with the address
// space held to 50 MB. The sanitizers reserve far more than that to start at all.
TEST(InternalFailure, MemoryRunningOutEndsWithStatus70AndSaysSo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    GTEST_SKIP() << "the sanitizers' own memory does not fit a small address space";
#endif
    TempFolder folder;
    std::vector<BookLoad> loads;
    for (int n = 1; n <= 50000; ++n) {
        BookLoad load;
        load.id = n;
        load.saved_at = 1798013750;
        load.answers = {
            "Load " + std::to_string(n), "55", ".224", std::to_string(1400 + n), "1.5", "200", "300", "8", ".25"};
        load.coefficient = 0.25f;
        load.figures = {2467.25f, 2136.5f, 1.6f, -7.2f};
        loads.push_back(load);
    }
    {
        std::ofstream file(folder.path("loads.json"), std::ios::binary);
        write_book_json(file, loads);
    }
    const std::string command = "ulimit -v 50000; QUORVAN_BOOK=" + shell_quote(folder.path("book.sqlite")) + " " +
                                shell_quote(QUORVAN_BINARY) + " book import " + shell_quote(folder.path("loads.json")) +
                                " </dev/null >" + folder.path("out") + " 2>" + folder.path("err") + "; echo $? >" +
                                folder.path("status");
    run_command({"sh", "-c", command});
    EXPECT_EQ(read_file(folder.path("status")), std::to_string(internal_failure_status) + "\n");
    EXPECT_EQ(read_file(folder.path("err")), "quorvan: internal failure: out of memory\n");
    EXPECT_EQ(read_file(folder.path("out")), "");
}

// An import file of 20 MB that is no array of loads is refused at its first item,
// within an address space of 100 MB: it is never held as a tree.
TEST(InternalFailure, AnArrayOfTenMillionZerosIsRefusedInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
    GTEST_SKIP() << "the sanitizers' own memory does not fit a small address space";
#endif
    TempFolder folder;
    {
        std::ofstream file(folder.path("zeros.json"), std::ios::binary);
        file << '[';
        for (int i = 0; i < 10000000; ++i) file << (i == 0 ? "0" : ",0");
        file << ']';
    }
    const std::string command = "ulimit -v 100000; QUORVAN_BOOK=" + shell_quote(folder.path("book.sqlite")) + " " +
                                shell_quote(QUORVAN_BINARY) + " book import " + shell_quote(folder.path("zeros.json")) +
                                " </dev/null >" + folder.path("out") + " 2>" + folder.path("err") + "; echo $? >" +
                                folder.path("status");
    run_command({"sh", "-c", command});
    EXPECT_EQ(read_file(folder.path("status")), "2\n");
    EXPECT_EQ(read_file(folder.path("err")),
              "quorvan book: import: " + folder.path("zeros.json") + ": load 1 is not an object; nothing imported\n");
}

}  // namespace
}  // namespace quorvan::testing
