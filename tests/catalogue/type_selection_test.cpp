// The type menu and the coefficient prompt on the form screen, driven by scripted keys.
#include "catalogue/type_selection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ballistics/trajectory.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

using testing::colour_rows;
using testing::glyph_rows;
using testing::screen_of;
using testing::ScriptTerminal;

// Held as std::string so that the tests below can append the typed value with + and compare whole
// rows. It is printed from column 1, so its first four characters fall in columns 1 to 4.
const std::string prompt(coefficient_prompt);

// The form screen of a load: cleared in 0 on 7, a line of the form on row 1.
struct FormScreen {
    // Declared ahead of the console because members are built in this order and the console is
    // constructed from the terminal.
    ScriptTerminal terminal;
    Console console{terminal};
    LoadData load;

    // The colours are set before the clear so that the blank cells take them too. The weight
    // passed in decides between menu and prompt: with 0.224, 52 brings a menu and 54 does not.
    FormScreen(float diameter, float weight) {
        console.set_colours(Colour::black, Colour::light_grey);
        console.clear_screen();
        console.print_text(form_row, false);
        load.bullet_diameter = diameter;
        load.bullet_weight = weight;
        load.muzzle_velocity = 3200;
        load.sight_height = 1.5f;
        load.zero_range = 200;
        load.target_range = 300;
        // This value and the 99 below are markers. A test that still finds 0.5 or 99 afterwards
        // knows that the selection did not write the field.
        load.ballistic_coefficient = 0.5f;  // left from an earlier load
        load.bullet_type_choice = 99;
    }

    // The keys are queued before the call, since the selection reads them while it runs. A key
    // left over means that a question the test counted on was not asked. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    CoefficientChoice choice(const std::string& keys) {
        terminal.type(keys);
        const CoefficientChoice made = choose_coefficient(console, load);
        EXPECT_TRUE(terminal.queue.empty()) << "keys left unread";
        return made;
    }
    // False covers a refused coefficient and an unsupported diameter alike, so a test that must
    // tell them apart calls choice() instead.
    bool choose(const std::string& keys) { return choice(keys) == CoefficientChoice::chosen; }

    const Screen& screen() const { return console.screen(); }

    static constexpr const char* form_row = "Cartridge 223 REM";
};

// ------------------------------------------------------------------ the menu --

TEST(TypeSelection, MenuAtRow6Column5EchoesTheNumberAfterItsMark) {
    FormScreen form(0.224f, 52);
    ASSERT_TRUE(form.choose("2\r"));
    // Entry 2 has a coefficient of its own for this weight, so one number and Enter complete the
    // choice and the prompt does not appear.
    EXPECT_EQ(form.load.ballistic_coefficient, 0.225f);
    EXPECT_EQ(form.load.bullet_type_choice, 2.0f);
    EXPECT_EQ(glyph_rows(form.screen()),
              screen_of({{1, FormScreen::form_row},
                         {6, "    SELECT BULLET TYPE  1) HP  2) Gold Match  3) HPBT  4) Other   #2"}}));
    // A row in the base colours comes back empty from colour_rows, so an empty screen here means
    // that neither the menu nor the echo changed the colours.
    EXPECT_EQ(colour_rows(form.screen(), '.'), screen_of({}));
    // The line editor took the number at the column after the "#".
    ASSERT_FALSE(form.terminal.waits.empty());
    // The terminal keeps a copy of the screen for each key wait. The first copy shows the cursor
    // before the echo moves it: the menu fills columns 5 to 67, so typing starts at 68.
    EXPECT_EQ(form.terminal.waits.front().row, 6);
    EXPECT_EQ(form.terminal.waits.front().col, 5 + 63);  // the prompt holds 63 characters
}

TEST(TypeSelection, TwoLineMenuGoesOnAtColumn25OfRow7) {
    FormScreen form(0.308f, 150);
    // One digit is enough although the menu takes two rows. The echo lands after the mark on row
    // 7, the end of the second menu line.
    ASSERT_TRUE(form.choose("4\r"));
    EXPECT_EQ(form.load.ballistic_coefficient, 0.426f);
    EXPECT_EQ(glyph_rows(form.screen()),
              screen_of({{1, FormScreen::form_row},
                         {6, "    SELECT BULLET TYPE  1) SBT  2) Spitzer  3) FMJBT  4) HPBT Match  5) RN"},
                         {7, "                        6) Flat Nose  7) Mag-Tip  8) Other    #4"}}));
    EXPECT_EQ(colour_rows(form.screen(), '.'), screen_of({}));
}

