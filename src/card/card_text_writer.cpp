#include "card/card_solve_plan.h"
// `quorvan card --format text`: an aligned table under the load.
#include "card/card_solve_plan.h"
#include "card/card_writers.h"

#include "card/card_solve_plan.h"
namespace quorvan {
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
namespace {
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
constexpr std::string_view no_figure = "-";  // an unknown energy
#include "card/card_solve_plan.h"
constexpr std::string_view past_limit_mark = "below";  // a row past a hunter's limit
#include "card/card_solve_plan.h"
constexpr int hit_edges[] = {7, 15, 25, 35};  // the right edges of the hit table's columns
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
// A figure of the load in the card's units with its unit: "2600 ft/s", "792.48 m/s".
#include "card/card_solve_plan.h"
std::string load_figure(float imperial, Quantity quantity, Units units) {
#include "card/card_solve_plan.h"
    return free_text(in_units(imperial, quantity, units)) + " " + std::string(unit_name(quantity, units));
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
}  // namespace
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
std::string card_load_line(const CardPlan& plan) {
#include "card/card_solve_plan.h"
    const LoadData& load = plan.load;
#include "card/card_solve_plan.h"
    const Units units = plan.units;
#include "card/card_solve_plan.h"
    std::string line = "Muzzle velocity " + load_figure(load.muzzle_velocity, Quantity::velocity, units);
#include "card/card_solve_plan.h"
    if (plan.model.kind.curve()) {
#include "card/card_solve_plan.h"
        // The curve has no coefficient: it flies the bullet's own diameter and weight.
#include "card/card_solve_plan.h"
        line += ", own drag curve, " + free_text(plan.model.forces.diameter) + " inch";
#include "card/card_solve_plan.h"
    } else {
#include "card/card_solve_plan.h"
        line += ", coefficient " + free_text(load.ballistic_coefficient);
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    if (load.bullet_diameter != 0) {
#include "card/card_solve_plan.h"
        line += " (" + free_text(load.bullet_diameter) + " inch, type " + free_text(load.bullet_type_choice) + ")";
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    line += ", sight " + load_figure(load.sight_height, Quantity::length, units) + ", zero " +
#include "card/card_solve_plan.h"
            load_figure(load.zero_range, Quantity::range, units) + ", ";
#include "card/card_solve_plan.h"
    line += load.bullet_weight != 0 ? "bullet " + free_text(load.bullet_weight) + " gr" : "no bullet weight";
#include "card/card_solve_plan.h"
    return line + ", wind " + free_text(plan.wind) + " " + std::string(unit_name(Quantity::wind, units));
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
std::vector<std::string> card_hunting_lines(const CardPlan& plan) {
#include "card/card_solve_plan.h"
    const Units units = plan.units;
#include "card/card_solve_plan.h"
    const std::string range_unit = " " + std::string(unit_name(Quantity::range, units));
#include "card/card_solve_plan.h"
    const auto at = [&](double yards) {
#include "card/card_solve_plan.h"
        return rounded(in_units(static_cast<float>(yards), Quantity::range, units), 1) + range_unit;
#include "card/card_solve_plan.h"
    };
#include "card/card_solve_plan.h"
    std::vector<std::string> lines;
#include "card/card_solve_plan.h"
    if (plan.vital && !plan.point_blank) {
#include "card/card_solve_plan.h"
        lines.push_back("No point-blank range in a " + free_text(*plan.vital) + " in zone: no zero within reach");
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    if (const std::optional<PointBlank>& blank = plan.point_blank) {
#include "card/card_solve_plan.h"
        lines.push_back("Point-blank range " + at(blank->range) + " in a " +
#include "card/card_solve_plan.h"
                        free_text(static_cast<float>(blank->vital)) + " in zone: zero " + at(blank->zero) +
#include "card/card_solve_plan.h"
                        ", near zero " + at(blank->near_zero));
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    std::string limits;
#include "card/card_solve_plan.h"
    const auto limit = [&](std::string_view what, const std::optional<float>& value, std::string_view unit,
#include "card/card_solve_plan.h"
                           const std::optional<double>& range) {
#include "card/card_solve_plan.h"
        if (!value) return;
#include "card/card_solve_plan.h"
        limits += (limits.empty() ? "" : "; ") + std::string(what) + " " + free_text(*value) + std::string(unit) +
#include "card/card_solve_plan.h"
                  (range ? " to " + at(*range) : " beyond the table");
#include "card/card_solve_plan.h"
    };
#include "card/card_solve_plan.h"
    limit("Energy", plan.limits.energy, " ft-lb", plan.limit_ranges.energy);
#include "card/card_solve_plan.h"
    limit("Velocity", plan.limits.velocity, " ft/s", plan.limit_ranges.velocity);
#include "card/card_solve_plan.h"
    if (!limits.empty()) lines.push_back(limits + " (rows past it marked " + std::string(past_limit_mark) + ")");
#include "card/card_solve_plan.h"
    return lines;
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
std::string_view past_limit_word(const CardRow& row, const CardPlan& plan) {
#include "card/card_solve_plan.h"
    const PastLimits past = past_limits(row, plan.limits);
#include "card/card_solve_plan.h"
    if (past.energy && past.velocity) return "both";
#include "card/card_solve_plan.h"
    if (past.energy) return "energy";
#include "card/card_solve_plan.h"
    return past.velocity ? "velocity" : "";
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
void append_clicks(std::string& out, const CardRow& row, const CardPlan& plan, bool elevation) {
#include "card/card_solve_plan.h"
    const std::optional<long> clicks = elevation ? elevation_clicks(row, *plan.click) : wind_clicks(row, *plan.click);
#include "card/card_solve_plan.h"
    if (clicks) out += std::to_string(*clicks);
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
std::string card_model_line(const CardPlan& plan) {
#include "card/card_solve_plan.h"
    std::string line = model_name(plan.model) + ", " + air_name(plan.model.air, plan.units);
#include "card/card_solve_plan.h"
    if (plan.model.wind_angle != full_value_wind_angle) {
#include "card/card_solve_plan.h"
        line += ", wind from " + free_text(plan.model.wind_angle) + " degrees";
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    return line;
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
void write_card_text(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
#include "card/card_solve_plan.h"
    const std::vector<CardColumn> columns = view_columns(text_table_view, plan.units);
#include "card/card_solve_plan.h"
    out << "Range card\n" << card_load_line(plan) << "\n" << card_model_line(plan) << "\n";
#include "card/card_solve_plan.h"
    if (const std::string stability = stability_heading(plan.model.forces, plan.load, plan.model.air, plan.units);
#include "card/card_solve_plan.h"
        !stability.empty()) {
#include "card/card_solve_plan.h"
        out << stability << "\n";
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    for (const std::string& heading : solve_heading(plan)) out << heading << "\n";
#include "card/card_solve_plan.h"
    for (const std::string& heading : card_hunting_lines(plan)) out << heading << "\n";
#include "card/card_solve_plan.h"
    out << "\n";
#include "card/card_solve_plan.h"
    std::vector<std::pair<int, std::string>> headings;
#include "card/card_solve_plan.h"
    std::vector<std::pair<int, std::string>> units;
#include "card/card_solve_plan.h"
    for (const CardColumn& column : columns) {
#include "card/card_solve_plan.h"
        headings.emplace_back(column.right_edge, std::string(column.heading));
#include "card/card_solve_plan.h"
        units.emplace_back(column.right_edge, std::string(column.unit));
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    std::string unit_line = right_aligned(units);
#include "card/card_solve_plan.h"
    unit_line.erase(unit_line.find_last_not_of(' ') + 1);  // the Mach number has no unit
#include "card/card_solve_plan.h"
    out << right_aligned(headings) << "\n" << unit_line << "\n";
#include "card/card_solve_plan.h"
    const float zero = in_units(plan.load.zero_range, Quantity::range, plan.units);
#include "card/card_solve_plan.h"
    bool marked = false;
#include "card/card_solve_plan.h"
    ChunkedLines table(out);
#include "card/card_solve_plan.h"
    AlignedLine line;
#include "card/card_solve_plan.h"
    for (const CardRow& row : rows) {
#include "card/card_solve_plan.h"
        line.size = 0;
#include "card/card_solve_plan.h"
        for (const CardColumn& column : columns) {
#include "card/card_solve_plan.h"
            const ShownFigure figure = shown_figure(row, column);
#include "card/card_solve_plan.h"
            if (column.figure == CardFigure::mach && row.past_reach) {
#include "card/card_solve_plan.h"
                // The mark stands in the blank after the figure.
#include "card/card_solve_plan.h"
                line.put(column.right_edge, figure.text());
#include "card/card_solve_plan.h"
                line.put_from(static_cast<int>(line.size) + 1, past_reach_mark);
#include "card/card_solve_plan.h"
                marked = true;
#include "card/card_solve_plan.h"
                continue;
#include "card/card_solve_plan.h"
            }
#include "card/card_solve_plan.h"
            line.put(column.right_edge, figure.size == 0 ? no_figure : figure.text());
#include "card/card_solve_plan.h"
        }
#include "card/card_solve_plan.h"
        if (row.range == zero) {
#include "card/card_solve_plan.h"
            line.put_from(card_mark_column, "zero");
#include "card/card_solve_plan.h"
        } else if (!past_limit_word(row, plan).empty()) {
#include "card/card_solve_plan.h"
            line.put_from(card_mark_column, past_limit_mark);
#include "card/card_solve_plan.h"
        }
#include "card/card_solve_plan.h"
        (table.text += line.text()) += '\n';
#include "card/card_solve_plan.h"
        table.line_done();
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
    table.put_out();
#include "card/card_solve_plan.h"
    if (marked) out << "\n" << past_reach_note << "; --model g1 or g7 goes further\n";
#include "card/card_solve_plan.h"
    write_hit_text(out, plan);
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
void write_hit_text(std::ostream& out, const CardPlan& plan) {
#include "card/card_solve_plan.h"
    if (plan.solve.hits.empty()) return;
#include "card/card_solve_plan.h"
    const Units units = plan.units;
#include "card/card_solve_plan.h"
    const std::string length(unit_name(Quantity::length, units));
#include "card/card_solve_plan.h"
    out << "\nChance of a first hit\n"
#include "card/card_solve_plan.h"
        << right_aligned(
#include "card/card_solve_plan.h"
               {{hit_edges[0], "Range"}, {hit_edges[1], "Hit"}, {hit_edges[2], "Vert"}, {hit_edges[3], "Horz"}})
#include "card/card_solve_plan.h"
        << "\n"
#include "card/card_solve_plan.h"
        << right_aligned({{hit_edges[0], std::string(unit_name(Quantity::range, units))},
#include "card/card_solve_plan.h"
                          {hit_edges[1], "%"},
#include "card/card_solve_plan.h"
                          {hit_edges[2], length + " SD"},
#include "card/card_solve_plan.h"
                          {hit_edges[3], length + " SD"}})
#include "card/card_solve_plan.h"
        << "\n";
#include "card/card_solve_plan.h"
    for (const HitRow& row : plan.solve.hits) {
#include "card/card_solve_plan.h"
        if (!row.figured) continue;
#include "card/card_solve_plan.h"
        out << right_aligned(
#include "card/card_solve_plan.h"
                   {{hit_edges[0], rounded(in_units(static_cast<float>(row.range), Quantity::range, units), 0)},
#include "card/card_solve_plan.h"
                    {hit_edges[1], rounded(static_cast<float>(row.hit_pct), 1)},
#include "card/card_solve_plan.h"
                    {hit_edges[2], rounded(in_units(static_cast<float>(row.spread_v), Quantity::length, units), 2)},
#include "card/card_solve_plan.h"
                    {hit_edges[3], rounded(in_units(static_cast<float>(row.spread_h), Quantity::length, units), 2)}})
#include "card/card_solve_plan.h"
            << "\n";
#include "card/card_solve_plan.h"
    }
#include "card/card_solve_plan.h"
}
#include "card/card_solve_plan.h"

#include "card/card_solve_plan.h"
}  // namespace quorvan
