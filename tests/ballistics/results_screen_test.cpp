// The results screen drawn under a form: the three reference screens of the worked
// example's load, cell for cell, and the edge cases of layout, placement and format.
#include "ballistics/results_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

using testing::colour_rows;
using testing::glyph_rows;
using testing::ScriptTerminal;

// The worked example's load (V0 3200, H 1.5, Z 200, C 0.25) at a target range.
LoadData worked_load(float target_range, float zero_range = 200) {
    // With the default zero range of 200 yards the greatest height falls at 100, so the target
    // range alone picks the layout: 200 and beyond draws the far one, 100 up to 200 the near one
    // with the greatest height on the left, and less than 100 the near one with the target on the
    // left.
    LoadData load;
    load.bullet_weight = 55;
    load.bullet_diameter = 0.224f;
    load.muzzle_velocity = 3200;
    load.sight_height = 1.5f;
    load.zero_range = zero_range;
    load.target_range = target_range;
    load.ballistic_coefficient = 0.25f;
    return load;
}

// compute_trajectory fills the result it is handed. Returning it by value lets a test overwrite
// single figures, such as the target velocity, before passing it to draw beside its load, with no
// need to hunt for a load that produces them.
TrajectoryResult figures_of(const LoadData& load) {
    TrajectoryResult result;
    compute_trajectory(load, result);
    return result;
}

// The screen as the session leaves it: the form's colours, a cleared screen, something
// in rows 1 to 7 and 23 to 24 that the results must leave alone.
struct ResultsFixture {
    // The console is built on this terminal, and members are constructed in the order of their
    // declaration, so terminal has to stay above console.
    ScriptTerminal terminal;
    Console console{terminal};

    ResultsFixture() {
        // The colours are set before the clearing so that the blank cells are black on light grey,
        // the 0 on 7 that the colour rows show as dots.
        console.set_colours(Colour::black, Colour::light_grey);
        console.clear_screen();
        console.print_text("Cartridge  .223", true);
        console.locate(7, 1);
        console.print_text("Enter the Ballistic Coefficient  .25", false);
        console.locate(23, 1);
        console.print_text("row 23", false);
        // Columns count from 1, so nine blanks stand before this text. The test of huge ranges
        // compares row 24 with exactly that string, so the two change together.
        console.locate(24, 10);
        console.print_text("row 24", false);
    }

    // Hands back the console's own screen by reference: it is valid while the fixture lives, and
    // whatever is drawn later shows through it.
    const Screen& draw(const LoadData& load, const TrajectoryResult& result) {
        show_results(console, load, result);
        return console.screen();
    }
    // Runs the load through the model for its own figures; the overload above is for figures a
    // test has altered.
    const Screen& draw(const LoadData& load) { return draw(load, figures_of(load)); }
};

// ---------------------------------------------------------------- the reference screens

struct ReferenceScreen {
    const char* name;     // test name
    float target_range;   // yards, with the worked example's load
    const char* glyphs;   // rows 8 to 22
    const char* colours;  // rows 8 to 22, trailing 0-on-7 cells left out
};

