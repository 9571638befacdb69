// What an entry tells the keys offered to it: each start of its line editor, and the
// line it accepted exactly as typed; a refused line is never told of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

using testing::ScriptTerminal;

struct Told : EntryKeys {
    std::vector<std::string> events;
    bool take(Console&, const Key&, LineEditor&) override { return false; }
    void begin_entry(Console&, std::string_view prompt) override { events.push_back("begin " + std::string(prompt)); }
    void accepted(Console&, std::string_view prompt, const std::string& line) override {
        events.push_back("accepted " + std::string(prompt) + "[" + line + "]");
    }
};

TEST(EntryLines, TheAcceptedLineIsToldAsTypedAndARefusedOneNot) {
    struct Case {
        const char* typed;  // keys, "\r" ending each line
        bool number;        // input_number, else input_text
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"  26.7  \r", true, {"begin P>", "accepted P>[  26.7  ]"}},
        {"abc\r150\r", true, {"begin P>", "begin P>", "accepted P>[150]"}},
        {"1e99\r\r", true, {"begin P>", "begin P>", "accepted P>[]"}},  // Overflow, then empty
        {"\"FMJ, BT\"  \r", false, {"begin P>", "accepted P>[\"FMJ, BT\"  ]"}},
        {"FMJ, BT\r  Federal \r", false, {"begin P>", "begin P>", "accepted P>[  Federal ]"}},
    };
    for (const Case& c : cases) {
        ScriptTerminal term;
        Console con{term};
        Told told;
        ScopedEntryKeys scope(con, told);
        term.type(c.typed);
        if (c.number) {
            con.input_number("P>", false);
        } else {
            con.input_text("P>", false);
        }
        EXPECT_EQ(told.events, c.events) << c.typed;
    }
}

TEST(EntryLines, EditingKeysShapeTheLineThatIsTold) {
    ScriptTerminal term;
    Console con{term};
    Told told;
    ScopedEntryKeys scope(con, told);
    term.type("150").press(keys::home).press(keys::insert).type("1").press(keys::end).type("\r");
    EXPECT_EQ(con.input_number("P>", false), 1150.0f);
    EXPECT_EQ(told.events.back(), "accepted P>[1150]");
}

}  // namespace
}  // namespace quorvan
