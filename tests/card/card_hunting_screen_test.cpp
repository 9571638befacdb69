// A hunter's and a scope's keys on the card, as whole screens: K and the come-ups in
// clicks, E a hunter's limits, Z the vital zone of the maximum point-blank range, F the
// card's PDF in a file; each prompt's Enter and Escape; and the paper's heading lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card/card_fixture.h"
#include "card/card_hunting_settings.h"
#include "card/card_paper.h"
#include "card/card_pdf_file.h"
#include "card/card_point_blank.h"
#include "card/card_screen.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;
using testing::text;

constexpr Key columns_key = char_key('c');

// The first screen a wait showed with `prompt` on row 23, before anything was typed there.
const Screen* at_prompt(const std::vector<Screen>& waits, std::string_view prompt) {
    const std::string row = " " + std::string(prompt.substr(0, prompt.find_last_not_of(' ') + 1)) + "\n";
    for (const Screen& screen : waits) {
        if (glyph_rows(screen, 23, 23) == row) return &screen;
    }
    return nullptr;
}

// The come-ups in clicks, C's last view: each come-up in whole clicks of the scope, the
// way to dial it in words, under the come-ups it counts; K goes through the click values,
// the view named with the one set.
TEST(CardClicksView, TheComeUpsInClicksAndK) {
    CardRun card(example_load(300));
    std::vector<Key> keys(card_column_view_count - 1, columns_key);
    for (const Key& key : keys) card.terminal.press(key);
    card.terminal.press(char_key('k')).press(char_key('k')).press(char_key('k'));
    card.run();
    const auto& waits = card.terminal.waits;
    ASSERT_EQ(waits.size(), card_column_view_count + 3);
    const Screen& quarter = waits[card_column_view_count - 1];
    EXPECT_EQ(glyph_rows(quarter, 5, 22), text(R"(
 Range    Path  Elev  Elev Drift  Wind  Wind    Elev    Wind
    yd      in   MOA   MIL    in   MOA   MIL  clicks  clicks
 ──────────────────────────────────────────────────────────────────────────────
    25    -0.4   1.6  0.46   0.1   0.2  0.07     U 6     R 1
    50     0.4  -0.9 -0.25   0.3   0.5  0.14     D 3     R 2
    75     1.1  -1.4 -0.40   0.6   0.8  0.22     D 5     R 3
   100     1.4  -1.4 -0.40   1.1   1.0  0.30     D 5     R 4
   125     1.5  -1.2 -0.34   1.7   1.3  0.38     D 5     R 5
   150     1.3  -0.9 -0.25   2.5   1.6  0.46     D 3     R 6
   175     0.8  -0.5 -0.13   3.5   1.9  0.55     D 2     R 8
   200     0.0   0.0  0.00   4.6   2.2  0.64       0     R 9  zero
   225    -1.2   0.5  0.15   5.9   2.5  0.73     U 2    R 10
   250    -2.8   1.1  0.31   7.4   2.8  0.83     U 4    R 11
   275    -4.8   1.7  0.48   9.2   3.2  0.92     U 7    R 13
   300    -7.2   2.3  0.67  11.1   3.5  1.03     U 9    R 14  target
   325   -10.2   3.0  0.87  13.3   3.9  1.13    U 12    R 16
   350   -13.6   3.7  1.08  15.7   4.3  1.25    U 15    R 17
   375   -17.7   4.5  1.31  18.4   4.7  1.36    U 18    R 19
)"));
    EXPECT_EQ(glyph_rows(quarter, 25, 25),
              " Columns: the come-ups in clicks of 1/4 MOA (K)       R rifle  L place  F1 keys\n");
    // K: 1/8 MOA (twice the clicks), 1/2 MOA, then 0.1 MIL, counted from the MIL come-ups.
    EXPECT_EQ(glyph_rows(waits[card_column_view_count], 23, 23),
              " Clicks of 1/8 MOA: C shows the come-ups in clicks.\n");
    EXPECT_EQ(glyph_rows(waits[card_column_view_count], 19, 19).substr(44), "    U 18    R 28  target\n");
    const Screen& mil = waits[card_column_view_count + 2];
    EXPECT_EQ(glyph_rows(mil, 19, 19).substr(44), "     U 7    R 10  target\n");
    EXPECT_TRUE(glyph_rows(mil, 25, 25).starts_with(" Columns: the come-ups in clicks of 0.1 MIL (K)"));
    EXPECT_EQ(card.view.click, &click_values[3]);
}

// E asks the least energy, then the least velocity, each saying what it takes; the rows
// past either are marked "below" in the warning colour (the zero and target rows keep
// their marks) and the rule names where the bullet falls below each.
TEST(CardLimitsKey, TheRowsPastALimitAreMarkedAndTheRuleNamesWhere) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('e')).type("500\r").type("2400\r");
    const Screen& s = card.run();
    const Screen* energy = at_prompt(card.terminal.waits, card_energy_prompt);
    ASSERT_TRUE(energy);
    EXPECT_EQ(glyph_rows(*energy, 24, 24), " 1 to 10000 ft-lb; none leaves it out; Enter alone keeps none\n");
    const Screen* velocity = at_prompt(card.terminal.waits, card_expansion_prompt);
    ASSERT_TRUE(velocity);
    EXPECT_EQ(glyph_rows(*velocity, 24, 24), " 100 to 5000 ft/s; none leaves it out; Enter alone keeps none\n");
    EXPECT_EQ(glyph_rows(s, 7, 22), text(R"(
 ── Energy 500 ft-lb to 336 yd, velocity 2400 ft/s to 220 yd ──────────────────
    25     3103   1176    -0.4   1.6  0.46 0.024   0.1   0.2  0.07 2.78
    50     3008   1105     0.4  -0.9 -0.25 0.048   0.3   0.5  0.14 2.69
    75     2914   1037     1.1  -1.4 -0.40 0.074   0.6   0.8  0.22 2.61
   100     2821    972     1.4  -1.4 -0.40 0.100   1.1   1.0  0.30 2.53
   125     2730    911     1.5  -1.2 -0.34 0.127   1.7   1.3  0.38 2.45
   150     2641    852     1.3  -0.9 -0.25 0.155   2.5   1.6  0.46 2.37
   175     2553    796     0.8  -0.5 -0.13 0.184   3.5   1.9  0.55 2.29
   200     2467    743     0.0   0.0  0.00 0.214   4.6   2.2  0.64 2.21  zero
   225     2382    693    -1.2   0.5  0.15 0.245   5.9   2.5  0.73 2.13  below
   250     2298    645    -2.8   1.1  0.31 0.277   7.4   2.8  0.83 2.06  below
   275     2216    600    -4.8   1.7  0.48 0.310   9.2   3.2  0.92 1.98  below
   300     2136    557    -7.2   2.3  0.67 0.344  11.1   3.5  1.03 1.91  target
   325     2057    517   -10.2   3.0  0.87 0.380  13.3   3.9  1.13 1.84  below
   350     1979    478   -13.6   3.7  1.08 0.417  15.7   4.3  1.25 1.77  below
   375     1903    442   -17.7   4.5  1.31 0.456  18.4   4.7  1.36 1.70  below
)"));
    EXPECT_EQ(testing::colour_rows(s, '.', 16, 16).substr(73, 5), "ggggg");
    EXPECT_EQ(card.view.limits, (HuntingLimits{500, 2400}));
}

