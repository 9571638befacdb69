// F2 in the session: the range card at the two questions that follow a load's results,
// the results screen given back cell for cell with what was typed, and F2 refused
// everywhere else.
#include <gtest/gtest.h>

#include <string>

#include "ballistics/results_screen.h"
#include "card/range_card_key.h"
#include "catalogue/type_selection.h"
#include "printer/printer_port.h"
#include "session/load_form.h"
#include "session/session.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_road;
using testing::glyph_rows;
using testing::offer_row;
using testing::placed;
using testing::question_row;
using testing::shows;

const std::string below_1400 = "30-06\r150\r.308\r900\r1.5\r200\r300\r";
// The coefficient typed at "Other", and where it came from, beside the F2 hint.
const std::string card_keys_row = placed({{2, "G1 .25 typed"}, {67, "F2 range card"}}) + "\n";

struct CardSession : testing::SessionRun {
    using SessionRun::SessionRun;
    CardSession& type(const std::string& keys) {
        terminal.type(keys);
        return *this;
    }
    CardSession& press(const Key& key) {
        terminal.press(key);
        return *this;
    }
    // The index of the first wait that shows the card, from `from` on.
    std::size_t card_wait(std::size_t from = 0) const {
        for (std::size_t i = from; i < terminal.waits.size(); ++i) {
            if (shows(terminal.waits[i], 1, " RANGE CARD")) return i;
        }
        return terminal.waits.size();
    }
};

bool same_screen(const Screen& a, const Screen& b) {
    return a.cells == b.cells && a.row == b.row && a.col == b.col && a.wrap_pending == b.wrap_pending && a.fg == b.fg &&
           a.bg == b.bg;
}

TEST(RangeCardKey, AtBothQuestionsF2OpensTheCardAndGivesTheScreenBackWithWhatWasTyped) {
    CardSession r;
    r.type("n\r" + example_road + "ab").press(range_card_key).press(keys::down).press(keys::escape);
    r.type("\b\bn\r");  // the entry goes on: "ab" erased, the insert declined
    r.type("y").press(range_card_key).type("\r");
    r.type("\b\r");  // "y" erased: no other bullet
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.terminal.bells, 0);
    const auto& waits = r.terminal.waits;

    // At the offer of the insert: before F2 the results, "ab" typed and row 25's key.
    const std::size_t first_card = r.card_wait();
    ASSERT_LT(first_card + 2, waits.size());
    const Screen& before = waits[first_card - 1];
    EXPECT_TRUE(shows(before, 23, offer_row + " ab"));
    EXPECT_EQ(glyph_rows(before, 25, 25), card_keys_row);
    // The card, opened at its own first range, then one row down.
    EXPECT_TRUE(shows(waits[first_card], 8, "    25     3103"));
    EXPECT_EQ(glyph_rows(waits[first_card], 25, 25),
              std::string(8, ' ') + "R rifle  L place  H angle  T truing  K clicks  E limits  F PDF  F1 keys\n")
        << "the card is a screen of its own, row 25 its own keys";
    EXPECT_TRUE(shows(waits[first_card + 1], 8, "    50     3008"));
    // Escape: the screen as it was before F2, cell for cell, cursor and colours.
    EXPECT_TRUE(same_screen(waits[first_card + 2], before));

    // At the closing question after the insert was declined: the same.
    const std::size_t second_card = r.card_wait(first_card + 2);
    ASSERT_LT(second_card + 1, waits.size());
    const Screen& asked = waits[second_card - 1];
    EXPECT_TRUE(shows(asked, 24, question_row + " y"));
    EXPECT_TRUE(shows(asked, 23, offer_row + " n"));
    EXPECT_EQ(glyph_rows(asked, 25, 25), card_keys_row);
    EXPECT_TRUE(shows(waits[second_card], 8, "    50     3008")) << "the card keeps its place for the load";
    EXPECT_TRUE(same_screen(waits[second_card + 1], asked));
}

// The turns one by one: F2 at the offer of the insert ends the entry with a request,
// the session runs the card, and the offer asked again goes on as it was, rows 1 to 25
// cell for cell, with what was typed and the cursor.
TEST(RangeCardKey, F2EndsTheEntryTheSessionRunsTheCardAndTheEntryGoesOnAsItWas) {
    testing::ScriptedConsole t;
    DevicePort port("/dev/null");
    Printer printer{port};
    SessionState state;
    const ScreenRunner run = [&](ScreenRequest request) { run_requested_screen(t.console, printer, state, request); };
    t.terminal.type(example_road);
    prepare_form_screen(t.console);
    read_load_form(t.console, state.load, run);
    ASSERT_EQ(choose_coefficient(t.console, state.load), CoefficientChoice::chosen);
    compute_trajectory(state.load, state.result);
    show_results(t.console, state.load, state.result);
    state.results_stand = true;
    state.card_view = opening_view(state.load);
    t.console.offer_key(range_card_entry_key());

    t.terminal.type("ab").press(keys::left).press(range_card_key);
    const Entered<bool> first = ask_for_insert(t.console);
    ASSERT_TRUE(std::holds_alternative<ScreenRequest>(first));
    const Screen before = t.terminal.waits.back();
    EXPECT_TRUE(shows(before, 23, offer_row + " ab"));
    // The steps of the session by hand, without its word on the coefficient.
    EXPECT_EQ(glyph_rows(before, 25, 25), placed({{67, "F2 range card"}}) + "\n");

    t.terminal.press(keys::escape);
    run(std::get<ScreenRequest>(first));
    EXPECT_TRUE(shows(t.terminal.waits.back(), 1, " RANGE CARD"));

    t.terminal.type("y\r");
    const Entered<bool> second = ask_for_insert(t.console);
    const Screen again = t.terminal.waits[t.terminal.waits.size() - 2];
    EXPECT_TRUE(same_screen(again, before)) << glyph_rows(again);
    ASSERT_TRUE(std::holds_alternative<bool>(second));
    EXPECT_FALSE(std::get<bool>(second)) << "\"ay\" is not y";
    EXPECT_TRUE(shows(t.console.screen(), 23, offer_row + " ay"));
    t.console.withdraw_key(range_card_key);
}

