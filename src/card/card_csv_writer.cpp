// `quorvan card --format csv`, and the exact figures CSV and JSON share.
#include <charconv>

#include "card/card_writers.h"

namespace quorvan {

std::string exact_number(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string machine_figure(const CardRow& row, const CardColumn& column) {
    if (column.figure == CardFigure::range) return exact_number(row.range);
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
    for (const CardRow& row : rows) {
        separator = "";
        for (const CardColumn& column : columns) {
            out << separator << machine_figure(row, column);
            separator = ",";
        }
        out << "," << (row.past_reach ? past_reach_flag : "") << "\n";
    }
}

}  // namespace quorvan
