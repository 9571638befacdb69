// The card's views of its columns and its table of keys: C goes through the views, each
// named on row 25 and each figure the one the full table shows; a column more in a view
// is a name more in its list; F1 lists every key and gives the card back cell for cell.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "card/card_fixture.h"
#include "card/card_rows.h"
#include "card/card_screen.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::example_load;
using testing::glyph_rows;
using testing::text;

constexpr Key columns_key = char_key('c');
constexpr Key f1 = scan_key(scan::f1);

// The figures of a screen's table by their heading and unit ("Wind MOA") and range.
std::map<std::string, std::map<std::string, std::string>> figures_by_heading(const Screen& s) {
    // A row as its 80 columns, blanks to the end.
    const auto row_text = [&](int row) {
        std::string line = glyph_rows(s, row, row);
        line.pop_back();
        line.resize(screen_cols, ' ');
        return line;
    };
    const std::string headings = row_text(5);
    const std::string units = row_text(6);
    std::map<std::string, std::map<std::string, std::string>> figures;
    for (int row = card_table_row; row < card_table_row + card_table_rows; ++row) {
        const std::string line = row_text(row);
        if (line.find_first_not_of(' ') == std::string::npos || line.find("no figures") != std::string::npos) continue;
        const std::string range = line.substr(0, 6).substr(line.find_first_not_of(' '));
        // Each figure ends where its heading ends: the word before a blank or the line's end.
        for (std::size_t end = 0; end + 1 < headings.size(); ++end) {
            if (headings[end] == ' ' || headings[end + 1] != ' ') continue;
            const std::size_t start = headings.rfind(' ', end) + 1;
            const std::size_t unit_start = units.rfind(' ', end) + 1;
            const std::string name = headings.substr(start, end + 1 - start) + " " +
                                     (units[end] == ' ' ? "" : units.substr(unit_start, end + 1 - unit_start));
            const std::size_t figure_start = line.rfind(' ', end) + 1;
            figures[name][range] = line.substr(figure_start, end + 1 - figure_start);
        }
    }
    return figures;
}

// The come-ups of the far load: the full table's figures in fewer columns, the row past
// the closed form's reach marked after its last figure, the zero and target rows marked
// two blanks after it; row 25 names the view.
TEST(CardViews, TheComeUpsOfAFarLoad) {
    CardRun card(example_load(1000));
    const Screen& s = card.run({columns_key});
    EXPECT_EQ(glyph_rows(s, 4, 22), text(R"(
 Crosswind   10 mph        Step        100 yd        Model       closed form
 Range    Path  Elev  Elev Drift  Wind  Wind
    yd      in   MOA   MIL    in   MOA   MIL
 ──────────────────────────────────────────────────────────────────────────────
   100     1.4  -1.4 -0.40   1.1   1.0  0.30
   200     0.0   0.0  0.00   4.6   2.2  0.64  zero
   300    -7.2   2.3  0.67  11.1   3.5  1.03
   400   -22.4   5.3  1.55  21.3   5.1  1.48
   500   -48.7   9.3  2.70  36.2   6.9  2.01
   600   -91.2  14.5  4.22  57.2   9.1  2.65*
   700  -158.5  21.6  6.29  86.2  11.8  3.42*
   800   no figures: beyond the model's reach
  1000  -721.0  68.9 20.03 258.6  24.7  7.18* target






)"));
    EXPECT_EQ(glyph_rows(s, 25, 25), testing::placed({{2, "Columns: the come-ups"},
                                                      {29, "R rifle  L place  H angle  T truing  F PDF  F1 keys"}}) +
                                         "\n");
    EXPECT_EQ(card.view.columns, 1u);
}

// Every view shows the figures of the full table under the same headings, on the screen
// and in both systems of units; C after the last view gives the full table back cell for
// cell, row 25 blank again.
TEST(CardViews, EveryViewShowsTheFullTablesFigures) {
    for (const Units units : {Units::imperial, Units::metric}) {
        SCOPED_TRACE(units == Units::metric ? "metric" : "imperial");
        CardRun card(example_load(1000));
        card.view.units = units;
        std::vector<Key> keys(card_column_view_count, columns_key);
        for (const Key& key : keys) card.terminal.press(key);
        card.run();
        const auto& waits = card.terminal.waits;
        ASSERT_EQ(waits.size(), card_column_view_count + 1);
        const auto full = figures_by_heading(waits[0]);
        for (std::size_t view = 1; view < card_column_view_count; ++view) {
            SCOPED_TRACE(std::string(card_column_views[view].name));
            const auto shown = figures_by_heading(waits[view]);
            EXPECT_EQ(shown.size(), card_column_views[view].figures.size() + card_column_views[view].clicks.size());
            for (const auto& [heading, rows] : shown) {
                if (heading.ends_with(click_unit)) continue;  // words, not figures: the clicks' own test
                if (full.count(heading) == 0) {
                    // A long-range effect the full table leaves out: none on a closed-form card;
                    // the chance of a hit: no figure without a target.
                    const bool hit =
                        heading.starts_with("Hit ") || heading.starts_with("Vert ") || heading.starts_with("Horz ");
                    for (const auto& [range, figure] : rows) {
                        if (hit) {
                            EXPECT_EQ(figure, "-") << heading << " at " << range;
                        } else {
                            EXPECT_EQ(figure.find_first_not_of("0."), std::string::npos) << heading << " at " << range;
                        }
                    }
                    continue;
                }
                EXPECT_EQ(rows, full.at(heading)) << heading;
            }
            // Row 25 names the view; the keys take the room it leaves.
            const std::string status = glyph_rows(waits[view], 25, 25);
            EXPECT_TRUE(status.starts_with(" Columns: " + std::string(card_column_views[view].name))) << status;
            EXPECT_TRUE(status.ends_with("  F1 keys\n")) << status;
        }
        EXPECT_TRUE(waits.back().cells == waits[0].cells) << "the full table again, row 25 too";
    }
}

// A column more in a view is its figure's name more in the view's list: its heading, its
// unit and its figures follow from the one table of columns, the row's mark after it.
TEST(CardViews, AColumnMoreInAViewIsANameMoreInItsList) {
    using enum CardFigure;
    static constexpr CardFigure come_ups_and_mach[] = {range, path, moa, mil, drift, wind_moa, wind_mil, mach};
    constexpr CardColumnView view{"the come-ups and Mach", come_ups_and_mach};
    static_assert(view_fits(view));
    const std::vector<CardColumn> columns = view_columns(view, Units::imperial);
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns.back().heading, "Mach");
    EXPECT_EQ(columns.back().right_edge, 49);
    const LoadData load = example_load(300);
    EXPECT_EQ(plain_text(card_table_line(load, testing::card_row_in(load, 300, 10, Units::imperial), columns)),
              "   300    -7.2   2.3  0.67  11.1   3.5  1.03 1.91  target");
    // A view wider than the card is refused where it is written.
    static constexpr CardFigure too_wide[] = {range, velocity, energy,   path,     moa,  mil,
                                              time,  drift,    wind_moa, wind_mil, mach, velocity};
    static_assert(!view_fits(CardColumnView{"too wide", too_wide}));
}