// In the colour rows r marks headings, labels and the foot line, b the figures and their "Inches",
// y the ☼, and dots the frame and the blanks. The far layout colours just the ☼, the near one also
// the blank on either side of it, hence a single y in the first screen and yyy in the other two.
const ReferenceScreen reference_screens[] = {
    {"FarLayoutAt300Yards", 300,
     "       Firing      Maximum Path      Zero Range       Target Distance\n"
     "        Line       at 100 Yards   set at 200 Yards     at 300 Yards\n"
     "         ┌───────────────────────────────────────────────────────────────┐\n"
     "         │                                                               │\n"
     " Maximum │            +1.6                                               │\n"
     "  Hight →├──────────── ☼ ────────────────────────────────────────────────┤\n"
     "         │           Inches                                              │\n"
     " Line of │                                                               │\n"
     "  Sight →├─────────────────────────────── ☼ ─────────────────────────────┤\n"
     "         │                                                               │\n"
     "         │                                               -  7.2          │\n"
     "   Drop →├──────────────────────────────────────────────── ☼ ────────────┤\n"
     "         │                                               Inches          │\n"
     "         │ Velocity at 200 yards is 2467 fps and 2136 fps at 300 yards   │\n"
     "         └───────────────────────────────────────────────────────────────┘\n",
     ".......rrrrrr......rrrrrrrrrrrr......rrrrrrrrrr.......rrrrrrrrrrrrrrr\n"
     "........rrrr.......rrrrrrrrrrrr...rrrrrrrrrrrrrrrr.....rrrrrrrrrrrr\n"
     "\n"
     "\n"
     ".rrrrrrrr............bbbbb\n"
     "..rrrrrrr..............y\n"
     ".....................bbbbbb\n"
     ".rrrrrrrr\n"
     "..rrrrrrr.................................y\n"
     "\n"
     ".........................................................bbbbbb\n"
     "...rrrrrr..................................................y\n"
     ".........................................................bbbbbb\n"
     "...........rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\n"
     "\n"},
    {"NearLayoutAt150YardsGreatestHeightLeft", 150,
     "       Firing      Maximum Path      Target Distance       Zero Range\n"
     "        Line       at 100 Yards       at 150 Yards      set at 200 Yards\n"
     "         ┌───────────────────────────────────────────────────────────────┐\n"
     "         │                                                               │\n"
     " Maximum │             +1.6                                              │\n"
     "  Hight →├───────────── ☼ ───────────────────────────────────────────────┤\n"
     "         │            Inches                                             │\n"
     "         │                                +1.3                           │\n"
     "   Rise →├──────────────────────────────── ☼ ────────────────────────────┤\n"
     "         │                               Inches                          │\n"
     " Line of │                                                               │\n"
     "  sight →├─────────────────────────────────────────────────── ☼ ─────────┤\n"
     "         │                                                               │\n"
     "         │ Velocity at 200 yards is 2467 fps and 2641 fps at 150 yards   │\n"
     "         └───────────────────────────────────────────────────────────────┘\n",
     ".......rrrrrr......rrrrrrrrrrrr......rrrrrrrrrrrrrrr.......rrrrrrrrrr\n"
     "........rrrr.......rrrrrrrrrrrr.......rrrrrrrrrrrr......rrrrrrrrrrrrrrrr\n"
     "\n"
     "\n"
     ".rrrrrrrr.............bbbbb\n"
     "..rrrrrrr..............yyy\n"
     "......................bbbbbb\n"
     ".........................................bbbbb\n"
     "...rrrrrr.................................yyy\n"
     ".........................................bbbbbb\n"
     ".rrrrrrrr\n"
     "..rrrrrrr....................................................yyy\n"
     "\n"
     "...........rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\n"
     "\n"},
    {"NearLayoutAt50YardsTargetLeft", 50,
     "       Firing    Target Distance     Maximum Path          Zero Range\n"
     "        Line       at 50 Yards       at 100 Yards       set at 200 Yards\n"
     "         ┌───────────────────────────────────────────────────────────────┐\n"
     "         │                                                               │\n"
     " Maximum │                              +1.6                             │\n"
     "  Hight →├────────────────────────────── ☼ ──────────────────────────────┤\n"
     "         │                             Inches                            │\n"
     "         │             +0.4                                              │\n"
     "   Rise →├───────────── ☼ ───────────────────────────────────────────────┤\n"
     "         │            Inches                                             │\n"
     " Line of │                                                               │\n"
     "  sight →├─────────────────────────────────────────────────── ☼ ─────────┤\n"
     "         │                                                               │\n"
     "         │ Velocity at 200 yards is 2467 fps and 3008 fps at 50 yards    │\n"
     "         └───────────────────────────────────────────────────────────────┘\n",
     ".......rrrrrr....rrrrrrrrrrrrrrr.....rrrrrrrrrrrr..........rrrrrrrrrr\n"
     "........rrrr.......rrrrrrrrrrr.......rrrrrrrrrrrr.......rrrrrrrrrrrrrrrr\n"
     "\n"
     "\n"
     ".rrrrrrrr..............................bbbbb\n"
     "..rrrrrrr...............................yyy\n"
     ".......................................bbbbbb\n"
     "......................bbbbb\n"
     "...rrrrrr..............yyy\n"
     "......................bbbbbb\n"
     ".rrrrrrrr\n"
     "..rrrrrrr....................................................yyy\n"
     "\n"
     "...........rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\n"
     "\n"},
};

