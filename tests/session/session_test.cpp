// The run from the title to the end: the instructions on request, one load after
// another, the closing question and the cleared black screen of the end.
#include "session/session.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "catalogue/type_selection.h"
#include "printer/printer_port.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::cells;
using testing::colour_rows;
using testing::example_road;
using testing::glyph_rows;
using testing::offer_row;
using testing::placed;
using testing::question_row;
using testing::screen_of;
using testing::ScriptedConsole;
using testing::SessionRun;
using testing::shows;

// Loads as typed on the form, seven entries each.
const std::string below_1400 = "30-06\r150\r.308\r900\r1.5\r200\r300\r";
const std::string no_entries = "\r\r\r\r\r\r\r";
// .224 inch at 30 grains is not catalogued: the coefficient prompt comes at once.
const std::string tiny_coefficient = "22 Hornet\r30\r.224\r3200\r1.5\r200\r300\r1E-30\r";

const std::string page_1_top = "The bonus of reloading";
const std::string title_top = "         QUORVAN  V 1.0";

// ---------------------------------------------------------------- the start

TEST(Session, OnlyNSkipsTheInstructionPages) {
    struct Case {
        const char* answer;  // to "Do you need instructions (Y/N) ? "
        bool pages;          // the three pages are shown
    };
    for (const Case c : {Case{"n", false}, Case{"N", false}, Case{"", true}, Case{"y", true}, Case{"no", true}}) {
        SessionRun r;
        r.terminal.type(std::string(c.answer) + "\r" + (c.pages ? "abc" : "") + no_entries + "n\r");
        EXPECT_EQ(r.run(), 0) << '"' << c.answer << '"';
        EXPECT_EQ(r.waits_showing(1, page_1_top), c.pages ? 1 : 0) << '"' << c.answer << '"';
        EXPECT_TRUE(r.terminal.queue.empty()) << '"' << c.answer << '"';
    }
}

TEST(Session, TheFirstFormFollowsTheLastPageOnAClearedGreyScreen) {
    SessionRun r;
    r.terminal.type("y\rabc");
    EXPECT_EQ(r.run(), -1);  // input ends at the cartridge prompt
    EXPECT_EQ(glyph_rows(r.last_wait()), screen_of({{1, placed({{30, "CARTRIDGE"}})}}));
    EXPECT_EQ(colour_rows(r.last_wait(), '.'), screen_of({}));
    EXPECT_EQ(r.last_wait().col, 41);
}

// ---------------------------------------------------------------- one load after another

TEST(Session, ARefusalLeavesTheFormAndItsMessageUnderTheQuestion) {
    SessionRun r;
    r.terminal.type("n\r" + below_1400);
    EXPECT_EQ(r.run(), -1);  // input ends at the closing question
    const Screen& s = r.last_wait();
    EXPECT_EQ(
        glyph_rows(s),
        screen_of({
            {1, placed({{30, "CARTRIDGE  30-06"}})},
            {2, placed({{10, "BULLET WEIGHT    150"}, {31, "Gr"}, {45, "BULLET DIAMETER  .308"}, {67, "Inches"}})},
            {3, placed({{10, "MUZZLE VELOCITY 900"}, {31, "Feet/Sec"}, {45, "HEIGHT of SIGHT  1.5"}, {67, "Inches"}})},
            {4, placed({{10, "ZERO RANGE      200"}, {31, "Yards"}, {45, "TARGET RANGE     300"}, {67, "Yards"}})},
            {10, placed({{10, "SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps."}})},
            {24, placed({{10, "Another bullet (y/N)  ?"}})},
        }));
    EXPECT_EQ(colour_rows(s, '.'), screen_of({{10, cells(9, '.', 67, 'g')}}));
    EXPECT_EQ(s.row, 24);
    EXPECT_EQ(s.col, 34);
}

