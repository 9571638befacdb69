// The writers of `quorvan card`: the plan's table as an aligned text table, as CSV and
// as JSON, each column as card_columns describes it, and its chart as SVG.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "card/card_plan.h"

namespace quorvan {

// "Range card", the load on one line, the headings and units, a line for each row.
void write_card_text(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// The header of column keys, then a line for each row; an unknown energy is empty.
void write_card_csv(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// {"load": {...}, "rows": [{key: figure, ...}, ...]}; an unknown energy is null.
void write_card_json(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// A chart of the path and the drift against range, standalone SVG: the line of sight,
// the zero and target ranges and the model's reach marked, black on white.
void write_card_svg(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// The load on one line, in the card's units: "Muzzle velocity 2600 ft/s, coefficient ...".
std::string card_load_line(const CardPlan& plan);

// The model, its air and the wind's direction: "closed form, standard air (59 F, ...)".
std::string card_model_line(const CardPlan& plan);

// A row's figure as CSV and JSON give it: the range exactly, the others as shown;
// an unknown energy is empty.
std::string machine_figure(const CardRow& row, const CardColumn& column);

}  // namespace quorvan
