// The real program's screen without UTF-8, read back in a real terminal: under a
// description the host lacks (a generic one stands in) and under tmux's own, the
// results show line pieces or ASCII stand-ins, every cell in its own column, and no
// byte above 127 goes to the terminal.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/cp437.h"
#include "support/example_load.h"
#include "support/screen_text.h"
#include "support/session_model.h"
#include "support/tmux_session.h"
#include "terminal/narrow_glyphs.h"

namespace quorvan::testing {
namespace {

const std::string quorvan_path = QUORVAN_BINARY;

// The example road up to its results in the far layout and the offer of the insert.
const std::string road = "n\r" + example_road;

std::string command_for(const std::string& term) {
    return "env TERM=" + term + " LC_ALL=C QUORVAN_PRINTER=/dev/null QUORVAN_BOOK= " + shell_quote(quorvan_path);
}

// The code page 437 code of a VT100 line piece.
std::uint8_t piece_code(char letter) {
    switch (letter) {
    case 'q':
        return 196;
    case 'x':
        return 179;
    case 'l':
        return 218;
    case 'k':
        return 191;
    case 'm':
        return 192;
    case 'j':
        return 217;
    case 't':
        return 195;
    case 'u':
        return 180;
    case 'v':
        return 193;
    case 'w':
        return 194;
    case 'n':
        return 197;
    default:
        return unknown_code;
    }
}

struct NarrowCase {
    const char* term;  // TERM for the program
    bool line_pieces;  // the description has line pieces in ASCII bytes
};

void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.term; }

class WithoutUtf8 : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(WithoutUtf8, ResultsReadBackEveryCellInItsColumn) {
    const NarrowCase& c = GetParam();
    Screen expected = session_screen(road);  // at the offer of the insert
    ASSERT_NE(glyph_rows(expected, 21, 21).find("Velocity at 200 yards is 2467 fps"), std::string::npos);
    for (Cell& cell : expected.cells) {
        if (cell.code >= 32 && cell.code < 127) continue;
        const NarrowGlyph narrow = cp437_narrow_glyph(cell.code);
        cell.code = c.line_pieces && narrow.line_piece != 0 ? piece_code(narrow.line_piece)
                                                            : static_cast<std::uint8_t>(narrow.ascii);
    }
    TmuxSession tmux(command_for(c.term));
    ASSERT_TRUE(tmux.wait_for_text("instructions"));
    tmux.send_text(road);
    PaneScreen pane;
    const bool same = tmux.wait_until(
        [&](const PaneScreen& p) { return screen_differences(expected, to_screen(p)).empty(); }, 15s, &pane);
    EXPECT_TRUE(same) << screen_differences(expected, to_screen(pane)) << pane.text();
}

TEST_P(WithoutUtf8, NoByteAbove127GoesOut) {
    const CommandResult run = run_command({"sh", "-c", command_for(GetParam().term)}, road);
    EXPECT_NE(run.output.find("Velocity at 200 yards is 2467 fps"), std::string::npos) << run.output;
    for (std::size_t i = 0; i < run.output.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(run.output[i]), 128) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, WithoutUtf8,
                         ::testing::Values(NarrowCase{"xterm-kitty", false}, NarrowCase{"tmux-256color", true}),
                         [](const ::testing::TestParamInfo<NarrowCase>& p) {
                             return std::string(p.param.line_pieces ? "tmux_256color" : "unknown_terminal");
                         });

}  // namespace
}  // namespace quorvan::testing