// GoogleTest finds this overload through the namespace of its argument and prints the name where
// it would otherwise dump the bytes of the struct. It must stay in the same namespace as
// ReferenceScreen.
void PrintTo(const ReferenceScreen& screen, std::ostream* out) { *out << screen.name; }

class ReferenceScreens : public ::testing::TestWithParam<ReferenceScreen> {};

TEST_P(ReferenceScreens, GlyphsAndColoursOfRows8To22) {
    const ReferenceScreen& expected = GetParam();
    ResultsFixture fixture;
    // A copy, not a reference: draw changes this same screen, and through a reference the
    // comparisons below would hold the screen against itself and pass whatever was overwritten.
    const Screen before = fixture.console.screen();
    const Screen& screen = fixture.draw(worked_load(expected.target_range));

    EXPECT_EQ(glyph_rows(screen, 8, 22), expected.glyphs);
    // Trailing dots are dropped from each row, so a row wholly in 0 on 7, such as the top edge of
    // the box, is an empty line in the table.
    EXPECT_EQ(colour_rows(screen, '.', 8, 22), expected.colours);
    // The form above and the rows below are left as they were; the colours end at 0 on 7.
    EXPECT_EQ(glyph_rows(screen, 1, 7), glyph_rows(before, 1, 7));
    // The fixture writes nothing in row 25, yet it is compared too, so that text or colour
    // spilling to the bottom row is noticed.
    EXPECT_EQ(glyph_rows(screen, 23, 25), glyph_rows(before, 23, 25));
    EXPECT_EQ(colour_rows(screen, '.', 23, 25), colour_rows(before, '.', 23, 25));
    // These are the colours the console prints with next, not those of a cell. Drawing switches
    // them for labels, figures and marks and has to put them back, or the session's next text
    // would come out in the last one used.
    EXPECT_EQ(screen.fg, Colour::black);
    EXPECT_EQ(screen.bg, Colour::light_grey);
}

// The table's names become part of the test names, so a new entry needs a name that is unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(WorkedExample, ReferenceScreens, ::testing::ValuesIn(reference_screens),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- edge cases

// What one place of the screen shows: glyphs from a row and column, and their colours
// (one legend character for all of them, or one per glyph).
struct Probe {
    // Rows and columns count from 1, as they do for locate: column 1 is the left edge and the left
    // side of the box stands in column 10.
    int row;
    int column;
    std::string glyphs;   // UTF-8, screen glyphs
    std::string colours;  // "r" for all red, or one legend character per glyph
};

// Reads count cells, not bytes, turning each CP437 code into UTF-8. It stops at the last column,
// so a probe reaching past the edge gets a shorter string and fails its comparison instead of
// reading outside the row.
std::string glyphs_at(const Screen& screen, int row, int column, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && column + static_cast<int>(i) <= screen_cols; ++i)
        out += utf8_of(cp437_to_unicode(screen.at(row, column + static_cast<int>(i)).code));
    return out;
}

// Gives one legend character per cell and stops at the edge as glyphs_at does, so both strings
// cover the same cells.
std::string colours_at(const Screen& screen, int row, int column, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && column + static_cast<int>(i) <= screen_cols; ++i) {
        const Cell& cell = screen.at(row, column + static_cast<int>(i));
        out += testing::colour_char(cell.fg, cell.bg);
    }
    return out;
}

void expect_probes(const Screen& screen, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        // The length is taken after conversion to CP437, where a glyph is one byte. "Drop →" is 8
        // bytes in UTF-8 but 6 cells on the screen, and its byte count would read two cells too
        // many.
        const std::size_t count = testing::cp437_of(probe.glyphs).size();
        SCOPED_TRACE("row " + std::to_string(probe.row) + ", column " + std::to_string(probe.column));
        EXPECT_EQ(glyphs_at(screen, probe.row, probe.column, count), probe.glyphs);
        // A single legend character is stretched over the whole probe: "b" for "-  0.0" becomes
        // "bbbbbb". A longer string is used as it stands and needs one character per cell.
        const std::string colours = probe.colours.size() == 1 ? std::string(count, probe.colours[0]) : probe.colours;
        EXPECT_EQ(colours_at(screen, probe.row, probe.column, count), colours);
    }
}

