// `quorvan card --format csv`, and the exact figures CSV and JSON share.
#include "card/card_writers.h"

#include "card/card_solve_plan.h"
#include "console/number_format.h"

namespace quorvan {

// The range goes through float_text, while the other figures keep the rounding and units of their
// column through shown_figure. A figure the row lacks, such as the energy of a load with zero
// bullet weight, appends nothing, so its field stays empty.
void append_machine_figure(std::string& out, const CardRow& row, const CardColumn& column) {
    if (column.figure == CardFigure::range) {
        out += float_text(row.range);
    } else {
        out += shown_figure(row, column).text();
    }
}

// The order is a contract with append_hit_figure, whose `which` counts the same way: 0 the
// percentage, 1 the vertical spread, 2 the horizontal.
std::array<std::string, 3> hit_keys(Units units) {
    return {"hit_pct", key_in("spread_v", Quantity::length, units), key_in("spread_h", Quantity::length, units)};
}

void append_hit_figure(std::string& out, const CardPlan& plan, std::size_t index, int which) {
    // A row without hit figures appends nothing; the caller has already put the comma, so the
    // columns still line up.
    if (index >= plan.solve.hits.size() || !plan.solve.hits[index].figured) return;
    const HitRow& row = plan.solve.hits[index];
    constexpr int pct_decimals = 1;
    constexpr int spread_decimals = 2;
    if (which == 0) {
        out += rounded(static_cast<float>(row.hit_pct), pct_decimals);
        return;
    }
    const double spread = which == 1 ? row.spread_v : row.spread_h;
    out += rounded(in_units(static_cast<float>(spread), Quantity::length, plan.units), spread_decimals);
}

void write_card_csv(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const CardColumns& columns = card_columns_in(plan.units);
    // What was solved, as comment lines above the header.
    for (const std::string& heading : solve_heading(plan)) out << "# " << heading << "\n";
    const bool hits = !plan.solve.hits.empty();
    const char* separator = "";
    for (const CardColumn& column : columns) {
        out << separator << column.key;
        separator = ",";
    }
    const bool limits = plan.limits.energy || plan.limits.velocity;
    // The clicks when a click value is asked for, so that the columns of a plain CSV stay
    // as every reader of it knows them.
    const bool clicks = plan.click_asked;
    // The row loop appends its optional fields in this same order and under the same booleans; a
    // change to one must be made to both, or the values shift under the wrong keys.
    out << ",flag" << (clicks ? ",elev_clicks,wind_clicks" : "") << (limits ? ",past_limit" : "");
    if (hits) {
        for (const std::string& key : hit_keys(plan.units)) out << "," << key;
    }
    out << "\n";
    ChunkedLines table(out);
    // The index ties a row to its entry in plan.solve.hits, which run_card_command works out from
    // the ranges of these rows in their order.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const CardRow& row = rows[index];
        separator = "";
        for (const CardColumn& column : columns) {
            table.text += separator;
            append_machine_figure(table.text, row, column);
            separator = ",";
        }
        (table.text += ",") += row.past_reach ? past_reach_flag : "";
        if (clicks) {
            table.text += ",";
            append_clicks(table.text, row, plan, true);
            table.text += ",";
            append_clicks(table.text, row, plan, false);
        }
        if (limits) (table.text += ",") += past_limit_word(row, plan);
        // Without hits the loop never starts; with them each row gets three commas, even where the
        // fields are empty.
        for (int which = 0; hits && which < 3; ++which) {
            table.text += ",";
            append_hit_figure(table.text, plan, index, which);
        }
        table.text += "\n";
        table.line_done();
    }
}

}  // namespace quorvan
