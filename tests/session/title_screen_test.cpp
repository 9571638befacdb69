// The title screen and the instructions question.
#include "session/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "session/session_fixture.h"

namespace quorvan {
namespace {

using testing::colour_rows;
using testing::glyph_rows;
using testing::placed;
using testing::screen_of;
using testing::ScriptedConsole;

// The answer is queued before anything is shown, because the question reads its keys within the
// same call. The screen is judged as it stood at the first wait for a key, so the echo of the
// answer cannot disturb the comparison.
TEST(TitleScreen, WholeScreenInTheStartingColoursWithTheQuestionAtRow23) {
    ScriptedConsole t;
    t.console.print_text("left over", true);  // the title clears whatever was there
    t.terminal.type("n\r");
    show_title_screen(t.console);
    std::string answer;
    ask_instructions(t.console, answer);

    const Screen& at_question = t.terminal.waits.at(0);
    EXPECT_EQ(glyph_rows(at_question),
              screen_of({
                  {4, placed({{10, "QUORVAN  V 1.0"}})},
                  {6, placed({{38, "by"}})},
                  {8, placed({{32, "QUORVAN project"}})},
                  {9, placed({{33, "free software"}})},
                  {10, placed({{32, "see the README"}})},
                  {12, placed({{22, "Exterior ballistics for hand-loaders"}})},
                  {14, placed({{5, "The closed-form trajectory equations of this program are used with"}})},
                  {15, placed({{5, "the specific permission of their author, the ballistician who"}})},
                  {16, placed({{5, "derived them for the hand-loader."}})},
                  {23, placed({{10, "Do you need instructions (Y/N) ?"}})},
              }));
    EXPECT_EQ(colour_rows(at_question, 'w'), screen_of({}));  // every cell 7 on 0
    EXPECT_EQ(at_question.row, 23);
    // The question's 32 characters fill columns 10 to 41, so a cursor at 43 leaves one blank
    // column before the answer.
    EXPECT_EQ(at_question.col, 43);
}

TEST(TitleScreen, AttributionLineIsBuiltFromItsThirtySixCodes) {
    EXPECT_EQ(attribution_line(), "Exterior ballistics for hand-loaders");
    EXPECT_EQ(attribution_line().size(), 36u);
}

// The answer is stripped of blanks, upper-cased and compared whole: "  n  " skips the
// instructions, while "no" and "nein", which merely begin with the letter, show them, and so does
// an empty line.
TEST(AskInstructions, OnlyALoneNSkipsTheInstructions) {
    struct Case {
        const char* typed;  // the answer as typed
        bool shows;         // the instructions follow
        const char* kept;   // the answer kept, upper-cased
    };
    const Case cases[] = {
        {"n", false, "N"}, {"N", false, "N"},  {"  n  ", false, "N"},  {"", true, ""},
        {"y", true, "Y"},  {"no", true, "NO"}, {"nein", true, "NEIN"},
    };
    // A fresh console for each case keeps keys and text of one answer out of the next.
    for (const Case& c : cases) {
        ScriptedConsole t;
        t.terminal.type(std::string(c.typed) + "\r");
        // Starting from other text proves that an empty answer overwrites the string: typing only
        // Enter must leave "".
        std::string answer = "left over";
        EXPECT_EQ(ask_instructions(t.console, answer), c.shows) << '"' << c.typed << '"';
        EXPECT_EQ(answer, c.kept) << '"' << c.typed << '"';
    }
}

}  // namespace
}  // namespace quorvan
