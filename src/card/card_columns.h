// The columns of a range card's table, described once for the screen, the paper, the
// text table, CSV and JSON: which figure of a row each shows and how it is read off the
// row, its heading and unit, its key in CSV and JSON, the decimals it is shown with, and
// where it ends on an 80-column line. A new column, or a new unit of one, is a line in
// card_column_specs (its figure named in CardFigure); the screen and the paper show the
// columns of one of card_column_views, each of which fits 80 columns: a column more in a
// view is a name more in its list; the text table shows the first. CSV and JSON carry
// every column but the chance of a hit's, the last three, which they write after the
// row's flags where a target is given.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card/card_row.h"
#include "card/card_units.h"

namespace quorvan {

// The figures a card row holds, each shown by one column.
enum class CardFigure {
    range,
    velocity,
    energy,
    path,
    moa,
    mil,
    time,
    drift,
    wind_moa,
    wind_mil,
    mach,
    spin_drift,
    coriolis_h,
    coriolis_v,
    jump,
    hit_pct,   // the figures of the chance of a hit, which rows hold only where the card
    spread_v,  // works it out for a target
    spread_h,
};

// How a column reads its figure off a row: none for a figure the row does not have.
using FigureOfRow = std::optional<float> (*)(const CardRow& row);

template <float CardRow::*field>
constexpr std::optional<float> row_field(const CardRow& row) {
    return row.*field;
}

constexpr std::optional<float> row_energy(const CardRow& row) { return row.energy; }

template <std::optional<float> CardRow::*field>
constexpr std::optional<float> row_optional(const CardRow& row) {
    return row.*field;
}

// How one column reads in one system of units.
struct ColumnUnit {
    std::string_view key;  // in the CSV header and as the JSON key: "velocity_fps"
    int decimals;          // shown rounded to these places (the range: as it is)
};

// One column as written down. Its width is its figure's room and the blank before it;
// its unit is its quantity's in each system, or the one given for a quantity of none.
struct CardColumnSpec {
    CardFigure figure;
    FigureOfRow value;         // the row's figure, in the program's units
    std::string_view heading;  // "Velocity"
    int width;                 // columns from the end of the one before to its own end
    Quantity quantity;         // how it converts between the systems
    std::string_view unit;     // for a quantity of none: "MOA"
    ColumnUnit imperial;       // yards, ft/s, ft-lb, inches
    ColumnUnit metric;         // metres, m/s, joules, centimetres
};

// In the order of CSV's columns and of CardFigure.
inline constexpr CardColumnSpec card_column_specs[] = {
    {CardFigure::range, row_field<&CardRow::range>, "Range", 6, Quantity::range, "", {"range_yd", 0}, {"range_m", 0}},
    {CardFigure::velocity,
     row_field<&CardRow::velocity>,
     "Velocity",
     9,
     Quantity::velocity,
     "",
     {"velocity_fps", 0},
     {"velocity_mps", 0}},
    {CardFigure::energy, row_energy, "Energy", 7, Quantity::energy, "", {"energy_ftlb", 0}, {"energy_j", 0}},
    {CardFigure::path, row_field<&CardRow::path>, "Path", 8, Quantity::length, "", {"path_in", 1}, {"path_cm", 1}},
    {CardFigure::moa, row_field<&CardRow::moa>, "Elev", 6, Quantity::none, "MOA", {"moa", 1}, {"moa", 1}},
    {CardFigure::mil, row_field<&CardRow::mil>, "Elev", 6, Quantity::none, "MIL", {"mil", 2}, {"mil", 2}},
    {CardFigure::time, row_field<&CardRow::time>, "Time", 6, Quantity::none, "s", {"time_s", 3}, {"time_s", 3}},
    {CardFigure::drift, row_field<&CardRow::drift>, "Drift", 6, Quantity::length, "", {"drift_in", 1}, {"drift_cm", 1}},
    {CardFigure::wind_moa,
     row_field<&CardRow::wind_moa>,
     "Wind",
     6,
     Quantity::none,
     "MOA",
     {"wind_moa", 1},
     {"wind_moa", 1}},
    {CardFigure::wind_mil,
     row_field<&CardRow::wind_mil>,
     "Wind",
     6,
     Quantity::none,
     "MIL",
     {"wind_mil", 2},
     {"wind_mil", 2}},
    {CardFigure::mach, row_field<&CardRow::mach>, "Mach", 5, Quantity::none, "", {"mach", 2}, {"mach", 2}},
    {CardFigure::spin_drift,
     row_field<&CardRow::spin_drift>,
     "Spin",
     6,
     Quantity::length,
     "",
     {"spin_drift_in", 1},
     {"spin_drift_cm", 1}},
    {CardFigure::coriolis_h,
     row_field<&CardRow::coriolis_h>,
     "CorH",
     6,
     Quantity::length,
     "",
     {"coriolis_h_in", 1},
     {"coriolis_h_cm", 1}},
    {CardFigure::coriolis_v,
     row_field<&CardRow::coriolis_v>,
     "CorV",
     6,
     Quantity::length,
     "",
     {"coriolis_v_in", 1},
     {"coriolis_v_cm", 1}},
    {CardFigure::jump, row_field<&CardRow::jump>, "Jump", 6, Quantity::none, "MOA", {"jump_moa", 2}, {"jump_moa", 2}},
    {CardFigure::hit_pct,
     row_optional<&CardRow::hit_pct>,
     "Hit",
     6,
     Quantity::none,
     "%",
     {"hit_pct", 1},
     {"hit_pct", 1}},
    {CardFigure::spread_v,
     row_optional<&CardRow::spread_v>,
     "Vert",
     6,
     Quantity::length,
     "",
     {"spread_v_in", 1},
     {"spread_v_cm", 1}},
    {CardFigure::spread_h,
     row_optional<&CardRow::spread_h>,
     "Horz",
     6,
     Quantity::length,
     "",
     {"spread_h_in", 1},
     {"spread_h_cm", 1}},
};
// The columns CSV and JSON carry in every row: all but the chance of a hit's.
inline constexpr std::size_t card_column_count = static_cast<std::size_t>(CardFigure::hit_pct);

// A column as one system of units shows it.
struct CardColumn {
    CardFigure figure;
    FigureOfRow value;         // the row's figure, in the program's units
    std::string_view key;      // "velocity_fps"
    std::string_view heading;  // "Velocity"
    std::string_view unit;     // "ft/s"
    int right_edge;            // 1-based column where the figure ends
    int decimals;              // places shown
    Quantity quantity;         // how the row's figure (in the program's units) converts
    Units units;               // the system it is shown in
    bool clicks = false;       // the come-up counted in the scope's clicks, in words ("U 12")
};

using CardColumns = std::array<CardColumn, card_column_count>;

constexpr bool specs_in_order() {
    for (std::size_t i = 0; i < std::size(card_column_specs); ++i) {
        if (static_cast<std::size_t>(card_column_specs[i].figure) != i) return false;
    }
    return true;
}
static_assert(specs_in_order(), "one column for each figure, in its order");

// The column of `spec` in `units`, ending at `edge`.
constexpr CardColumn column_in(const CardColumnSpec& spec, Units units, int edge) {
    const ColumnUnit& unit = units == Units::metric ? spec.metric : spec.imperial;
    const std::string_view name = spec.quantity == Quantity::none ? spec.unit : unit_name(spec.quantity, units);
    return {spec.figure, spec.value, unit.key, spec.heading, name, edge, unit.decimals, spec.quantity, units};
}

constexpr CardColumns columns_of(Units units) {
    CardColumns columns{};
    int edge = 0;
    for (std::size_t i = 0; i < card_column_count; ++i) {
        edge += card_column_specs[i].width;
        columns[i] = column_in(card_column_specs[i], units, edge);
    }
    return columns;
}

// The columns in the order of the CSV header, in each system.
inline constexpr CardColumns card_columns = columns_of(Units::imperial);
inline constexpr CardColumns metric_card_columns = columns_of(Units::metric);

constexpr const CardColumns& card_columns_in(Units units) {
    return units == Units::metric ? metric_card_columns : card_columns;
}

// The mark of a closed-form row past its measured reach, right after its Mach figure,
// and the CSV and JSON flag of such a row.
inline constexpr std::string_view past_reach_mark = "*";
inline constexpr std::string_view past_reach_flag = "past_reach";

// "zero", "target" or "both" after the figures, two blanks on.
inline constexpr int card_mark_gap = 3;   // from the last figure's end to the mark's start
inline constexpr int card_mark_room = 6;  // "target" ends in column 79 at the latest
inline constexpr int last_table_column = 79;

// A set of the table's columns the card shows, chosen by a key: its name, and its
// figures in the order shown, the range first.
struct CardColumnView {
    std::string_view name;                 // as the card names it on row 25: "the come-ups"
    std::span<const CardFigure> figures;   // the range first
    std::span<const CardFigure> clicks{};  // come-ups shown again after them, in clicks
};

// A come-up in clicks, under "Elev" or "Wind" and "clicks": "U 12", "L 3".
inline constexpr int click_column_width = 8;
inline constexpr std::string_view click_unit = "clicks";

namespace column_views {
using enum CardFigure;
inline constexpr CardFigure every_figure[] = {range, velocity, energy,   path,     moa, mil,
                                              time,  drift,    wind_moa, wind_mil, mach};
inline constexpr CardFigure come_ups[] = {range, path, moa, mil, drift, wind_moa, wind_mil};
// The wind's come-ups hold the drift, the spin drift and the rotation's; the path the
// rotation's lift and the jump.
inline constexpr CardFigure wind_parts[] = {range,      time, drift,    spin_drift, coriolis_h,
                                            coriolis_v, jump, wind_moa, wind_mil};
inline constexpr CardFigure figures[] = {range, velocity, mach, energy, time, path};
// The chance of a hit beside the come-ups it is held with.
inline constexpr CardFigure hit_chance[] = {range, path, moa, mil, wind_moa, wind_mil, hit_pct, spread_v, spread_h};
// The elevation's and the wind's come-ups in the scope's clicks.
inline constexpr CardFigure clicks[] = {moa, wind_moa};
}  // namespace column_views

// The views in the order the key goes through them; the first is the one a card opens
// with, the closed form's columns in the order of CSV's.
inline constexpr CardColumnView card_column_views[] = {
    {"come-ups and figures", column_views::every_figure},
    {"the come-ups", column_views::come_ups},
    {"the wind and its parts", column_views::wind_parts},
    {"the figures", column_views::figures},
    {"the chance of a hit", column_views::hit_chance},
    {"the come-ups in clicks", column_views::come_ups, column_views::clicks},
};
inline constexpr std::size_t card_column_view_count = std::size(card_column_views);

// Whether a view shows the chance of a hit, which the card works out only for it.
constexpr bool shows_hit_chance(const CardColumnView& view) {
    for (const CardFigure figure : view.figures) {
        if (figure == CardFigure::hit_pct || figure == CardFigure::spread_v || figure == CardFigure::spread_h) {
            return true;
        }
    }
    return false;
}

// Where a view's last column ends.
constexpr int view_edge(const CardColumnView& view) {
    int edge = 0;
    for (const CardFigure figure : view.figures) edge += card_column_specs[static_cast<std::size_t>(figure)].width;
    return edge + static_cast<int>(view.clicks.size()) * click_column_width;
}

// The text table's columns are the view the card opens with; its rows' marks stand after them.
inline constexpr const CardColumnView& text_table_view = card_column_views[0];

// The columns a view shows on a line of the card, in `units`, each ending its width after
// the one before.
std::vector<CardColumn> view_columns(const CardColumnView& view, Units units);

// Whether a view's columns and a row's mark after them end before column 80, the range
// first.
constexpr bool view_fits(const CardColumnView& view) {
    return !view.figures.empty() && view.figures.front() == CardFigure::range &&
           view_edge(view) + card_mark_gap + card_mark_room - 1 <= last_table_column;
}

constexpr bool every_view_fits() {
    for (const CardColumnView& view : card_column_views) {
        if (!view_fits(view)) return false;
    }
    return true;
}
static_assert(every_view_fits(), "each view of the card's columns fits 80 columns, the range first");

// A line of texts, each ending at its right edge (1-based), blanks between them.
std::string right_aligned(const std::vector<std::pair<int, std::string>>& items);

// A line made as right_aligned makes it, a text at a time, in place: the text table makes
// one for every row.
struct AlignedLine {
    static constexpr std::size_t room = 1024;  // more than a row of the widest figures and its mark
    std::array<char, room> chars{};
    std::size_t size = 0;

    // `text` ending at `edge` (1-based), or one blank after the text before it where it is
    // wider than its place.
    void put(int edge, std::string_view text);
    // `text` from column `column` on, blanks before it (the row's mark).
    void put_from(int column, std::string_view text);
    std::string_view text() const { return {chars.data(), size}; }
};

// Where a text ending at `edge` begins (1-based) when the line so far is `used` columns
// long: a text too wide for its place keeps one blank after the one before it.
int aligned_start(int edge, std::size_t length, int used);

}  // namespace quorvan