TEST(Session, ADiameterOutsideTheCatalogueIsRefusedInRedUnderTheFormWithoutAMenu) {
    SessionRun r;
    r.terminal.type(
        "n\r"
        "22 Short\r30\r.22\r1400\r1\r50\r100\r");
    EXPECT_EQ(r.run(), -1);  // input ends at the closing question
    const Screen& s = r.last_wait();
    const std::string first = "SORRY, THE BULLET SELECTION FOR THIS DIAMETER IS NOT SUPPORTED.";
    const std::string second = "THE INSTRUCTION PAGES LIST THE THIRTEEN SUPPORTED BULLET DIAMETERS.";
    EXPECT_EQ(glyph_rows(s, 5, 25), screen_of({{10, placed({{6, first}})},
                                               {11, placed({{6, second}})},
                                               {24, placed({{10, "Another bullet (y/N)  ?"}})}},
                                              5, 25));
    EXPECT_EQ(colour_rows(s, '.', 5, 25), screen_of({{10, cells(5, '.', static_cast<int>(first.size()), 'r')},
                                                     {11, cells(5, '.', static_cast<int>(second.size()), 'r')}},
                                                    5, 25));
    EXPECT_TRUE(shows(s, 2, placed({{10, "BULLET WEIGHT    30"}, {31, "Gr"}, {45, "BULLET DIAMETER  .22"}})))
        << "the form stays above it";
    EXPECT_EQ(s.fg, Colour::black) << "the colours are back to 0 on 7";
    EXPECT_EQ(s.bg, Colour::light_grey);
}

TEST(Session, YesStartsANewLoadOnAClearedGreyScreenAskingAllSevenAgain) {
    SessionRun r;
    r.terminal.type("n\r" + below_1400 + "y\r");
    EXPECT_EQ(r.run(), -1);  // input ends at the new form's cartridge prompt
    EXPECT_EQ(glyph_rows(r.last_wait(), 1, 24), screen_of({{1, placed({{30, "CARTRIDGE"}})}}, 1, 24));
    EXPECT_EQ(colour_rows(r.last_wait(), '.', 1, 24), screen_of({}, 1, 24));
    // Row 25 names F3, which brings back the last load's cartridge.
    EXPECT_EQ(glyph_rows(r.last_wait(), 25, 25), placed({{60, "F3 last load's value"}}) + "\n");
    EXPECT_EQ(colour_rows(r.last_wait(), '.', 25, 25), std::string(80, 's') + "\n");

    // The second load is read whole: all its entries empty gives the blank values message.
    SessionRun again;
    again.terminal.type("n\r" + below_1400 + "Y\r" + no_entries);
    EXPECT_EQ(again.run(), -1);
    const Screen& s = again.last_wait();
    EXPECT_EQ(glyph_rows(s, 2, 2),
              placed({{10, "BULLET WEIGHT"}, {31, "Gr"}, {45, "BULLET DIAMETER"}, {67, "Inches"}}) + "\n");
    EXPECT_TRUE(shows(s, 10, "         SORRY, THIS PROGRAM WILL NOT FUNCTION WITH BLANK VALUES IN"));
    EXPECT_TRUE(shows(s, 11, "                           CRITICAL FORMULA AREAS."));
    EXPECT_TRUE(shows(s, 24, "         Another bullet (y/N)  ?"));
}

TEST(Session, TheTitleAndTheInstructionsNeverComeBackBetweenLoads) {
    SessionRun r;
    r.terminal.type("y\rabc" + below_1400 + "y\r" + no_entries + "y\r" + below_1400 + "n\r");
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.waits_showing(4, title_top), 2);  // the two keys of the answer "y"
    EXPECT_EQ(r.waits_showing(1, page_1_top), 1);
    EXPECT_EQ(r.waits_showing(24, "         Another bullet (y/N)  ?"), 6);  // two keys at each of three questions
}

// ---------------------------------------------------------------- loads that reach the model

TEST(Session, AComputedLoadShowsItsResultsAndOffersTheInsertBeforeTheQuestion) {
    SessionRun r;
    r.terminal.type("n\r" + example_road + "n\r");
    EXPECT_EQ(r.run(), -1);  // input ends at the closing question
    const Screen& s = r.last_wait();
    EXPECT_EQ(glyph_rows(s, 6, 7), std::string(coefficient_prompt) + ".25\n\n");
    const std::string results = glyph_rows(s, 8, 22);
    for (const char* figure : {"2467", "2136", "+1.6", "7.2"}) {
        EXPECT_NE(results.find(figure), std::string::npos) << figure << " in\n" << results;
    }
    EXPECT_TRUE(shows(s, 23, offer_row + " n"));
    EXPECT_TRUE(shows(s, 24, question_row));
    EXPECT_EQ(s.col, 34);
}

