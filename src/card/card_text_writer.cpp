// `quorvan card --format text`: an aligned table under the load.
#include "card/card_writers.h"

#include "card/card_solve_plan.h"

namespace quorvan {

namespace {

// Builds the plain-text range card from a solved CardPlan and its rows. write_card_text drives the
// work: it prints the title and the heading lines, then the aligned table, then the table of
// first-hit chances. The line builders return text without a newline, which the writer adds, and a
// heading with nothing to say prints nothing, not even a blank line. Rows are walked twice, first
// to measure the columns and then to print them, so they must be complete before the writer is
// called.
constexpr std::string_view no_figure = "-";            // an unknown energy
constexpr std::string_view past_limit_mark = "below";  // a row past a hunter's limit
// Fixed, unlike the main table's edges, which widen to fit. Each value is where a column's text
// ends, so a figure has the distance from the edge before it: 8 characters between 7 and 15, 10
// for each spread.
constexpr int hit_edges[] = {7, 15, 25, 35};           // the right edges of the hit table's columns

// A figure of the load in the card's units with its unit, rounded to what it means
// there: "2600 ft/s", "792.5 m/s".
std::string load_figure(float imperial, Quantity quantity, Units units) {
    // Number and unit name are picked by the same quantity and units, so the two can't disagree.
    return units_text(imperial, quantity, units) + " " + std::string(unit_name(quantity, units));
}

}  // namespace

std::string card_load_line(const CardPlan& plan) {
    const LoadData& load = plan.load;
    const Units units = plan.units;
    std::string line = "Muzzle velocity " + load_figure(load.muzzle_velocity, Quantity::velocity, units);
    if (plan.model.kind.curve()) {
        // The curve has no coefficient: it flies the bullet's own diameter and weight.
        line += ", own drag curve, " + free_text(plan.model.forces.diameter) + " inch";
    } else {
        line += ", coefficient " + free_text(model_coefficient(load, plan.model));
    }
    // A diameter of 0 stands for one not given, and the bracket, bullet type included, is then
    // left out.
    if (load.bullet_diameter != 0) {
        line += " (" + free_text(load.bullet_diameter) + " inch, type " + free_text(load.bullet_type_choice) + ")";
    }
    line += ", sight " + load_figure(load.sight_height, Quantity::sight, units) + ", zero " +
            load_figure(load.zero_range, Quantity::range, units) + ", ";
    // A weight of 0 is said in words, so the card never shows a bullet weighing nothing.
    line += load.bullet_weight != 0 ? "bullet " + load_figure(load.bullet_weight, Quantity::weight, units)
                                    : "no bullet weight";
    // The wind is printed as it stands, without the conversion the load's figures get: plan.wind
    // is already in the card's units.
    return line + ", wind " + free_text(plan.wind) + " " + std::string(unit_name(Quantity::wind, units));
}

// Gives at most three lines: one of the two point-blank lines, and one that holds both limits. A
// plan with no vital zone, point-blank range or limits gives an empty list.
std::vector<std::string> card_hunting_lines(const CardPlan& plan) {
    const Units units = plan.units;
    const std::string range_unit = " " + std::string(unit_name(Quantity::range, units));
    const auto at = [&](double yards) {
        // Converts before rounding, so the one decimal belongs to the unit shown: 300 yards reads
        // 274.3 on a metric card.
        return rounded(in_units(static_cast<float>(yards), Quantity::range, units), 1) + range_unit;
    };
    std::vector<std::string> lines;
    if (plan.vital && !plan.point_blank) {
        lines.push_back("No point-blank range in a " + load_figure(*plan.vital, Quantity::vital, units) +
                        " zone: no zero within reach");
    }
    if (const std::optional<PointBlank>& blank = plan.point_blank) {
        lines.push_back("Point-blank range " + at(blank->range) + " in a " +
                        load_figure(static_cast<float>(blank->vital), Quantity::vital, units) + " zone: zero " +
                        at(blank->zero) + ", near zero " + at(blank->near_zero) + ", far zero " + at(blank->far_zero));
    }
    std::string limits;
    const auto limit = [&](std::string_view what, const std::optional<float>& value, Quantity quantity,
                           const std::optional<double>& range) {
        // A limit nobody set is skipped. One that is set but has no range was not reached by the
        // rows, and reads "beyond the table".
        if (!value) return;
        limits += (limits.empty() ? "" : "; ") + std::string(what) + " " + load_figure(*value, quantity, units) +
                  (range ? " to " + at(*range) : " beyond the table");
    };
    limit("Energy", plan.limits.energy, Quantity::energy, plan.limit_ranges.energy);
    limit("Velocity", plan.limits.velocity, Quantity::velocity, plan.limit_ranges.velocity);
    // The mark is explained only when a limit is set, since without one no row can carry it.
    if (!limits.empty()) lines.push_back(limits + " (rows past it marked " + std::string(past_limit_mark) + ")");
    return lines;
}

// Names the limit a row is past, with an empty word for a row within both. The text table only
// asks whether the word is empty.
std::string_view past_limit_word(const CardRow& row, const CardPlan& plan) {
    const PastLimits past = past_limits(row, plan.limits);
    if (past.energy && past.velocity) return "both";
    if (past.energy) return "energy";
    return past.velocity ? "velocity" : "";
}

// Reads *plan.click unchecked, so the caller must have a click value. A row without clicks leaves
// `out` as it was.
void append_clicks(std::string& out, const CardRow& row, const CardPlan& plan, bool elevation) {
    const std::optional<long> clicks = elevation ? elevation_clicks(row, *plan.click) : wind_clicks(row, *plan.click);
    if (clicks) out += std::to_string(*clicks);
}

std::string card_model_line(const CardPlan& plan) {
    std::string line = model_name(plan.model) + ", " + air_name(plan.model.air, plan.units);
    // A wind at the full-value angle goes unsaid, so a line with no angle means exactly that.
    if (plan.model.wind_angle != full_value_wind_angle) {
        line += ", wind from " + free_text(plan.model.wind_angle) + " degrees";
    }
    return line;
}

void write_card_text(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    // Every column as wide as its widest figure needs: a long table widens, never runs together.
    // With a click value asked for, the come-ups in clicks follow, in words.
    const CardColumnView view{
        text_table_view.name, text_table_view.figures,
        plan.click_asked ? std::span<const CardFigure>(column_views::clicks) : std::span<const CardFigure>()};
    const std::vector<CardColumn> written = view_columns(view, plan.units);
    ColumnWidths widths(written);
    for (const CardRow& row : rows) {
        widths.add(row);
        for (std::size_t i = 0; i < written.size(); ++i) {
            // The click text is measured with the same click_text that prints it below, so the
            // column fits what is written. It reads *plan.click, so a plan with click_asked set
            // must hold a click value.
            if (written[i].clicks) widths.add_text(i, click_text(row, written[i], *plan.click).size());
        }
    }
    const std::vector<CardColumn> columns = widths.widened();
    // Taken from the widened columns, so the mark stays clear of the last figure however wide the
    // table grows.
    const int mark_column = columns.back().right_edge + card_mark_gap;
    out << "Range card\n" << card_load_line(plan) << "\n" << card_model_line(plan) << "\n";
    if (const std::string stability = stability_heading(plan.model.forces, plan.load, plan.model.air, plan.units);
        !stability.empty()) {
        out << stability << "\n";
    }
    for (const std::string& heading : solve_heading(plan)) out << heading << "\n";
    for (const std::string& heading : card_hunting_lines(plan)) out << heading << "\n";
    out << "\n";
    std::vector<std::pair<int, std::string>> headings;
    std::vector<std::pair<int, std::string>> units;
    for (const CardColumn& column : columns) {
        headings.emplace_back(column.right_edge, std::string(column.heading));
        units.emplace_back(column.right_edge, std::string(column.unit));
    }
    std::string unit_line = right_aligned(units);
    // If every unit were blank, the search would give npos, and adding 1 wraps to 0, which clears
    // the whole line.
    unit_line.erase(unit_line.find_last_not_of(' ') + 1);  // the Mach number has no unit
    out << right_aligned(headings) << "\n" << unit_line << "\n";
    // Converted because the rows' ranges are in the card's units. The comparison below is exact,
    // so a zero of 250 in a table stepping by 100 marks no row.
    const float zero = in_units(plan.load.zero_range, Quantity::range, plan.units);
    bool marked = false;
    ChunkedLines table(out);
    AlignedLine line;
    for (const CardRow& row : rows) {
        // One line buffer serves all the rows, so each row starts it again from nothing.
        line.size = 0;
        for (const CardColumn& column : columns) {
            const ShownFigure figure = shown_figure(row, column);
            if (column.figure == CardFigure::mach && row.past_reach) {
                // The mark stands in the blank after the figure.
                line.put(column.right_edge, figure.text());
                line.put_from(static_cast<int>(line.size) + 1, past_reach_mark);
                marked = true;
                continue;
            }
            if (column.clicks) {
                line.put(column.right_edge, click_text(row, column, *plan.click));
                continue;
            }
            line.put(column.right_edge, figure.size == 0 ? no_figure : figure.text());
        }
        // The zero wins over the limit mark: a row that is both says only "zero".
        if (row.range == zero) {
            line.put_from(mark_column, "zero");
        } else if (!past_limit_word(row, plan).empty()) {
            line.put_from(mark_column, past_limit_mark);
        }
        (table.text += line.text()) += '\n';
        table.line_done();
    }
    // The rows still held must go out before the note and the hit table, which write straight to
    // `out`.
    table.put_out();
    if (marked) out << "\n" << past_reach_note << "; --model g1 or g7 goes further\n";
    write_hit_text(out, plan);
}

void write_hit_text(std::ostream& out, const CardPlan& plan) {
    if (plan.solve.hits.empty()) return;
    const Units units = plan.units;
    const std::string length(unit_name(Quantity::length, units));
    out << "\nChance of a first hit\n"
        << right_aligned(
               {{hit_edges[0], "Range"}, {hit_edges[1], "Hit"}, {hit_edges[2], "Vert"}, {hit_edges[3], "Horz"}})
        << "\n"
        << right_aligned({{hit_edges[0], std::string(unit_name(Quantity::range, units))},
                          {hit_edges[1], "%"},
                          {hit_edges[2], length + " SD"},
                          {hit_edges[3], length + " SD"}})
        << "\n";
    for (const HitRow& row : plan.solve.hits) {
        // A row that could not be figured is left out whole, not shown with dashes.
        if (!row.figured) continue;
        out << right_aligned(
                   {{hit_edges[0], rounded(in_units(static_cast<float>(row.range), Quantity::range, units), 0)},
                    {hit_edges[1], rounded(static_cast<float>(row.hit_pct), 1)},
                    {hit_edges[2], rounded(in_units(static_cast<float>(row.spread_v), Quantity::length, units), 2)},
                    {hit_edges[3], rounded(in_units(static_cast<float>(row.spread_h), Quantity::length, units), 2)}})
            << "\n";
    }
}

}  // namespace quorvan
