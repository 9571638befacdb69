// `quorvan card --format json`: the load, then the rows as objects keyed as the CSV header.
#include "card/card_writers.h"

namespace quorvan {

namespace {

constexpr std::string_view no_value = "null";

}  // namespace

void write_card_json(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const LoadData& load = plan.load;
    out << "{\n  \"load\": {\"velocity_fps\": " << exact_number(load.muzzle_velocity)
        << ", \"coefficient\": " << exact_number(load.ballistic_coefficient);
    if (load.bullet_diameter != 0) {
        out << ", \"diameter_in\": " << exact_number(load.bullet_diameter)
            << ", \"type\": " << exact_number(load.bullet_type_choice);
    }
    out << ", \"sight_in\": " << exact_number(load.sight_height) << ", \"zero_yd\": " << exact_number(load.zero_range)
        << ", \"weight_gr\": " << (load.bullet_weight != 0 ? exact_number(load.bullet_weight) : no_value)
        << ", \"wind_mph\": " << exact_number(plan.wind) << ", \"to_yd\": " << exact_number(plan.to)
        << ", \"step_yd\": " << exact_number(plan.step) << "},\n  \"rows\": [";
    const char* row_separator = "\n";
    for (const CardRow& row : rows) {
        out << row_separator << "    {";
        const char* separator = "";
        for (const CardColumn& column : card_columns) {
            const std::string figure = machine_figure(row, column);
            out << separator << "\"" << column.key << "\": " << (figure.empty() ? no_value : figure);
            separator = ", ";
        }
        out << "}";
        row_separator = ",\n";
    }
    out << (rows.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quorvan
