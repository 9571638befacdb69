// The real program on a pseudo-terminal, everything it writes replayed through a
// terminal emulator (libvterm): under each description, with and without UTF-8, the
// emulated screen must be the console's own, cell for cell, glyph and colour, at the
// title, after a form with refusals, at the results of both layouts, at the insert's
// screens, and through a resize; and the emulator must act on every sequence sent.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/emulated_terminal.h"
#include "support/pty_program.h"
#include "support/session_model.h"

namespace quorvan::testing {
namespace {

const std::string quorvan_path = QUORVAN_BINARY;

// ---------------------------------------------------------------- the screens the console shows

struct Description {
    const char* term;
    const char* locale;
};

void PrintTo(const Description& d, std::ostream* os) { *os << d.term << " " << d.locale; }

class EmulatedProgram : public ::testing::TestWithParam<Description> {};

TEST_P(EmulatedProgram, ScreensOfARunReadBackCellForCell) {
    const Description& d = GetParam();
    const std::optional<TerminalCaps> caps = load_terminal_caps(d.term);
    ASSERT_TRUE(caps.has_value());
    const ReadBack how{*caps, std::string(d.locale) == "C.UTF-8", false};
    const std::vector<std::string> environment = {"TERM=" + std::string(d.term), "LC_ALL=" + std::string(d.locale),
                                                  "QUORVAN_PRINTER=/dev/null", "QUORVAN_BOOK="};  // no load book kept
    PtyProgram program(quorvan_path, environment, how.utf8);
    ASSERT_TRUE(program.started());

    // Waits until the program has written since the output's length was `since` and the
    // emulated screen reads back as `shown`; what still differs at the deadline.
    const auto differences = [&](std::size_t since, const Screen& shown, int rows) {
        std::string wrong = "nothing written";
        program.wait_for_screen([&](const EmulatedTerminal& emulator) {
            if (program.output().size() > since) wrong = read_back_differences(emulator, shown, how, rows);
            return wrong.empty();
        });
        return wrong;
    };
    std::string keys;
    const auto step = [&](const std::string& more, const char* where) {
        const std::size_t since = program.output().size();
        keys += more;
        program.type(more);
        const std::string wrong = differences(since, session_screen(keys), screen_rows);
        EXPECT_EQ(wrong, "") << where;
        return wrong.empty();
    };
    if (!step("", "the title")) return;
    if (!step("n\r30-06\r150\r.308\r900\r1.5\r200\r300\r", "a velocity refused")) return;
    if (!step("y\r223 Rem\rabc\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r", "Redo from start, the far layout")) return;
    if (!step("n\ry\rb\r55\r.224\r3200\r1.5\r200\r50\r8\r.25\r", "the near layout")) return;
    if (!step("y\rNo. 210\rFederal\rH335\r26.7\rFMJ\r", "the insert's screen")) return;

    // A resize: rows 1 to 24 at 80 x 24, the notice below it, all of it at 80 x 25. The
    // program redraws after each.
    const Screen shown = session_screen(keys);
    std::size_t since = program.output().size();
    program.resize(24, 80);
    EXPECT_EQ(differences(since, shown, 24), "") << "at 80 x 24";
    since = program.output().size();
    program.resize(20, 60);
    EXPECT_TRUE(program.wait_for_screen([&](const EmulatedTerminal& emulator) {
        return program.output().size() > since && emulator.row_text(1) == "Enlarge the terminal to 80 x 24";
    })) << program.screen_text();
    since = program.output().size();
    program.resize(25, 80);
    EXPECT_EQ(differences(since, shown, screen_rows), "") << "at 80 x 25 again";
    EXPECT_EQ(unhandled_sequences(program.screen()), "");
}

INSTANTIATE_TEST_SUITE_P(Descriptions, EmulatedProgram,
                         ::testing::Values(Description{"xterm-256color", "C.UTF-8"},
                                           Description{"tmux-256color", "C.UTF-8"}, Description{"screen", "C.UTF-8"},
                                           Description{"linux", "C.UTF-8"}, Description{"vt100", "C.UTF-8"},
                                           Description{"xterm-256color", "C"}, Description{"tmux-256color", "C"},
                                           Description{"vt100", "C"}),
                         [](const ::testing::TestParamInfo<Description>& p) {
                             std::string name = std::string(p.param.term) + "_" + p.param.locale;
                             for (char& ch : name) {
                                 if (ch == '-' || ch == '.') ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace quorvan::testing
