// `quorvan card --format json`: the load, then the rows as objects keyed as the CSV header.
#include "card/card_writers.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

constexpr std::string_view no_value = "null";

constexpr std::string_view units_word(Units units) { return units == Units::metric ? "metric" : "imperial"; }

// The model as --model names it.
constexpr std::string_view model_word(CardModelKind kind) {
    if (kind == CardModelKind::g1) return "g1";
    return kind == CardModelKind::g7 ? "g7" : "closed";
}

}  // namespace

void write_card_json(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const LoadData& load = plan.load;
    const Units units = plan.units;
    // A figure of the load in the card's units under a key that names the unit.
    const auto item = [&](std::string_view name, float imperial, Quantity quantity) {
        return "\"" + key_in(name, quantity, units) + "\": " + float_text(in_units(imperial, quantity, units));
    };
    out << "{\n  \"load\": {\"units\": \"" << units_word(units) << "\", "
        << item("velocity", load.muzzle_velocity, Quantity::velocity)
        << ", \"coefficient\": " << float_text(load.ballistic_coefficient);
    if (load.bullet_diameter != 0) {
        out << ", \"diameter_in\": " << float_text(load.bullet_diameter)
            << ", \"type\": " << float_text(load.bullet_type_choice);
    }
    out << ", " << item("sight", load.sight_height, Quantity::length) << ", "
        << item("zero", load.zero_range, Quantity::range)
        << ", \"weight_gr\": " << (load.bullet_weight != 0 ? float_text(load.bullet_weight) : no_value) << ", \""
        << key_in("wind", Quantity::wind, units) << "\": " << float_text(plan.wind) << ", \""
        << key_in("to", Quantity::range, units) << "\": " << float_text(plan.to) << ", \""
        << key_in("step", Quantity::range, units) << "\": " << float_text(plan.step) << ", \"model\": \""
        << model_word(plan.model.kind) << "\", \"air\": \"" << air_name(plan.model.air, units)
        << "\", \"wind_angle_deg\": " << float_text(plan.model.wind_angle) << "},\n  \"rows\": [";
    const char* row_separator = "\n";
    // Each row made as one text and put out once: a stream costs far more per piece.
    std::string line;
    for (const CardRow& row : rows) {
        line = row_separator;
        line += "    {";
        const char* separator = "";
        for (const CardColumn& column : card_columns_in(units)) {
            const std::string figure = machine_figure(row, column);
            ((((line += separator) += "\"") += column.key) += "\": ") += figure.empty() ? no_value : figure;
            separator = ", ";
        }
        line += ", \"flag\": ";
        line += row.past_reach ? "\"" + std::string(past_reach_flag) + "\"" : std::string(no_value);
        line += "}";
        out << line;
        row_separator = ",\n";
    }
    out << (rows.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quorvan