// F1 lists every key of the card, the keys past a screen's room on a second screen that
// any key brings; a key there gives the card back cell for cell, the keys' line as it
// was. Escape on the first screen gives it back at once.
TEST(CardKeys, F1ListsEveryKeyAndGivesTheCardBack) {
    CardRun card(example_load(300));
    card.terminal.press(f1).press(char_key('x')).press(char_key('x'));
    card.run();
    const auto& waits = card.terminal.waits;
    ASSERT_EQ(waits.size(), 4u);
    EXPECT_EQ(glyph_rows(waits[1]), text(R"(
 RANGE CARD KEYS

 Up                          the table a row up
 Dn                          the table a row down
 PgUp                        the table a page up
 PgDn                        the table a page down
 +                           a longer step between the rows
 -                           a shorter step between the rows
 W                           the wind's speed, then where it blows from
 M                           the model: the closed form, then each drag model
 A                           the air: its temperature, pressure, humidity
 V                           the muzzle velocity
 U                           imperial or metric units
 P                           the card on the printer
 C                           the next view of the table's columns
 R                           the rifle: its twist, then the bullet's length
 L                           the place: the latitude, then the azimuth of fire
 H                           the shot's angle up or down a hill
 T                           the velocity or coefficient trued to what hit
 G                           the target and the shot's uncertainties
 K                           the scope's click value: the come-ups in clicks
 E                           a hunter's least energy, then velocity

 Any key: the rest of the keys; Esc gives the screen back

)"));
    EXPECT_EQ(glyph_rows(waits[2]), text(R"(
 RANGE CARD KEYS

 Z                           the vital zone: the maximum point-blank range
 F                           the card as a PDF, written to a file
 F1                          this list of the card's keys
 Esc                         back to the results (Enter too)

















 Any key gives the screen back

)"));
    EXPECT_TRUE(waits[3].cells == waits[0].cells) << "the card cell for cell, row 25 too";
    EXPECT_EQ(card.terminal.bells, 0);

    CardRun escaped(example_load(300));
    escaped.terminal.press(f1).press(keys::escape);
    escaped.run();
    ASSERT_EQ(escaped.terminal.waits.size(), 3u);
    EXPECT_TRUE(escaped.terminal.waits[2].cells == escaped.terminal.waits[0].cells) << "the card at once";
}

}  // namespace
}  // namespace quorvan