TEST(TypeSelection, TextAtTheMenuIsAskedAgainByTheConsole) {
    FormScreen form(0.257f, 60);
    // The first entry is refused and the second taken within a single call. The repeated question
    // starts at column 1 of row 9, without the four blanks that row 6 has, because the console
    // asks again by itself.
    ASSERT_TRUE(form.choose("one\r1\r"));
    EXPECT_EQ(form.load.ballistic_coefficient, 0.122f);
    EXPECT_EQ(glyph_rows(form.screen(), 6, 9),
              "    SELECT BULLET TYPE  1) Soft Point  2) Other   #one\n"
              "\n"
              "Redo from start\n"
              "SELECT BULLET TYPE  1) Soft Point  2) Other   #1\n");
}

// ------------------------------------------------------------------ the prompt --

TEST(TypeSelection, PromptAfterATwoLineMenuStandsAloneOnRows6And7) {
    FormScreen form(0.308f, 150);
    // Entry 8 is "Other" in this menu and leads to the prompt. The second menu line on row 7 has
    // to be wiped first, or its entries would remain below the question.
    ASSERT_TRUE(form.choose("8\r.25\r"));
    EXPECT_EQ(form.load.bullet_type_choice, 8.0f);
    EXPECT_EQ(form.load.ballistic_coefficient, 0.25f);
    EXPECT_EQ(glyph_rows(form.screen()), screen_of({{1, FormScreen::form_row}, {6, prompt + ".25"}}));
    EXPECT_EQ(colour_rows(form.screen(), '.'), screen_of({}));
    EXPECT_EQ(prompt.size(), 73u);  // the typed value starts at column 74
}

// Rows 6 and 7 blanked from column 5 to 79: what columns 1 to 4 and 80 hold stays.
TEST(TypeSelection, BlankingLeavesColumns1To4And80) {
    FormScreen form(0.224f, 54);  // no weight entry: straight to the prompt
    // Both rows are filled to the full 80 columns, so that a blanking one column too wide or too
    // narrow shows up as a missing or leftover x.
    for (int row : {6, 7}) {
        form.console.locate(row, 1);
        form.console.print_text(std::string(80, 'x'), false);
    }
    ASSERT_TRUE(form.choose(".3\r"));
    // Row 6 adds up to 80: 73 characters of prompt, ".3" in columns 74 and 75, blanks in 76 to 79
    // and the x in 80. The prompt itself overwrites the x's in columns 1 to 4 there, so row 7 is
    // what shows them kept.
    EXPECT_EQ(glyph_rows(form.screen(), 6, 7),
              prompt + ".3" + std::string(4, ' ') + "x\n" + "xxxx" + std::string(75, ' ') + "x\n");
}

TEST(TypeSelection, NoWeightEntryGoesStraightToThePrompt) {
    FormScreen form(0.224f, 54);
    ASSERT_TRUE(form.choose(".3\r"));
    ASSERT_EQ(form.terminal.waits.size(), 3u);  // the prompt only: ".", "3", Enter
    // The first wait comes before a key is echoed, so the prompt stands there without a value.
    EXPECT_EQ(glyph_rows(form.terminal.waits.front(), 6, 7), prompt + "\n\n");
    EXPECT_EQ(form.load.bullet_type_choice, 99.0f);  // no menu, nothing written
    EXPECT_EQ(form.load.ballistic_coefficient, 0.3f);
}

// ------------------------------------------------------------------ coefficient tests --

TEST(TypeSelection, CoefficientOfOneOrMoreShowsTheFirstMessage) {
    FormScreen form(0.224f, 55);
    // The limit itself is refused: 1 does not count as below one. The 8 picks the entry that leads
    // to the prompt.
    EXPECT_FALSE(form.choose("8\r1\r"));
    const std::string message(coefficient_not_below_one_message);
    EXPECT_EQ(glyph_rows(form.screen()),
              screen_of({{1, FormScreen::form_row}, {6, prompt + "1"}, {10, "         " + message}}));
    EXPECT_EQ(colour_rows(form.screen(), '.'),
              screen_of({{10, std::string(9, '.') + std::string(message.size(), 'g')}}));
    // The message has its own colour, so the form's colours must be back in force afterwards or
    // later printing would inherit it.
    EXPECT_EQ(form.screen().fg, Colour::black);
    EXPECT_EQ(form.screen().bg, Colour::light_grey);
    EXPECT_EQ(form.screen().row, 11);  // the message ends with a line end
    EXPECT_EQ(form.screen().col, 1);
}

