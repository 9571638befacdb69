// The load book in the real program, in tmux: a load kept, F4 offered and opening the
// book, Escape back to the entry, Enter bringing the load back to its results.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvan::testing
