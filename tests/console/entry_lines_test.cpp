// What an entry keeps: the line it accepted exactly as typed, by entry; a refused line
// is never kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

using testing::ScriptTerminal;

TEST(EntryLines, TheAcceptedLineIsKeptAsTypedAndARefusedOneNot) {
    struct Case {
        const char* typed;  // keys, "\r" ending each line
        bool number;        // input_number, else input_text
        std::string kept;
    };
    const Case cases[] = {
        {"  26.7  \r", true, "  26.7  "},
        {"abc\r150\r", true, "150"},
        {"1e99\r\r", true, ""},  // Overflow, then empty
        {"\"FMJ, BT\"  \r", false, "\"FMJ, BT\"  "},
        {"FMJ, BT\r  Federal \r", false, "  Federal "},
    };
    for (const Case& c : cases) {
        ScriptTerminal term;
        Console con{term};
        term.type(c.typed);
        if (c.number) {
            con.input_number(EntryName::powder_weight, "P>", false);
        } else {
            con.input_text(EntryName::primer_maker, "P>", false);
        }
        ASSERT_EQ(con.accepted().lines.size(), 1u) << c.typed;
        EXPECT_EQ(con.accepted().lines[0].second, c.kept) << c.typed;
    }
}

TEST(EntryLines, EditingKeysShapeTheLineThatIsKeptAndALaterLineTakesItsPlace) {
    ScriptTerminal term;
    Console con{term};
    term.type("150").press(keys::home).press(keys::insert).type("1").press(keys::end).type("\r");
    EXPECT_EQ(con.input_number(EntryName::bullet_weight, "P>", false), 1150.0f);
    EXPECT_EQ(*find_line(con.accepted(), EntryName::bullet_weight), "1150");
    term.type("2\r");
    con.input_number(EntryName::bullet_weight, "P>", false);
    EXPECT_EQ(con.accepted().lines.size(), 1u);
    EXPECT_EQ(*find_line(con.accepted(), EntryName::bullet_weight), "2");
}

// Two type menus are one entry when they offer the same choices.
TEST(EntryLines, ATypeMenusIdentityIsItsChoices) {
    EntryLines lines;
    keep_line(lines, EntryId{EntryName::type_menu, "Spitzer, Other"}, "1");
    EXPECT_NE(find_line(lines, EntryId{EntryName::type_menu, "Spitzer, Other"}), nullptr);
    EXPECT_EQ(find_line(lines, EntryId{EntryName::type_menu, "Semi-Spitzer, Other"}), nullptr);
    EXPECT_EQ(find_line(lines, EntryName::coefficient), nullptr);
}

}  // namespace
}  // namespace quorvan