struct CoefficientCase {
    const char* typed;
    bool accepted;
    // Refused values are stored as well: typing 25 leaves 25 in the load, not the earlier 0.5.
    float coefficient;         // the value left in ballistic_coefficient
    std::string_view message;  // the message at row 10, column 10, or empty
};

TEST(TypeSelection, TypedCoefficients) {
    // The pairs around 1 are neighbouring cases for a float: 1.0000001 rounds to a value just
    // above 1, and 0.9999999 to one just below. Zero is tested exactly, so 1E-30 passes, and an
    // empty entry counts as 0. Negative values pass both tests.
    const CoefficientCase cases[] = {
        {"1", false, 1.0f, coefficient_not_below_one_message},
        {"25", false, 25.0f, coefficient_not_below_one_message},
        {"1.0000001", false, 1.0000001f, coefficient_not_below_one_message},
        {"0.99", true, 0.99f, {}},
        {"0.9999999", true, 0.9999999f, {}},
        {"0", false, 0.0f, coefficient_zero_message},
        {"", false, 0.0f, coefficient_zero_message},
        {"-0", false, 0.0f, coefficient_zero_message},
        {"-0.3", true, -0.3f, {}},
        {"-5", true, -5.0f, {}},
        {"1E-30", true, 1e-30f, {}},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // A new form for each case keeps a message or coefficient of the previous one from
        // satisfying the checks. Weight 54 skips the menu, so the keys are just the value and
        // Enter.
        FormScreen form(0.224f, 54);
        EXPECT_EQ(form.choose(std::string(c.typed) + "\r"), c.accepted);
        EXPECT_EQ(form.load.ballistic_coefficient, c.coefficient);
        const std::string row10 = c.message.empty() ? "" : "         " + std::string(c.message);
        EXPECT_EQ(glyph_rows(form.screen(), 10, 11), row10 + "\n\n");
        // The nine dots are the blanks in columns 1 to 9, still in the form's colours. Without a
        // message the row is expected to be empty.
        EXPECT_EQ(colour_rows(form.screen(), '.', 10, 10),
                  std::string(c.message.empty() ? 0 : 9, '.') + std::string(c.message.size(), 'g') + "\n");
    }
}

TEST(TypeSelection, NegativeCoefficientReachesTheComputation) {
    FormScreen form(0.224f, 55);
    ASSERT_TRUE(form.choose("8\r-0.3\r"));
    // An ASSERT, because the trajectory checks below mean nothing with another coefficient.
    ASSERT_EQ(form.load.ballistic_coefficient, -0.3f);
    TrajectoryResult result;
    compute_trajectory(form.load, result);
    EXPECT_TRUE(figures_are_finite(result));
    EXPECT_LT(result.retardation_factor, 0.0f);
    // The form sets the target at 300 and the zero at 200, so a higher velocity at the target
    // means that the bullet gains speed on the way.
    EXPECT_GT(result.target_velocity, result.zero_velocity);  // velocities grow with range
}

// ------------------------------------------------------------------ the roads --

struct RoadCase {
    // Kept as text and converted with strtof, so that a spelling such as ".3080" must reach the
    // same catalogue entry as 0.308.
    const char* diameter;
    float weight;
    const char* keys;                  // typed at the menu, then at the prompt
    std::string_view first_row6;       // row 6 at the first key wait, from column 5
    bool prompted;                     // the coefficient prompt was shown
    std::optional<float> coefficient;  // the coefficient chosen, or none (false)
};

