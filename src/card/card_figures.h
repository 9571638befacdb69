// The range card's figures: the model's velocity, time of flight and path at any range
// of the load, with the energy, the sight's come-up and the wind drift that follow from
// them, and the texts they are shown in.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_columns.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr float default_wind_speed = 10;  // mph, a full-value crosswind
inline constexpr int most_card_rows = 1000;      // a card never holds more ranges

// The row at `range` for the load (muzzle velocity, coefficient, sight, zero range, and
// the bullet weight for the energy: 0 for an unknown weight) in a wind of `wind_mph`.
CardRow card_row(const LoadData& load, float range, float wind_mph);

// Fills the figures that follow from a row's velocity, path and drift at its range (the
// energy, the come-ups for the path and for the drift), and marks a row whose figures
// are not all finite.
void complete_card_row(const LoadData& load, CardRow& row);

// A range of a card in `units` as the model takes it, in yards: the load's zero and
// target ranges as the load has them.
float model_range(const LoadData& load, float range, Units units);

// Why the model does not reach a row, as a clause for the user ("the time of flight has
// its pole at 1638.0 yards"); empty for a row within reach.
std::string reach_reason(const LoadData& load, const CardRow& row, Units units = Units::imperial);

// The ranges of a table: `step`, 2 x `step`, ... up to `last` (each the float nearest
// the multiple), with every one of `extra` put in order among them, once.
std::vector<float> card_ranges(float step, float last, const std::vector<float>& extra);

// The float nearest n x `step`.
float nth_multiple(int n, float step);

// How many multiples of `step` there are from `step` to `last`, without making them.
double multiples_up_to(float step, float last);

// ---------------------------------------------------------------- shown forms

// A figure rounded to `decimals` places, half away from zero, as the program's pictures
// round; no padding ("2134", "-3.8", "0.22").
std::string rounded(float value, int decimals);

// A number in the program's free format without its sign position and trailing space
// (".365", "175.5", "1E+30").
std::string free_text(float value);

// A row's figure as a column shows it, in the column's units: the range in free format,
// the others rounded to the column's decimals; an unknown energy is empty. Only for a
// row within reach.
std::string figure_text(const CardRow& row, const CardColumn& column);

// A shown figure in a buffer of its own: the writers of long tables make thousands of
// them, and a string for each cost more than everything else they do.
struct ShownFigure {
    static constexpr std::size_t room = 48;  // a float's 39 digits, its sign, a point and decimals
    std::array<char, room> chars{};
    std::size_t size = 0;
    std::string_view text() const { return {chars.data(), size}; }
};

// What figure_text gives, made without the heap.
ShownFigure shown_figure(const CardRow& row, const CardColumn& column);

// The widest figure of each column over the rows a table shows, for the table's columns
// to be laid out so that every figure ends under its heading with a blank before it.
// Rows are added one at a time, each within the model's reach or not (one that is not
// has no figures to hold).
class ColumnWidths {
public:
    explicit ColumnWidths(std::vector<CardColumn> columns);

    void add(const CardRow& row);
    // A text of `length` shown in the column at `column` (the clicks' words, which the
    // row's figures alone do not give).
    void add_text(std::size_t column, std::size_t length);

    // The columns, each as wide as written or as its widest figure and a blank before
    // it, whichever is wider; the row's mark after a figure past the closed form's reach
    // keeps a blank of its own.
    std::vector<CardColumn> widened() const;

    // The same, ending with room for a row's mark (card_mark_gap, card_mark_room) by
    // `last_column`: where the widened columns do not fit, each is narrowed to its
    // heading's or its widest figure's room, then the last columns are left out.
    std::vector<CardColumn> within(int last_column) const;

private:
    // The columns as wide as `widths` say, and the edges that follow from them.
    std::vector<CardColumn> laid_out(const std::vector<int>& widths) const;

    std::vector<CardColumn> columns_;
    std::vector<int> written_;  // each column's width as the table of columns has it
    std::vector<int> least_;    // what its heading, its unit and its widest figure need
    std::vector<float> low_;    // the smallest and largest figure so far, as shown
    std::vector<float> high_;
    std::size_t marked_;  // the column a row past the closed form's reach is marked after
    bool past_reach_ = false;
};

}  // namespace quorvan