struct EdgeCase {
    const char* name;
    LoadData load;
    std::vector<Probe> probes;
};

// A zero range this short puts the greatest height at 12.5 yards, where the bullet is still under
// the line of sight, 1.5 inches above the muzzle. The figure there is negative, -0.6, and the
// heading shows 12.
LoadData short_zero_load() {
    LoadData load = worked_load(100, 25);
    load.muzzle_velocity = 3000;
    return load;
}

// Compared letter for letter with the screen, so the spelling has to be the one drawn. Its 61
// characters fill columns 12 to 72, which leaves one blank before each side of the box.
const std::string warning = "VELOCITY DROPS SUBSCONIC BEFORE TARGET - DROP READING SUSPECT";

// The near layout puts the target on the left when its range is below half the zero range,
// compared unrounded: 100 against 200 / 2 stays right, the next float below 100 goes left, and 100
// against 201 / 2 = 100.5 goes left though both headings read 100. Headings round the zero range
// and its half down: 175.5 shows as 175 and 87, and -1 gives -1 for its half of -0.5, where
// cutting off the fraction would give 0. The minus takes the place of the blank before a number,
// hence "at-1".
std::vector<EdgeCase> edge_cases() {
    return {
        {"TargetAtTheZeroRangeIsFarWithANoughtDrop",
         worked_load(200),
         {{18, 58, "-  0.0", "b"},
          {19, 4, "Drop →", "r"},
          {8, 55, "Target Distance", "r"},
          {9, 56, "at 200 Yards", "r"},
          {19, 58, "─ ☼ ─", "..y.."}}},
        {"TargetAtHalfTheZeroRangeLeavesTheGreatestHeightLeft",
         worked_load(100),
         {{8, 20, "Maximum Path", "r"},
          {8, 38, "Target Distance", "r"},
          {9, 20, "at 100 Yards", "r"},
          {9, 39, "at 100 Yards", "r"},
          {12, 23, " +1.6", "b"},
          {13, 24, " ☼ ", "y"},
          {15, 42, " +1.6", "b"},
          {16, 43, " ☼ ", "y"},
          {17, 42, "Inches", "b"},
          {16, 4, "Rise →", "r"}}},
        {"TargetAHairShortOfHalfTheZeroRangeMovesLeft",
         worked_load(std::nextafter(100.0f, 0.0f)),
         {{8, 18, "Target Distance", "r"},
          {8, 38, "Maximum Path", "r"},
          {9, 20, "at 99.99999 Yards", "r"},
          {9, 38, "at 100 Yards", "r"},
          {12, 40, " +1.6", "b"},
          {13, 41, " ☼ ", "y"},
          {15, 23, " +1.4", "b"},
          {16, 24, " ☼ ", "y"},
          {17, 23, "Inches", "b"}}},
        {"HalfTheZeroRangeIsComparedExactlyNotAsAWholeNumber",
         worked_load(100, 201),
         {{8, 18, "Target Distance", "r"},
          {9, 20, "at 100 Yards", "r"},
          {9, 38, "at 100 Yards", "r"},
          {9, 57, "set at 201 Yards", "r"},
          {16, 24, " ☼ ", "y"}}},
        {"FractionalZeroRangeShowsWholeYardsInTheHeadingOnly",
         worked_load(300, 175.5f),
         {{9, 20, "at 87 Yards", "r"}, {9, 35, "set at 175 Yards", "r"}, {21, 12, "Velocity at 175.5 yards is ", "r"}}},
        {"FractionalTargetRangeShowsItsFraction",
         worked_load(300.5f),
         {{9, 56, "at 300.5 Yards", "r"}, {21, 54, " fps at 300.5 yards", "r"}}},
        {"TargetAFewYardsOutRisesByANegativeFigure",
         worked_load(10),
         {{8, 18, "Target Distance", "r"},
          {9, 20, "at 10 Yards", "r"},
          {16, 4, "Rise →", "r"},
          {15, 23, " -1.0", "b"},
          {16, 24, " ☼ ", "y"}}},
        {"ShortZeroRangeGivesANegativeGreatestHeight",
         short_zero_load(),
         {{9, 20, "at 12 Yards", "r"},
          {9, 35, "set at 25 Yards", "r"},
          {12, 22, " -0.6", "b"},
          {18, 58, "-  2.9", "b"}}},
        {"NegativeZeroRangeTakesTheLowerWholeNumber",
         worked_load(300, -1),
         {{9, 20, "at-1 Yards", "r"}, {9, 35, "set at-1 Yards", "r"}}},
    };
}

