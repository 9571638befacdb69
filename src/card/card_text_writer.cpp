// `quorvan card --format text`: an aligned table under the load.
#include <utility>

#include "card/card_writers.h"

namespace quorvan {

namespace {

constexpr std::string_view no_figure = "-";  // an unknown energy

std::string load_line(const CardPlan& plan) {
    const LoadData& load = plan.load;
    std::string line = "Muzzle velocity " + free_text(load.muzzle_velocity) + " ft/s, coefficient " +
                       free_text(load.ballistic_coefficient);
    if (load.bullet_diameter != 0) {
        line += " (" + free_text(load.bullet_diameter) + " inch, type " + free_text(load.bullet_type_choice) + ")";
    }
    line += ", sight " + free_text(load.sight_height) + " in, zero " + free_text(load.zero_range) + " yd, ";
    line += load.bullet_weight != 0 ? "bullet " + free_text(load.bullet_weight) + " gr" : "no bullet weight";
    return line + ", wind " + free_text(plan.wind) + " mph";
}

}  // namespace

void write_card_text(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    out << "Range card\n" << load_line(plan) << "\n\n";
    std::vector<std::pair<int, std::string>> headings;
    std::vector<std::pair<int, std::string>> units;
    for (const CardColumn& column : card_columns) {
        headings.emplace_back(column.right_edge, std::string(column.heading));
        units.emplace_back(column.right_edge, std::string(column.unit));
    }
    out << right_aligned(headings) << "\n" << right_aligned(units) << "\n";
    for (const CardRow& row : rows) {
        std::vector<std::pair<int, std::string>> items;
        for (const CardColumn& column : card_columns) {
            std::string figure = figure_text(row, column);
            items.emplace_back(column.right_edge, figure.empty() ? std::string(no_figure) : std::move(figure));
        }
        std::string line = right_aligned(items);
        if (row.range == plan.load.zero_range) {
            line.resize(static_cast<std::size_t>(card_mark_column - 1), ' ');
            line += "zero";
        }
        out << line << "\n";
    }
}

}  // namespace quorvan
