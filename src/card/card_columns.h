// The columns of a range card's table, described once for the screen, the paper, the
// text table, CSV and JSON: which figure of a row each shows, its heading and unit, its
// key in CSV and JSON, the decimals it is shown with, and where it ends on an 80-column
// line. A new column, or a new unit of one, is a line in card_column_specs.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card/card_units.h"

namespace quorvan {

// The figures a card row holds, each shown by one column.
enum class CardFigure { range, velocity, energy, path, moa, mil, time, drift, wind_moa, wind_mil, mach };

// How one column reads in one system of units.
struct ColumnUnit {
    std::string_view key;  // in the CSV header and as the JSON key: "velocity_fps"
    int decimals;          // shown rounded to these places (the range: as it is)
};

// One column as written down. Its width is its figure's room and the blank before it;
// its unit is its quantity's in each system, or the one given for a quantity of none.
struct CardColumnSpec {
    CardFigure figure;
    std::string_view heading;  // "Velocity"
    int width;                 // columns from the end of the one before to its own end
    Quantity quantity;         // how it converts between the systems
    std::string_view unit;     // for a quantity of none: "MOA"
    ColumnUnit imperial;       // yards, ft/s, ft-lb, inches
    ColumnUnit metric;         // metres, m/s, joules, centimetres
};

inline constexpr CardColumnSpec card_column_specs[] = {
    {CardFigure::range, "Range", 6, Quantity::range, "", {"range_yd", 0}, {"range_m", 0}},
    {CardFigure::velocity, "Velocity", 9, Quantity::velocity, "", {"velocity_fps", 0}, {"velocity_mps", 0}},
    {CardFigure::energy, "Energy", 7, Quantity::energy, "", {"energy_ftlb", 0}, {"energy_j", 0}},
    {CardFigure::path, "Path", 8, Quantity::length, "", {"path_in", 1}, {"path_cm", 1}},
    {CardFigure::moa, "Elev", 6, Quantity::none, "MOA", {"moa", 1}, {"moa", 1}},
    {CardFigure::mil, "Elev", 6, Quantity::none, "MIL", {"mil", 2}, {"mil", 2}},
    {CardFigure::time, "Time", 6, Quantity::none, "s", {"time_s", 3}, {"time_s", 3}},
    {CardFigure::drift, "Drift", 6, Quantity::length, "", {"drift_in", 1}, {"drift_cm", 1}},
    {CardFigure::wind_moa, "Wind", 6, Quantity::none, "MOA", {"wind_moa", 1}, {"wind_moa", 1}},
    {CardFigure::wind_mil, "Wind", 6, Quantity::none, "MIL", {"wind_mil", 2}, {"wind_mil", 2}},
    {CardFigure::mach, "Mach", 5, Quantity::none, "", {"mach", 2}, {"mach", 2}},
};
inline constexpr std::size_t card_column_count = std::size(card_column_specs);

// A column as one system of units shows it.
struct CardColumn {
    CardFigure figure;
    std::string_view key;      // "velocity_fps"
    std::string_view heading;  // "Velocity"
    std::string_view unit;     // "ft/s"
    int right_edge;            // 1-based column where the figure ends
    int decimals;              // places shown
    Quantity quantity;         // how the row's figure (in the program's units) converts
    Units units;               // the system it is shown in
};

using CardColumns = std::array<CardColumn, card_column_count>;

constexpr CardColumns columns_of(Units units) {
    CardColumns columns{};
    int edge = 0;
    for (std::size_t i = 0; i < card_column_count; ++i) {
        const CardColumnSpec& spec = card_column_specs[i];
        const ColumnUnit& unit = units == Units::metric ? spec.metric : spec.imperial;
        edge += spec.width;
        const std::string_view name = spec.quantity == Quantity::none ? spec.unit : unit_name(spec.quantity, units);
        columns[i] = {spec.figure, unit.key, spec.heading, name, edge, unit.decimals, spec.quantity, units};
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
inline constexpr int card_mark_column = card_columns.back().right_edge + 3;
inline constexpr int card_mark_room = 6;  // "target" ends in column 79 at the latest
static_assert(card_mark_column + card_mark_room - 1 <= 79, "the marks of a row end before column 80");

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
