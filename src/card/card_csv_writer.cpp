// `quorvan card --format csv`, and the exact figures CSV and JSON share.
#include "card/card_writers.h"

#include "console/number_format.h"

namespace quorvan {

void append_machine_figure(std::string& out, const CardRow& row, const CardColumn& column) {
    if (column.figure == CardFigure::range) {
        out += float_text(row.range);
    } else {
        // A row without an energy (bullet weight 0) gives empty text here, which leaves the field
        // empty but keeps its comma.
        out += shown_figure(row, column).text();
    }
}

// Header and rows have the same twelve fields, eleven columns and the flag, which is empty for a
// row within reach.
void write_card_csv(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const CardColumns& columns = card_columns_in(plan.units);
    const char* separator = "";
    for (const CardColumn& column : columns) {
        out << separator << column.key;
        separator = ",";
    }
    out << ",flag\n";
    ChunkedLines table(out);
    for (const CardRow& row : rows) {
        // Set back for each row, or every line after the header would begin with a comma.
        separator = "";
        for (const CardColumn& column : columns) {
            table.text += separator;
            append_machine_figure(table.text, row, column);
            separator = ",";
        }
        ((table.text += ",") += row.past_reach ? past_reach_flag : "") += "\n";
        table.line_done();
    }
}

}  // namespace quorvan
