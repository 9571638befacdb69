// The filter for texts from outside: nothing but printable ASCII reaches the terminal.
#include "console/printable.h"

#include <string>

#include <gtest/gtest.h>

namespace quorvan {
namespace {

TEST(Printable, OnlyPrintableAsciiPassesAndACharacterGivesOneMark) {
    struct Case {
        std::string text;      // from outside
        std::string expected;  // as written
    };
    const Case cases[] = {
        {"cups:Office 2 ~", "cups:Office 2 ~"},
        {"\x1b]0;PWNED\a", "?]0;PWNED?"},  // a title-setting sequence loses its escape and bell
        {"a\tb\r\n\x7f", "a?b???"},        // tab, line ends and DEL are control codes
        {"j\xc3\xbcrgen \xe2\x86\x92 \xf0\x9f\x94\xab", "j?rgen ? ?"},  // two, three and four bytes
        {"\x80\xffx", "??x"},                                           // a stray byte each
        {"end \xe2\x86", "end ?"},                                      // a sequence cut short at the end
        {std::string("a\0b", 3), "a?b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(printable(c.text), c.expected);
    }
}

}  // namespace
}  // namespace quorvan