// Enter keeps each limit shown, "none" takes one away, a figure out of its range is
// refused with the range named, and Escape at either prompt leaves both as they were and
// gives the card back cell for cell.
TEST(CardLimitsKey, EnterKeepsNoneRemovesEscapeLeaves) {
    struct Case {
        const char* name;
        std::vector<std::string> typed;  // after E
        HuntingLimits after;
        const char* message;  // row 23 after it, empty for none
    } const cases[] = {
        {"Enter twice keeps both", {"\r", "\r"}, {500, 2400}, ""},
        {"none takes the energy away", {"none\r", "\r"}, {std::nullopt, 2400}, ""},
        {"Escape at the second leaves both", {"800\r", "\x1b"}, {500, 2400}, ""},
        {"too much energy",
         {"20000\r"},
         {500, 2400},
         "The least energy is 1 to 10000 ft-lb: the limits are unchanged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardRun card(example_load(300));
        card.view.limits = {500, 2400};
        card.terminal.press(keys::down).press(keys::up);  // the card as it stands, drawn
        card.terminal.press(char_key('e'));
        for (const std::string& line : c.typed) card.terminal.type(line);
        card.run();
        EXPECT_EQ(card.view.limits, c.after);
        const auto& waits = card.terminal.waits;
        if (*c.message != '\0') {
            EXPECT_EQ(glyph_rows(waits.back(), 23, 23), " " + std::string(c.message) + "\n");
        } else if (c.typed.back() == "\x1b") {
            EXPECT_TRUE(waits.back().cells == waits[2].cells) << "the card as it was, cell for cell";
        }
    }
}

// Z: the maximum point-blank range for the zone, as the solve gives it, on the rule;
// Escape leaves the zone as it was, the card cell for cell.
TEST(CardVitalKey, TheRuleNamesThePointBlankRange) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('z')).type("6\r");
    const Screen& s = card.run();
    const Screen* prompt = at_prompt(card.terminal.waits, card_vital_prompt);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(glyph_rows(*prompt, 24, 24), " 1 to 24 in; none leaves it out; Enter alone keeps none\n");
    const std::optional<PointBlank> blank =
        card_point_blank(card.load, card.view.model, default_wind_speed, default_vital_zone);
    ASSERT_TRUE(blank);
    const auto yards = [](double figure) { return rounded(static_cast<float>(figure), 0); };
    const std::string named = "MPBR " + yards(blank->range) + " yd in a 6 in zone: zero " + yards(blank->zero) +
                              ", near " + yards(blank->near_zero) + ", far " + yards(blank->far_zero) + " yd";
    EXPECT_EQ(named, "MPBR 290 yd in a 6 in zone: zero 250, near 28, far 250 yd");
    std::string rule;
    for (std::size_t i = 0; i < 74 - named.size(); ++i) rule += "─";
    EXPECT_EQ(glyph_rows(s, 7, 7), " ── " + named + " " + rule + "\n");

    CardRun escaped(example_load(300));
    escaped.view.vital = 8;
    escaped.terminal.press(char_key('z')).press(keys::escape);
    escaped.run();
    EXPECT_EQ(escaped.view.vital, 8.0f);
    EXPECT_TRUE(escaped.terminal.waits.back().cells == escaped.terminal.waits[0].cells);
}

