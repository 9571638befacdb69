// The load data form on the screen, its checks in their fixed order, and the refusals.
#include "session/load_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "session/session_fixture.h"

namespace quorvan {
namespace {

// The form on its own: no key of its entries opens a screen.
const ScreenRunner no_screens = [](ScreenRequest) {};

using testing::cells;
using testing::colour_rows;
using testing::glyph_rows;
using testing::placed;
using testing::screen_of;
using testing::ScriptedConsole;

// ---------------------------------------------------------------- the form on the screen

// The form screen as the session prepares it: 0 on 7, cleared.
struct FormScreen : ScriptedConsole {
    FormScreen() {
        // The colours are set before the clearing because clearing fills the cells with the
        // colours current at that moment. The tests below count on it when they expect blank cells
        // to be 0 on 7.
        console.set_colours(Colour::black, Colour::light_grey);
        console.clear_screen();
    }
    // Stays with the screen between reads, so a second read starts from the values the first one
    // left.
    LoadData load;
};

TEST(LoadForm, EmptyFormShowsTheSevenPromptsAndTheUnitLabelsInBlackOnGrey) {
    FormScreen f;
    // One carriage return for each of the seven entries. With one fewer the script would run dry
    // at the last entry and the read would end in ProgramEnd instead of returning.
    f.terminal.type("\r\r\r\r\r\r\r");
    read_load_form(f.console, f.load, no_screens);
    const std::string row1 = placed({{30, "CARTRIDGE"}});
    const std::string row2 = placed({{10, "BULLET WEIGHT"}, {31, "Gr"}, {45, "BULLET DIAMETER"}, {67, "Inches"}});
    const std::string row3 =
        placed({{10, "MUZZLE VELOCITY"}, {31, "Feet/Sec"}, {45, "HEIGHT of SIGHT"}, {67, "Inches"}});
    const std::string row4 = placed({{10, "ZERO RANGE"}, {31, "Yards"}, {45, "TARGET RANGE"}, {67, "Yards"}});
    EXPECT_EQ(glyph_rows(f.console.screen()), screen_of({{1, row1}, {2, row2}, {3, row3}, {4, row4}}));
    // Colour rows are compared with their trailing '.' cells trimmed, so a row that is 0 on 7
    // throughout comes out empty and the whole screen equals one with no rows given.
    EXPECT_EQ(colour_rows(f.console.screen(), '.'), screen_of({}));  // every cell 0 on 7
    EXPECT_EQ(f.load.cartridge, "");
    EXPECT_EQ(f.load.target_range, 0.0f);
}

TEST(LoadForm, TypingBeginsRightAfterEachPromptInTheOrderOfTheForm) {
    FormScreen f;
    f.terminal.type("30-06\r");
    EXPECT_THROW(read_load_form(f.console, f.load, no_screens), ProgramEnd);  // input ends at the weight
    // The screen at each key: the cartridge typed at column 41, then the weight at 2, 27.
    const auto& waits = f.terminal.waits;
    // The terminal records the screen once per wait for a key: six waits for the keys of
    // "30-06\r", then a seventh at which the input is found empty. It is an ASSERT because
    // waits[6] is indexed below.
    ASSERT_EQ(waits.size(), 7u);
    EXPECT_EQ(waits[0].row, 1);
    EXPECT_EQ(waits[0].col, 41);
    EXPECT_EQ(waits[6].row, 2);
    EXPECT_EQ(waits[6].col, 27);

    // Every later entry begins in its own column.
    struct Place {
        int row, col;
    };
    // Diameter, velocity, sight height, zero range and target range, in the order they are asked.
    // The cartridge and the weight were covered above.
    const Place starts[] = {{2, 62}, {3, 26}, {3, 62}, {4, 26}, {4, 62}};
    // Answers the cartridge and the weight, so the first pass runs out of input at the diameter,
    // 2, 62. Each pass adds one more "1\r" and so stops one entry later: the third, with
    // "x\r1\r1\r1\r", stops at the sight height, 3, 62.
    std::string keys = "x\r1\r";
    for (const Place& start : starts) {
        // A fresh console for each pass, since the last one's input was used up and its waits
        // would mix with the new ones.
        FormScreen g;
        g.terminal.type(keys);
        EXPECT_THROW(read_load_form(g.console, g.load, no_screens), ProgramEnd);
        EXPECT_EQ(g.terminal.waits.back().row, start.row) << keys;
        EXPECT_EQ(g.terminal.waits.back().col, start.col) << keys;
        keys += "1\r";
    }
}

TEST(LoadForm, FilledFormStoresEveryFieldAndALongEntryIsOverwrittenByItsLabel) {
    FormScreen f;
    // The spaces around the cartridge are typed on purpose: the stored name loses them but keeps
    // the one inside. The weight has six digits to run into its unit label.
    f.terminal.type("  30-06 Springfield  \r123456\r.308\r2800\r-1.5\r200\r300\r");
    read_load_form(f.console, f.load, no_screens);
    EXPECT_EQ(f.load.cartridge, "30-06 Springfield");
    EXPECT_EQ(f.load.bullet_weight, 123456.0f);  // the full value, though the screen shows 1234
    EXPECT_EQ(f.load.bullet_diameter, 0.308f);
    EXPECT_EQ(f.load.muzzle_velocity, 2800.0f);
    EXPECT_EQ(f.load.sight_height, -1.5f);
    EXPECT_EQ(f.load.zero_range, 200.0f);
    EXPECT_EQ(f.load.target_range, 300.0f);
    // The weight is typed from column 27, so 123456 fills columns 27 to 32 and "Gr", printed at 31
    // once the entry is done, covers the 5 and the 6. On row 1 the two leading spaces typed are
    // still there, which puts the name at column 43 and not 41. The last line break belongs to the
    // empty row 5.
    EXPECT_EQ(
        glyph_rows(f.console.screen(), 1, 5),
        placed({{30, "CARTRIDGE    30-06 Springfield"}}) + "\n" +
            placed({{10, "BULLET WEIGHT    1234Gr"}, {45, "BULLET DIAMETER  .308"}, {67, "Inches"}}) + "\n" +
            placed({{10, "MUZZLE VELOCITY 2800"}, {31, "Feet/Sec"}, {45, "HEIGHT of SIGHT  -1.5"}, {67, "Inches"}}) +
            "\n" + placed({{10, "ZERO RANGE      200"}, {31, "Yards"}, {45, "TARGET RANGE     300"}, {67, "Yards"}}) +
            "\n\n");
}

TEST(LoadForm, AFormFilledAfterAnotherAsksAllSevenAgain) {
    FormScreen f;
    // Seven filled entries and then seven empty ones, for two reads into the same LoadData. An
    // empty entry must store "" or 0 over the old value; if it left the field alone, the first
    // load's figures would pass into the second.
    f.terminal.type("30-06\r150\r.308\r2800\r1.5\r200\r300\r\r\r\r\r\r\r\r");
    read_load_form(f.console, f.load, no_screens);
    read_load_form(f.console, f.load, no_screens);
    EXPECT_EQ(f.load.cartridge, "");
    EXPECT_EQ(f.load.bullet_weight, 0.0f);
    EXPECT_EQ(f.load.bullet_diameter, 0.0f);
    EXPECT_EQ(f.load.muzzle_velocity, 0.0f);
    EXPECT_EQ(f.load.sight_height, 0.0f);
    EXPECT_EQ(f.load.zero_range, 0.0f);
    EXPECT_EQ(f.load.target_range, 0.0f);
}

// ---------------------------------------------------------------- the checks

struct CheckCase {
    const char* what;                  // the case
    LoadData load;                     // the form fields
    std::optional<LoadRefusal> gives;  // the refusal, or none
};

// The cartridge stays empty, so the loads that pass also show that a missing name is not refused.
// The sight height comes last with a default because neither zero nor a negative value there
// causes a refusal.
LoadData load_with(float weight, float diameter, float velocity, float zero, float target, float sight = 1.5f) {
    LoadData load;
    load.bullet_weight = weight;
    load.bullet_diameter = diameter;
    load.muzzle_velocity = velocity;
    load.sight_height = sight;
    load.zero_range = zero;
    load.target_range = target;
    return load;
}

TEST(CheckLoad, FirstApplicableCheckDecides) {
    using R = LoadRefusal;
    // Cases with two faults fix the order: a velocity out of range wins over a diameter of one or
    // more, and that wins over blank values. Velocity 900 without a weight is therefore below the
    // minimum, not blank. Velocity 0 is left to the blank check, while -2800 counts as too low.
    // Blank means exactly zero, so negative weights, ranges and diameters pass. The limits 1400
    // and 4000 are themselves allowed, and 1399.5 is not rounded up.
    const CheckCase cases[] = {
        {"a good load", load_with(150, .308f, 2800, 200, 300), std::nullopt},
        {"velocity 1400 passes", load_with(150, .308f, 1400, 200, 300), std::nullopt},
        {"velocity 4000 passes", load_with(150, .308f, 4000, 200, 300), std::nullopt},
        {"velocity 1399.5", load_with(150, .308f, 1399.5f, 200, 300), R::velocity_below_minimum},
        {"velocity 4000.5", load_with(150, .308f, 4000.5f, 200, 300), R::velocity_above_maximum},
        {"velocity 0", load_with(150, .308f, 0, 200, 300), R::blank_values},
        {"negative velocity", load_with(150, .308f, -2800, 200, 300), R::velocity_below_minimum},
        {"velocity 900, no weight", load_with(0, .308f, 900, 200, 300), R::velocity_below_minimum},
        {"velocity 5000, diameter 308", load_with(150, 308, 5000, 200, 300), R::velocity_above_maximum},
        {"diameter 1", load_with(150, 1, 2800, 200, 300), R::diameter_not_below_one},
        {"diameter 224, no velocity", load_with(55, 224, 0, 200, 300), R::diameter_not_below_one},
        {"diameter 0.999 passes", load_with(150, .999f, 2800, 200, 300), std::nullopt},
        {"no diameter", load_with(150, 0, 2800, 200, 300), R::blank_values},
        {"no zero range", load_with(150, .308f, 2800, 0, 300), R::blank_values},
        {"no target range", load_with(150, .308f, 2800, 200, 0), R::blank_values},
        {"no weight", load_with(0, .308f, 2800, 200, 300), R::blank_values},
        {"sight 0 passes", load_with(150, .308f, 2800, 200, 300, 0), std::nullopt},
        {"negative sight passes", load_with(150, .308f, 2800, 200, 300, -2), std::nullopt},
        {"negative weight and ranges pass", load_with(-150, .308f, 2800, -200, -300), std::nullopt},
        {"negative diameter passes", load_with(150, -.308f, 2800, 200, 300), std::nullopt},
    };
    for (const CheckCase& c : cases) EXPECT_EQ(check_load(c.load), c.gives) << c.what;
}

// ---------------------------------------------------------------- the refusals

struct RefusalCase {
    const char* keys;        // the form as typed
    LoadRefusal refusal;     // what is shown
    const char* line_1;      // the glyphs of row 10
    const char* line_2;      // the glyphs of row 11
    std::string colours_10;  // the colours of row 10 (grey paper trimmed)
    std::string colours_11;  // and of row 11
};

TEST(ShowRefusal, EachRefusalStandsBelowTheFormInItsPlaceAndColours) {
    using R = LoadRefusal;
    const RefusalCase cases[] = {
        {"30-06\r150\r.308\r900\r1.5\r200\r300\r", R::velocity_below_minimum,
         "         SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps.", "", cells(9, '.', 67, 'g'),
         ""},
        {"30-06\r150\r.308\r4100\r1.5\r200\r300\r", R::velocity_above_maximum,
         "         SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES OVER 4000 fps.", "", cells(9, '.', 66, 'g'), ""},
        {"30-06\r150\r308\r2800\r1.5\r200\r300\r", R::diameter_not_below_one,
         "         WHERE IS THE DECIMAL POINT? BULLET DIAMETER MUST BE LESS THAN ONE.", "", cells(9, '.', 66, 'g'), ""},
        {"30-06\r\r.308\r2800\r1.5\r200\r300\r", R::blank_values,
         "         SORRY, THIS PROGRAM WILL NOT FUNCTION WITH BLANK VALUES IN",
         "                           CRITICAL FORMULA AREAS.", cells(9, '.', 59, 'g'), cells(9, '.', 41, 'g')},
        {"30-06\r150\r.999\r2800\r1.5\r200\r300\r", R::unsupported_diameter,
         "     SORRY, THE BULLET SELECTION FOR THIS DIAMETER IS NOT SUPPORTED.",
         "     THE INSTRUCTION PAGES LIST THE THIRTEEN SUPPORTED BULLET DIAMETERS.", cells(5, '.', 63, 'r'),
         cells(5, '.', 67, 'r')},
    };
    for (const RefusalCase& c : cases) {
        FormScreen f;
        f.terminal.type(c.keys);
        read_load_form(f.console, f.load, no_screens);
        // Taken before the refusal is shown, to prove afterwards that the message left rows 1 to 4
        // alone.
        const std::string form = glyph_rows(f.console.screen(), 1, 4);
        const auto found = check_load(f.load);
        // check_load finds nothing wrong with a diameter of .999, so its empty result is read here
        // as the unsupported diameter. The other cases stay strict: if their check wrongly passed,
        // the substituted value would not match the refusal expected.
        EXPECT_EQ(found.value_or(R::unsupported_diameter), c.refusal) << c.line_1;
        // Shows the refusal from the table, not the one found, because the unsupported diameter
        // does not come from check_load.
        show_refusal(f.console, c.refusal);

        const Screen& s = f.console.screen();
        EXPECT_EQ(glyph_rows(s, 1, 4), form) << "the form stays";
        EXPECT_EQ(glyph_rows(s, 5, 25), screen_of({{10, c.line_1}, {11, c.line_2}}, 5, 25)) << c.line_1;
        // The colours begin where the message does, not where its glyphs do. The second blank
        // values line has 41 'g' cells for a text of 23 characters, so the 18 spaces that centre
        // it are painted too.
        EXPECT_EQ(colour_rows(s, '.'), screen_of({{10, c.colours_10}, {11, c.colours_11}})) << c.line_1;
        EXPECT_EQ(s.fg, Colour::black) << "colours back to 0 on 7";
        EXPECT_EQ(s.bg, Colour::light_grey);
        // An empty line_2 has the terminating zero as its first character, which picks row 11 for
        // a message of one line. With two lines the cursor ends on row 12.
        EXPECT_EQ(s.row, c.line_2[0] ? 12 : 11) << "after the message's line end";
        EXPECT_EQ(s.col, 1);
    }
}

}  // namespace
}  // namespace quorvan