void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }

class EdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCases, ShowTheirFiguresInPlace) {
    // Has to be a named object: draw returns a reference into it, which expect_probes goes on
    // reading.
    ResultsFixture fixture;
    expect_probes(fixture.draw(GetParam().load), GetParam().probes);
}

// ValuesIn copies the cases, so the vector returned by edge_cases() may end with this statement.
INSTANTIATE_TEST_SUITE_P(Layouts, EdgeCases, ::testing::ValuesIn(edge_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- the foot of the box

TEST(ResultsFoot, TargetVelocityOf1400ShowsTheWarningInsideTheBox) {
    const LoadData load = worked_load(300);
    TrajectoryResult result = figures_of(load);
    // The limit itself belongs to the warning. The figure is set by hand because a load that
    // arrives at exactly 1400 would depend on the model's last digit.
    result.target_velocity = 1400;
    ResultsFixture fixture;
    // The probe starts on the box side in column 10 and ends on the other in column 74: two plain
    // cells, 61 red ones, two plain cells. A warning one letter longer or shifted by a column
    // would fail it.
    expect_probes(fixture.draw(load, result), {{21, 10, "│ " + warning + " │", ".." + std::string(61, 'r') + ".."}});
}

TEST(ResultsFoot, TargetVelocityJustAbove1400ShowsTheVelocityLine) {
    const LoadData load = worked_load(300);
    TrajectoryResult result = figures_of(load);
    // The next float above 1400, about 1400.0001, is past the limit yet still prints as 1400, so
    // the choice must rest on the value and not on the rounded figure.
    result.target_velocity = std::nextafter(1400.0f, 2000.0f);
    ResultsFixture fixture;
    expect_probes(fixture.draw(load, result),
                  {{21, 12, "Velocity at 200 yards is 2467 fps and 1400 fps at 300 yards", "r"}});
}

TEST(ResultsFoot, SlowBulletShowsTheWarning) {
    // No figure is altered here: the model itself has to bring this load down to 1400 ft/s or less
    // at 300 yards.
    LoadData load = worked_load(300, 100);
    load.muzzle_velocity = 1500;
    load.ballistic_coefficient = 0.2f;
    ResultsFixture fixture;
    expect_probes(fixture.draw(load), {{21, 12, warning, "r"}});
}

// ---------------------------------------------------------------- overflow and overlap

TEST(ResultsFigures, FiguresTooWideForTheirPicturesRunOnPastThem) {
    const LoadData load = worked_load(300);
    TrajectoryResult result = figures_of(load);
    // Each of the three values has more digits before the point than its picture holds. They are
    // then printed in full behind a % sign, and what follows on the line moves right: "%12345"
    // takes two cells more than "2467", so the foot line grows from 59 to 61 cells and still ends
    // inside the box.
    result.max_path_height = 123.4f;
    result.target_path = -12345.6f;
    result.zero_velocity = 12345;
    ResultsFixture fixture;
    expect_probes(fixture.draw(load, result),
                  {{12, 22, "%+123.4", "b"},
                   {18, 58, "-%12345.6", "b"},
                   {21, 12, "Velocity at 200 yards is %12345 fps and 2136 fps at 300 yards", "r"}});
}

TEST(ResultsFigures, NearFigureTooWideRunsOverTheBoxSide) {
    const LoadData load = worked_load(150);
    TrajectoryResult result = figures_of(load);
    // This 150 is a height in inches and has nothing to do with the target range of 150 yards.
    // With its % sign the figure covers columns 42 to 48, two more than usual, while the ☼ in the
    // row below keeps its place.
    result.target_path = 150;
    ResultsFixture fixture;
    expect_probes(fixture.draw(load, result), {{15, 42, "%+150.0", "b"}, {16, 43, " ☼ ", "y"}});
}

TEST(ResultsFigures, FiguresFarBeyondTheirPicturesKeepTheFrame) {
    // A sight height of 6.7E+21 inches and a zero range of 1.5 yards, both taken by the
    // form: path figures of 10 to the power 21 and more. Written out digit by digit the
    // drop at the target ran over the box side and on into the drop's label below it.
    LoadData load = worked_load(200, 1.5f);
    // From this size on figures are written with an exponent and seven digits, which bounds their
    // width. "-%8.822222E+23" takes 14 cells from column 58 to 71, so two blanks and the box side
    // in column 74 remain, and the label row below is untouched.
    load.sight_height = 6.6666667e21f;
    load.muzzle_velocity = 2800;
    load.ballistic_coefficient = 0.302f;
    ResultsFixture fixture;
    expect_probes(fixture.draw(load), {{12, 22, "%-2.666667E+21", "b"},
                                       {18, 58, "-%8.822222E+23  │", "bbbbbbbbbbbbbb..."},
                                       {19, 1, "   Drop →├──", "...rrrrrr..."}});
}

TEST(ResultsHeading, LongHeadingItemsAreOverwrittenByTheNextStep) {
    // The far heading: half the zero range, then the zero range over its tail, then the
    // target range over the tail of that.
    const LoadData load = worked_load(3e38f, 1.234567e30f);
    // The figures come from the plain 300 yard load, so the giant ranges affect the headings and
    // the choice of layout but not the heights and velocities.
    ResultsFixture fixture;
    // The three items start at columns 20, 35 and 56. "at 6.172835E+29" ends in column 34, just
    // before the zero range overwrites its " Yards"; the zero range in turn is cut after " Y",
    // where the target range begins.
    expect_probes(fixture.draw(load, figures_of(worked_load(300))),
                  {{9, 20, "at 6.172835E+29set at 1.234567E+30 Yat 3E+38 Yards", "r"}});
}

TEST(ResultsHeading, NearHeadingOfTheGreatestHeightOverwritesTheTarget) {
    // The target range is below half of 1E+30, so it stands on the left and is written first from
    // column 20. The greatest height's item starts at column 38 and cuts it after " Ya".
    const LoadData load = worked_load(1.234567e29f, 1e30f);
    ResultsFixture fixture;
    expect_probes(fixture.draw(load, figures_of(worked_load(50))),
                  {{9, 20, "at 1.234567E+29 Yaat 5E+29 Yards", "r"}, {9, 57, "set at 1E+30 Yards", "r"}});
}

TEST(ResultsHeading, HugeRangesThroughTheModelDrawWithoutFault) {
    // Each value serves as zero range and as target range, 25 pairs in all, with both signs and
    // sizes close to the largest float. What the box shows is not compared, just that drawing ends
    // with the colours restored and row 24 intact.
    const float huge[] = {1e30f, 3.4e38f, -3.4e38f, 1638.0f, 1e9f};
    for (float zero : huge) {
        for (float target : huge) {
            SCOPED_TRACE(std::to_string(zero) + " / " + std::to_string(target));
            // A new fixture for each pair, so that nothing left by the pair before can hide or
            // cause a failure.
            ResultsFixture fixture;
            const Screen& screen = fixture.draw(worked_load(target, zero));
            EXPECT_EQ(screen.fg, Colour::black);
            EXPECT_EQ(screen.bg, Colour::light_grey);
            EXPECT_EQ(glyph_rows(screen, 24, 24), "         row 24\n");
        }
    }
    // One pair is checked for its text as well: half of 3.4E+38 still fits a float and shows as
    // 1.7E+38.
    ResultsFixture fixture;
    expect_probes(fixture.draw(worked_load(3.4e38f, 3.4e38f)), {{9, 20, "at 1.7E+38 Yards", "r"}});
}

}  // namespace
}  // namespace quorvan
