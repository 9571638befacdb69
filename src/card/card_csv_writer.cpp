// `quorvan card --format csv`, and the exact figures CSV and JSON share.
#include "card/card_writers.h"

#include "console/number_format.h"

namespace quorvan {

std::string machine_figure(const CardRow& row, const CardColumn& column) {
    if (column.figure == CardFigure::range) return float_text(row.range);
    return figure_text(row, column);
}

void write_card_csv(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const CardColumns& columns = card_columns_in(plan.units);
    const char* separator = "";
    for (const CardColumn& column : columns) {
        out << separator << column.key;
        separator = ",";
    }
    out << ",flag\n";
    // Each row made as one text and put out once: a stream costs far more per piece.
    std::string line;
    for (const CardRow& row : rows) {
        line.clear();
        separator = "";
        for (const CardColumn& column : columns) {
            (line += separator) += machine_figure(row, column);
            separator = ",";
        }
        ((line += ",") += row.past_reach ? past_reach_flag : "") += "\n";
        out << line;
    }
}

}  // namespace quorvan