// The card's own entries (the wind's speed and direction) are not the entry that opened
// it: that one still goes on as it was after them, and a wind that is no number is said
// on the card, which stays where it is.
TEST(RangeCardKey, TheCardsOwnEntriesLeaveTheQuestionToGoOnAsItWas) {
    CardSession r;
    r.type("n\r" + example_road + "ab").press(range_card_key);
    r.type("w12x\r");  // refused: the card keeps its place and its wind
    r.type("w5\r\r");  // 5 mph, the direction kept
    r.press(keys::escape);
    r.type("\b\bn\rn\r");  // "ab" erased, the insert declined, no other bullet
    EXPECT_EQ(r.run(), 0);
    const auto& waits = r.terminal.waits;
    const std::size_t card = r.card_wait();
    ASSERT_LT(card, waits.size());
    const Screen& before = waits[card - 1];
    EXPECT_TRUE(shows(before, 23, offer_row + " ab"));
    std::size_t back = card;
    bool said = false;
    while (back < waits.size() && shows(waits[back], 1, " RANGE CARD")) {
        said = said || shows(waits[back], 23, " The wind speed is a number: it is unchanged.");
        ++back;
    }
    EXPECT_TRUE(said) << "the refused wind is said on the card, which keeps its title on row 1";
    ASSERT_LT(back, waits.size());
    EXPECT_TRUE(same_screen(waits[back], before)) << glyph_rows(waits[back]);
}

TEST(RangeCardKey, ElsewhereF2IsRefusedWithTheBellAndRow25DoesNotOfferIt) {
    struct Case {
        const char* name;
        std::string keys_before;  // typed up to the entry where F2 is pressed
        std::string keys_after;   // the rest of the run
        int row;                  // the entry's row
    } const cases[] = {
        {"at the form", "n\r223", "\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\rn\rn\r", 1},
        {"after a refused load", "n\r" + below_1400, "n\r", 24},
        {"after the insert", "n\r" + example_road + testing::example_insert + " ", "n\r", 24},
        {"at the insert's details", "n\r" + example_road + "y\rNo. 210", "\rFederal\rH335\r26.7\rFMJ\rSierra\r n\r", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardSession r;
        r.type(c.keys_before).press(range_card_key).type(c.keys_after);
        EXPECT_EQ(r.run(), 0);
        EXPECT_EQ(r.terminal.bells, 1);
        EXPECT_EQ(r.card_wait(), r.terminal.waits.size()) << "no card";
        // Every key is read at a wait of its own: the screen when F2 came.
        ASSERT_GT(r.terminal.waits.size(), c.keys_before.size());
        const Screen& at_f2 = r.terminal.waits[c.keys_before.size()];
        EXPECT_EQ(at_f2.row, c.row);
        EXPECT_EQ(glyph_rows(at_f2, 25, 25).find("F2"), std::string::npos) << glyph_rows(at_f2, 25, 25);
    }
}

// A coefficient the type menu chose: row 25 names it with the bullet it is for.
TEST(RangeCardKey, Row25SaysWhichCoefficientTheResultsAreOf) {
    CardSession r;
    r.type("n\r22-250\r55\r.224\r3600\r1.5\r200\r300\r4\rn\rn\r");
    EXPECT_EQ(r.run(), 0);
    bool offered = false;
    for (const Screen& wait : r.terminal.waits) {
        if (!shows(wait, 23, offer_row)) continue;
        offered = true;
        EXPECT_EQ(glyph_rows(wait, 25, 25),
                  placed({{2, "G1 .314 from the catalogue, .224 in 55 gr FMJBT"}, {67, "F2 range card"}}) + "\n");
    }
    EXPECT_TRUE(offered);
}

// The card's printing goes through the session's one printer channel.
TEST(RangeCardKey, PPrintsTheCardOnTheSessionsPrinter) {
    testing::TempFolder folder;
    const std::string paper = folder.path("paper");
    CardSession r(paper);
    r.type("n\r" + example_road).press(range_card_key).type("p").press(keys::enter).type("n\rn\r");
    EXPECT_EQ(r.run(), 0);
    const std::string printed = testing::read_file(paper);
    EXPECT_TRUE(printed.starts_with("RANGE CARD  223 Rem ")) << printed;
    EXPECT_NE(printed.find("   300     2136    557    -7.2   2.3  0.67 0.344  11.1   3.5  1.03 1.91  target\r\n"),
              std::string::npos)
        << printed;
}

}  // namespace
}  // namespace quorvan