TEST(Session, ALoadTheModelCannotComputeIsRefusedAndTheNextLoadIsUnharmed) {
    // Traps on: the recovery installed first must turn them off before any figure is made.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    SessionRun r;
    r.terminal.type("n\r" + tiny_coefficient);
    EXPECT_EQ(r.run(), -1);  // input ends at the closing question
    const Screen& s = r.last_wait();
    EXPECT_EQ(glyph_rows(s, 5, 25),
              screen_of(
                  {
                      {6, std::string(coefficient_prompt) + "1E-30"},
                      {10, placed({{10, "SORRY, THE FORMULAS CANNOT BE COMPUTED FOR THESE RANGES."}})},
                      {24, question_row},
                  },
                  5, 25));
    EXPECT_EQ(colour_rows(s, '.'), screen_of({{10, cells(9, '.', 56, 'g')}}));
    EXPECT_EQ(r.waits_showing(23, offer_row), 0) << "no insert is offered";

    // The same example road after the refused load and in a run of its own: the same
    // screen, glyph for glyph and colour for colour.
    SessionRun after;
    after.terminal.type("n\r" + tiny_coefficient + "y\r" + example_road + "n\r");
    EXPECT_EQ(after.run(), -1);
    SessionRun alone;
    alone.terminal.type("n\r" + example_road + "n\r");
    EXPECT_EQ(alone.run(), -1);
    EXPECT_EQ(glyph_rows(after.last_wait()), glyph_rows(alone.last_wait()));
    EXPECT_EQ(colour_rows(after.last_wait(), '.'), colour_rows(alone.last_wait(), '.'));
}

TEST(Session, AnInsertTakenIsPrintedAndTheQuestionStandsUnderItsScreen) {
    testing::TempFolder folder;
    const std::string paper = folder.path("paper");
    SessionRun r(paper);
    const std::string insert = testing::example_insert + " ";  // the key starts the printing
    r.terminal.type("n\r" + example_road + insert + "y\r" + example_road + insert);
    EXPECT_EQ(r.run(), -1);  // input ends at the second closing question
    const Screen& s = r.last_wait();
    EXPECT_TRUE(shows(s, 5, "         Primer type or number (ie. No. 210)     >  No. 210")) << glyph_rows(s);
    EXPECT_TRUE(shows(s, 15, "         TURN ON PRINTER"));
    EXPECT_TRUE(shows(s, 24, question_row));
    // Both inserts went through the one channel of the run, one after the other.
    const std::string printed = testing::read_file(paper);
    const std::string cartridge = "                    CARTRIDGE 223 Rem\r\n";
    const auto first = printed.find(cartridge);
    ASSERT_NE(first, std::string::npos) << printed;
    EXPECT_NE(printed.find(cartridge, first + 1), std::string::npos) << printed;
    EXPECT_NE(printed.find("BULLET = 55 grain FMJ by Sierra\r\n"), std::string::npos) << printed;
}

// ---------------------------------------------------------------- the end

TEST(Session, OnlyALoneYIsYesToAnotherBullet) {
    struct Case {
        const char* answer;  // to "Another bullet (y/N)  ? "
        bool another;        // a new load follows
    };
    const Case cases[] = {{"y", true},  {"Y", true},  {" y ", true},  {"", false},
                          {"n", false}, {"N", false}, {"yes", false}, {"YES", false}};
    for (const Case& c : cases) {
        ScriptedConsole t;
        t.terminal.type(std::string(c.answer) + "\r");
        std::string answer;
        EXPECT_EQ(std::get<bool>(ask_another_bullet(t.console, answer)), c.another) << '"' << c.answer << '"';
    }
}

TEST(Session, TheEndLeavesTheScreenClearedInGreyOnBlackAndReturnsStatus0) {
    for (const char* answer : {"n\r", "\r", "yes\r"}) {
        SessionRun r;
        r.terminal.type("n\r" + below_1400 + answer);
        EXPECT_EQ(r.run(), 0) << answer;
        const Screen& s = r.console.screen();
        EXPECT_EQ(glyph_rows(s), screen_of({})) << answer;
        EXPECT_EQ(colour_rows(s, 'w'), screen_of({})) << answer;
        EXPECT_EQ(s.row, 1);
        EXPECT_EQ(s.col, 1);
        EXPECT_EQ(s.fg, Colour::light_grey);
        EXPECT_EQ(s.bg, Colour::black);
        EXPECT_EQ(r.terminal.waits.size(), 2u + below_1400.size() + std::string(answer).size())
            << "no wait after the answer";
    }
}

}  // namespace
}  // namespace quorvan