// The paper's heading names what the keys set, a line each: the clicks of the view of
// clicks, the point-blank range, the limits; its rows carry the clicks and the marks.
TEST(CardHuntingPaper, TheHeadingLinesAndTheRows) {
    CardView view = opening_view(example_load(300));
    view.columns = card_column_view_count - 1;
    view.vital = 6;
    view.limits = {500, 2400};
    const std::vector<std::string> lines = card_paper_lines(example_load(300), view, "2027-01-04");
    ASSERT_GT(lines.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 13),
              (std::vector<std::string>{
                  "Clicks      1/4 MOA a click; dial up (U) or down (D), into the wind (L, R)",
                  "Point-blank 290.0 yd in a 6 in zone: zero 249.5, near 27.8, far 249.5 yd",
                  "Limits      Energy 500 ft-lb to 335.7 yd, velocity 2400 ft/s to 219.5 yd",
                  "",
                  " Range    Path  Elev  Elev Drift  Wind  Wind    Elev    Wind",
                  "    yd      in   MOA   MIL    in   MOA   MIL  clicks  clicks",
                  " ------------------------------------------------------------------------------",
              }));
    EXPECT_EQ(lines[21], "   225    -1.2   0.5  0.15   5.9   2.5  0.73     U 2    R 10  below");
}

