// The load book in the real program, in tmux: a load kept, F4 offered and opening the
// book, Escape back to the entry, Enter bringing the load back to its results; a save
// that waits for another program's lock, given up or ended by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/example_load.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

TEST(BookProgram, AKeptLoadComesBackWithF4AndEnter) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    // The shell around the program records its exit status in the folder.
    TmuxSession tmux(recorded_command(folder.root().string(),
                                      "env TERM=tmux-256color LC_ALL=C.UTF-8 QUORVAN_PRINTER=/dev/null QUORVAN_BOOK=" +
                                          shell_quote(book) + " " + shell_quote(QUORVAN_BINARY)));
    ASSERT_TRUE(tmux.wait_for_text("Do you need instructions"));
    tmux.send_text("n\r" + example_road);
    ASSERT_TRUE(tmux.wait_for_text("Print ammo box insert"));
    tmux.send_text("n\ry\r");
    // The second form: the book has a load, row 25 offers it.
    ASSERT_TRUE(
        tmux.wait_until([](const PaneScreen& p) { return p.row_text(25).find("F4 load book") != std::string::npos; }));
    tmux.send_keys({"F4"});
    ASSERT_TRUE(tmux.wait_for_text("LOAD BOOK"));
    EXPECT_TRUE(tmux.wait_for_text("223 Rem              55 gr  C .25          3200   200    300"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) {
        return p.row_text(1).find("CARTRIDGE") != std::string::npos &&
               p.row_text(25).find("F4 load book") != std::string::npos;
    }));
    tmux.send_keys({"F4"});
    ASSERT_TRUE(tmux.wait_for_text("LOAD BOOK"));
    tmux.send_keys({"Enter"});
    // The answers typed back into the form, the coefficient prompt's too, and the results.
    ASSERT_TRUE(tmux.wait_for_text("Print ammo box insert"));
    const PaneScreen pane = tmux.capture();
    EXPECT_NE(pane.row_text(1).find("CARTRIDGE  223 Rem"), std::string::npos) << pane.text();
    EXPECT_NE(pane.row_text(6).find("PLEASE FURNISH >.25"), std::string::npos) << pane.text();
    EXPECT_NE(pane.text().find("2136"), std::string::npos) << pane.text();
    tmux.send_text("n\rn\r");
    EXPECT_EQ(recorded_status(folder.root().string(), 15s), 0);
}

// Another program holds the book's write lock while a load is saved: row 25 says what
// the save waits for, the keys typed meanwhile are kept as typed (an Escape and the key
// after it stay two keys), and Escape gives the save up, to be tried at the next load.
TEST(BookProgram, ASaveThatWaitsForAnotherProgramSaysSoAndEscapeGivesItUp) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    TmuxSession tmux(recorded_command(folder.root().string(),
                                      "env TERM=tmux-256color LC_ALL=C.UTF-8 QUORVAN_PRINTER=/dev/null QUORVAN_BOOK=" +
                                          shell_quote(book) + " " + shell_quote(QUORVAN_BINARY)));
    ASSERT_TRUE(tmux.wait_for_text("Do you need instructions"));
    const std::string load = "223 Rem\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r";
    tmux.send_text("n\r" + load);
    ASSERT_TRUE(tmux.wait_for_text("Print ammo box insert"));
    tmux.send_text("n\ry\r");
    ASSERT_TRUE(tmux.wait_for_text("CARTRIDGE"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(book.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    tmux.send_text(load);
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) {
        return p.row_text(25).find("Waiting for another program writing to the load book") != std::string::npos &&
               p.row_text(25).find("Esc gives up") != std::string::npos;
    })) << tmux.capture().text();
    // Escape gives the save up; the results follow, and row 25 says why the load was not kept.
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) {
        return p.text().find("Print ammo box insert") != std::string::npos &&
               p.row_text(25).find("Load book not saved") != std::string::npos &&
               p.row_text(25).find(": given up") != std::string::npos;
    })) << tmux.capture().text();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_stmt* times = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT times FROM loads", -1, &times, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(times), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(times, 0), 1) << "the second save given up";
    sqlite3_finalize(times);
    sqlite3_close(other);
    tmux.send_text("n\rn\r");
    EXPECT_EQ(recorded_status(folder.root().string(), 15s), 0);
}

// The program's pid: the child of the recording shell in the pane.
int program_pid(const TmuxSession& tmux) {
    const std::vector<int> children = child_pids(tmux.pane_pid());
    return children.size() == 1 ? children.front() : -1;
}

bool gone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// SIGTERM while a save waits for another program's lock ends the program at once, with
// its status and the terminal's modes back; the book keeps what it held, whole.
TEST(BookProgram, SigtermWhileASaveWaitsForAnotherProgramEndsTheProgramAtOnce) {
    TempFolder folder;
    const std::string book = folder.path("book.sqlite");
    TmuxSession tmux(recorded_command(folder.root().string(),
                                      "env TERM=tmux-256color LC_ALL=C.UTF-8 QUORVAN_PRINTER=/dev/null QUORVAN_BOOK=" +
                                          shell_quote(book) + " " + shell_quote(QUORVAN_BINARY)));
    ASSERT_TRUE(tmux.wait_for_text("Do you need instructions"));
    const std::string load = "223 Rem\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r";
    tmux.send_text("n\r" + load);
    ASSERT_TRUE(tmux.wait_for_text("Print ammo box insert"));
    tmux.send_text("n\ry\r");
    ASSERT_TRUE(tmux.wait_for_text("CARTRIDGE"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(book.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    tmux.send_text(load);
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) {
        return p.row_text(25).find("Waiting for another program writing to the load book") != std::string::npos;
    })) << tmux.capture().text();
    const int pid = program_pid(tmux);
    ASSERT_GT(pid, 0);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const auto bound = sent + 10s;  // a bound for a stuck run; the figure is checked below
    while (!gone(pid) && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(1ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LT(took.count(), 300) << "the program took " << took.count() << " ms to end";
    EXPECT_EQ(recorded_status(folder.root().string(), 15s), 128 + SIGTERM);
    EXPECT_EQ(read_file(folder.path("after")), read_file(folder.path("before"))) << "the terminal's modes";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT (SELECT times FROM loads), (SELECT * FROM pragma_quick_check)", -1,
                                 &check, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(check, 0), 1) << "the first save kept, the second never made";
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 1)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(other);
}

}  // namespace
}  // namespace quorvan::testing
