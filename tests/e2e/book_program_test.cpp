// The load book in the real program, in tmux: a load kept, F4 offered and opening the
// book, Escape back to the entry, Enter bringing the load back to its results; a save
// that waits for another program's lock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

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

}  // namespace
}  // namespace quorvan::testing
