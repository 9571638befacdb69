// Rows and shown figures of the closed form as the tests ask them, outside a card: a row
// at a range of a card in either system of units, and a row's figures in the order of a
// set of columns.
#pragma once

#include <string>
#include <vector>

#include "card/card_figures.h"

namespace quorvan::testing {

// The row at `range` of a closed-form card in `units`: the range and the wind in that
// system (metres and km/h on a metric card), the model asked at the same range in yards
// (the zero and target ranges exactly), the figures in the program's units; the row's
// range is the card's.
inline CardRow card_row_in(const LoadData& load, float range, float wind, Units units) {
    CardRow row = card_row(load, model_range(load, range, units), from_units(wind, Quantity::wind, units));
    row.range = range;
    return row;
}

// The shown figures of a row in the order of `columns`.
inline std::vector<std::string> row_figures(const CardRow& row, const CardColumns& columns = card_columns) {
    std::vector<std::string> figures;
    for (const CardColumn& column : columns) figures.push_back(figure_text(row, column));
    return figures;
}

}  // namespace quorvan::testing