// F: the path asked with the default in the current folder; the card's PDF written there
// (read back with pdftotext: its load, its rows, its point-blank range), what came of it
// on row 25 until the next key; a path that cannot be written says why and writes
// nothing; Escape writes nothing and gives the card back cell for cell.
TEST(CardPdfKey, ThePdfInAFileAndWhyNot) {
    testing::TempFolder folder;
    char* here = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.root().c_str()), 0);
    CardRun card(example_load(300));
    card.view.vital = 6;
    card.terminal.press(char_key('f')).type("\r").press(keys::down);
    card.run();
    const std::vector<Screen>& waits = card.terminal.waits;
    const Screen* prompt = at_prompt(waits, card_pdf_prompt);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(glyph_rows(*prompt, 24, 24), " A file to write the card to; Enter alone keeps range-card.pdf\n");
    EXPECT_EQ(glyph_rows(waits[waits.size() - 2], 25, 25), " The card's PDF was written to range-card.pdf\n");
    EXPECT_EQ(glyph_rows(waits.back(), 25, 25), testing::card_status_row) << "until the next key";
    std::string read;
    if (FILE* pipe = ::popen("pdftotext -raw range-card.pdf -", "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) read.append(buffer, n);
        ::pclose(pipe);
    }
    ASSERT_EQ(::chdir(here), 0);
    std::free(here);
    EXPECT_NE(read.find("Muzzle velocity 3200 ft/s, coefficient .25"), std::string::npos) << read;
    EXPECT_NE(read.find("Point-blank range 290.0 yd in a 6 in zone: zero 249.5 yd"), std::string::npos) << read;
    EXPECT_NE(read.find("300 2136 557 -7.2 2.3 0.67 0.344 11.1 3.5 1.03 1.91"), std::string::npos) << read;
    EXPECT_NE(read.find("375 1903 442 -17.7 4.5 1.31 0.456 18.4 4.7 1.36 1.70"), std::string::npos) << read;

    // A device or a FIFO is no file for a card: refused at once, never waited on.
    struct Refused {
        std::string path;
        std::string reason;
    } const refused[] = {
        {folder.path("none/card.pdf"), ": No such file or directory\n"},
        {"/dev/null", ": not a regular file (a device)\n"},
        {folder.fifo("fifo"), ": not a regular file (a FIFO)\n"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path);
        CardRun other(example_load(300));
        other.terminal.press(char_key('f')).type(r.path + "\r");
        const std::string row = glyph_rows(other.run(), 25, 25);
        EXPECT_TRUE(row.starts_with(" The card's PDF was not written: ")) << row;
        EXPECT_TRUE(row.ends_with(r.reason)) << row;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path("none")));

    CardRun escaped(example_load(300));
    escaped.terminal.press(char_key('f')).type("elsewhere.pdf").press(keys::escape);
    escaped.run();
    EXPECT_TRUE(escaped.terminal.waits.back().cells == escaped.terminal.waits[0].cells);
    EXPECT_FALSE(std::filesystem::exists("elsewhere.pdf"));
}

// F on a card whose G set a target: the PDF carries the chance of a hit as the paper does,
// its heading line and its table after the card's.
TEST(CardPdfKey, WithATargetThePdfCarriesTheChanceOfAHit) {
    testing::TempFolder folder;
    char* here = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.root().c_str()), 0);
    CardRun card(example_load(300));
    card.view.model.kind = CardModelKind::g1;
    card.view.hit.target = Target{TargetShape::rectangle, 12, 12};
    card.view.hit.uncertainty.velocity = 10;
    card.terminal.press(char_key('f')).type("\r");
    card.run();
    std::string read;
    if (FILE* pipe = ::popen("pdftotext -raw range-card.pdf -", "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) read.append(buffer, n);
        ::pclose(pipe);
    }
    ASSERT_EQ(::chdir(here), 0);
    std::free(here);
    EXPECT_NE(read.find("Chance of a first hit on a 12 x 12 in target held at its centre, 10000 samples, seed 1"),
              std::string::npos)
        << read;
    EXPECT_NE(read.find("one sigma: velocity SD 10 ft/s"), std::string::npos) << read;
}

}  // namespace
}  // namespace quorvan