TEST(TypeSelection, RoadsToTheCoefficient) {
    const std::string_view menu55 = "SELECT BULLET TYPE  1) Blitz  2) SP  3) FMJ  4) FMJBT  5) Spitzer";
    const std::string_view over55 = "SELECT BULLET TYPE  1) HP  2) SP  3) HPBT  4) Semi-Spitzer  5) Other  #";
    const std::string_view menu257 = "SELECT BULLET TYPE  1) Spitzer  2) HP  3) SP  4) Other    #";
    const std::string_view menu105 = "SELECT BULLET TYPE  1) Spitzer  2) Other    #";
    // Row 6 is compared from column 5 on, so the prompt loses its first four characters here.
    const std::string_view bare_prompt = std::string_view(coefficient_prompt).substr(4);
    // A listed number can still lead to the prompt: at 0.224 and 56 grains entry 1 asks for a
    // value, while at 60 grains it gives 0.24 at once. Numbers are matched exactly, so 2.0 is
    // entry 2, but 2.5 is neither 2 nor 3 and goes to the prompt, as do 0, -1, 9 and an empty
    // entry.
    const RoadCase cases[] = {
        {"0.224", 55, "4\r", menu55, false, 0.314f},
        {"0.224", 55, "8\r.2\r", menu55, true, 0.2f},
        {"0.224", 56, "1\r.2\r", over55, true, 0.2f},
        {"0.224", 56, "4\r.2\r", over55, true, 0.2f},
        {"0.224", 60, "2\r.2\r", over55, true, 0.2f},
        {"0.224", 60, "1\r", over55, false, 0.24f},
        {"0.224", 70, "4\r", over55, false, 0.214f},
        {"0.257", 100, "2\r", menu257, false, 0.255f},
        {"0.257", 100, "2.0\r", menu257, false, 0.255f},
        {"0.257", 100, "2.5\r.2\r", menu257, true, 0.2f},
        {"0.257", 100, "1.5\r.2\r", menu257, true, 0.2f},
        {"0.257", 100, "0\r.2\r", menu257, true, 0.2f},
        {"0.257", 100, "-1\r.2\r", menu257, true, 0.2f},
        {"0.257", 100, "\r.2\r", menu257, true, 0.2f},
        {"0.257", 100, "4\r.2\r", menu257, true, 0.2f},
        {"0.257", 100, "9\r.2\r", menu257, true, 0.2f},
        {"0.243", 105, "1\r", menu105, false, 0.443f},
        {"0.243", 105, "2\r.2\r", menu105, true, 0.2f},
        {"0.257", 65, ".2\r", bare_prompt, true, 0.2f},
        {"0.257", 65, "0\r", bare_prompt, true, std::nullopt},
        {".3080", 180, "6\r", "SELECT BULLET TYPE  1) SBT", false, 0.53f},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.diameter << " inch, " << c.weight << " grains, keys "
                                          << ::testing::PrintToString(std::string(c.keys)));
        FormScreen form(std::strtof(c.diameter, nullptr), c.weight);
        const bool chosen = form.choose(c.keys);
        EXPECT_EQ(chosen, c.coefficient.has_value());
        if (c.coefficient) {
            EXPECT_EQ(form.load.ballistic_coefficient, *c.coefficient);
        }
        ASSERT_FALSE(form.terminal.waits.empty());
        // A prefix is enough, because some cases give just the start of a long menu line.
        EXPECT_TRUE(glyph_rows(form.terminal.waits.front(), 6, 6).substr(4).starts_with(c.first_row6))
            << glyph_rows(form.terminal.waits.front(), 6, 6);
        // The prompt stays on row 6 after the value is entered, so the final screen tells whether
        // it was shown.
        EXPECT_EQ(glyph_rows(form.screen(), 6, 6).starts_with(prompt), c.prompted);
    }
}

TEST(TypeSelection, DiameterOutsideTheCatalogueIsReportedWithoutMenuOrPrompt) {
    // 0.22, 0.30 and 0.31 lie close to diameters used above, which shows that a near miss is not
    // moved to the nearest calibre.
    for (float diameter : {0.22f, 0.31f, 0.30f, 0.5f}) {
        SCOPED_TRACE(diameter);
        FormScreen form(diameter, 55);
        // No keys are queued: the diameter must be turned down before a question is asked.
        EXPECT_EQ(form.choice(""), CoefficientChoice::unsupported_diameter);
        EXPECT_TRUE(form.terminal.waits.empty());
        EXPECT_EQ(form.load.ballistic_coefficient, 0.5f);
        EXPECT_EQ(glyph_rows(form.screen()), screen_of({{1, FormScreen::form_row}}))
            << "the refusal is the session's to show";
        EXPECT_EQ(form.screen().fg, Colour::black);
        EXPECT_EQ(form.screen().bg, Colour::light_grey);
    }
}

}  // namespace
}  // namespace quorvan
