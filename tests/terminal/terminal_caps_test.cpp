// A description's strings expanded through the memo: the same bytes as the terminfo
// library's, and never an expansion of a string that has since changed.
#include <gtest/gtest.h>

#include <optional>

#include "terminal/terminal_caps.h"

namespace quorvan {
namespace {

TEST(ExpansionMemo, AStringChangedSinceIsExpandedAnew) {
    std::optional<TerminalCaps> loaded = load_terminal_caps("xterm");
    ASSERT_TRUE(loaded);
    TerminalCaps& caps = *loaded;
    EXPECT_EQ(caps.expand(caps.cursor_address, 4, 9), "\033[5;10H");
    EXPECT_EQ(caps.expand(caps.cursor_address, 4, 9), "\033[5;10H");  // looked up
    EXPECT_EQ(caps.expand(caps.cursor_address, 9, 4), "\033[10;5H");

    caps.cursor_address = "\033[%i%p1%d;%p2%df";  // the same string, another text
    EXPECT_EQ(caps.expand(caps.cursor_address, 4, 9), "\033[5;10f");

    // A copy's strings stand elsewhere; its memo starts empty and follows them.
    TerminalCaps copy = caps;
    copy.cursor_address = "\033[%i%p1%d;%p2%dH";
    EXPECT_EQ(copy.expand(copy.cursor_address, 4, 9), "\033[5;10H");
    EXPECT_EQ(caps.expand(caps.cursor_address, 4, 9), "\033[5;10f");
    EXPECT_EQ(caps.expand(caps.set_foreground, 4), expand(caps.set_foreground, 4));
}

}  // namespace
}  // namespace quorvan
