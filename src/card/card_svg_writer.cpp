// `quorvan card --format svg`: the path and the wind's drift against range as a chart
// that stands alone (no script, no outside file) and reads in black and white: the path
// a solid line, the drift a dashed one, the marks dotted and named; with a target, the
// chance of a first hit dashed and dotted on a scale of its own on the right.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ballistics/trajectory.h"
#include "card/card_writers.h"

namespace quorvan {

namespace {

// The page and the plot inside it, in SVG user units (pixels at 96 per inch).
constexpr double page_width = 800;
constexpr double page_height = 500;
constexpr double plot_left = 80;
constexpr double plot_right = 770;
constexpr double plot_top = 70;
constexpr double plot_bottom = 430;
constexpr int wanted_ticks = 8;    // about this many divisions on an axis
constexpr double headroom = 0.05;  // of the figures' span, above and below them

// A number as the chart writes it: at most `decimals` places, no trailing zeros.
std::string chart_number(double value, int decimals = 1) {
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    std::string shown(text, end);
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0') shown.pop_back();
        if (shown.back() == '.') shown.pop_back();
    }
    return shown == "-0" ? "0" : shown;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A step of 1, 2 or 5 times a power of ten that divides `span` into about wanted_ticks.
double tick_step(double span) {
    const double raw = span / wanted_ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (raw <= factor * power) return factor * power;
    }
    return 10 * power;
}

// One axis: figures from `low` to `high` onto pixels from `from` to `to`.
struct Axis {
    double low, high;
    double from, to;
    double at(double value) const { return from + (value - low) / (high - low) * (to - from); }
};

// The figures the chart draws, in the card's units.
struct ChartPoint {
    double range, path, drift;
};

std::vector<ChartPoint> chart_points(const CardPlan& plan, const std::vector<CardRow>& rows) {
    const Units units = plan.units;
    // From the muzzle, where the bullet is the sight's height below the line of sight.
    std::vector<ChartPoint> points{{0, -in_units(plan.load.sight_height, Quantity::length, units), 0}};
    for (const CardRow& row : rows) {
        points.push_back(
            {row.range, in_units(row.path, Quantity::length, units), in_units(row.drift, Quantity::length, units)});
    }
    return points;
}

std::string polyline(std::string_view id, const std::vector<ChartPoint>& points, double ChartPoint::*figure,
                     const Axis& x, const Axis& y, std::string_view dashes, double width) {
    std::string line = "<polyline id=\"" + std::string(id) + "\" fill=\"none\" stroke=\"black\" stroke-width=\"" +
                       chart_number(width) + "\"";
    if (!dashes.empty()) line += " stroke-dasharray=\"" + std::string(dashes) + "\"";
    line += " points=\"";
    const char* separator = "";
    for (const ChartPoint& point : points) {
        line += separator + chart_number(x.at(point.range), 2) + "," + chart_number(y.at(point.*figure), 2);
        separator = " ";
    }
    return line + "\"/>\n";
}

// The chance of a first hit, in percent, on the right: its axis from 0 to 100.
constexpr double hit_step = 25;
constexpr double full_hit = 100;
constexpr std::string_view hit_dashes = "4 2 1 2";

// The hit chance's line and its axis on the right, when the plan has one.
void write_hit_line(std::ostream& out, const CardPlan& plan, const Axis& x) {
    const Axis hit{0, full_hit, plot_bottom, plot_top};
    out << "<g id=\"hit-axis\" text-anchor=\"start\" font-size=\"10\">\n";
    for (double v = 0; v <= full_hit; v += hit_step) {
        out << "<text x=\"" << chart_number(plot_right + 3) << "\" y=\"" << chart_number(hit.at(v), 2) << "\" dy=\"4\">"
            << chart_number(v) << "</text>\n";
    }
    out << "</g>\n<polyline id=\"hit\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\""
        << hit_dashes << "\" points=\"";
    const char* separator = "";
    for (const HitRow& row : plan.solve.hits) {
        if (!row.figured) continue;
        out << separator << chart_number(x.at(in_units(static_cast<float>(row.range), Quantity::range, plan.units)), 2)
            << "," << chart_number(hit.at(row.hit_pct), 2);
        separator = " ";
    }
    out << "\"/>\n";
}

// A dotted upright line across the plot at a range, named at its top.
std::string range_mark(std::string_view id, double range, std::string_view label, const Axis& x) {
    const std::string at = chart_number(x.at(range), 2);
    return "<line id=\"" + std::string(id) + "\" x1=\"" + at + "\" y1=\"" + chart_number(plot_top) + "\" x2=\"" + at +
           "\" y2=\"" + chart_number(plot_bottom) +
           "\" stroke=\"black\" stroke-width=\"1\" stroke-dasharray=\"1 3\"/>\n" + "<text x=\"" + at + "\" y=\"" +
           chart_number(plot_top - 4) + "\" text-anchor=\"middle\">" + escaped(label) + "</text>\n";
}

}  // namespace

void write_card_svg(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const Units units = plan.units;
    const std::string range_unit(unit_name(Quantity::range, units));
    const std::string length_unit(unit_name(Quantity::length, units));
    const std::vector<ChartPoint> points = chart_points(plan, rows);

    double low = 0;
    double high = 0;
    for (const ChartPoint& point : points) {
        low = std::min({low, point.path, point.drift});
        high = std::max({high, point.path, point.drift});
    }
    const double pad = std::max((high - low) * headroom, 0.5);
    const double y_step = tick_step(high - low + 2 * pad);
    low = std::floor((low - pad) / y_step) * y_step;
    high = std::ceil((high + pad) / y_step) * y_step;
    const double last = std::max<double>(plan.to, points.back().range);
    const double x_step = tick_step(last);
    const Axis x{0, std::ceil(last / x_step) * x_step, plot_left, plot_right};
    const Axis y{low, high, plot_bottom, plot_top};

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << chart_number(page_width) << "\" height=\""
        << chart_number(page_height) << "\" viewBox=\"0 0 " << chart_number(page_width) << " "
        << chart_number(page_height) << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<title>Range card: path and drift</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"20\" y=\"22\" font-size=\"13\">" << escaped(card_load_line(plan)) << "</text>\n"
        << "<text x=\"20\" y=\"40\" font-size=\"12\">" << escaped(card_model_line(plan)) << "</text>\n";

    // The grid and the figures of the axes.
    out << "<g id=\"grid\" stroke=\"#c0c0c0\" stroke-width=\"0.5\">\n";
    for (double v = x.low; v <= x.high + x_step / 2; v += x_step) {
        const std::string at = chart_number(x.at(v), 2);
        out << "<line x1=\"" << at << "\" y1=\"" << chart_number(plot_top) << "\" x2=\"" << at << "\" y2=\""
            << chart_number(plot_bottom) << "\"/>\n";
    }
    for (double v = y.low; v <= y.high + y_step / 2; v += y_step) {
        const std::string at = chart_number(y.at(v), 2);
        out << "<line x1=\"" << chart_number(plot_left) << "\" y1=\"" << at << "\" x2=\"" << chart_number(plot_right)
            << "\" y2=\"" << at << "\"/>\n";
    }
    out << "</g>\n<g id=\"x-axis\" text-anchor=\"middle\">\n";
    for (double v = x.low; v <= x.high + x_step / 2; v += x_step) {
        out << "<text x=\"" << chart_number(x.at(v), 2) << "\" y=\"" << chart_number(plot_bottom + 16) << "\">"
            << chart_number(v, 3) << "</text>\n";
    }
    out << "</g>\n<g id=\"y-axis\" text-anchor=\"end\">\n";
    for (double v = y.low; v <= y.high + y_step / 2; v += y_step) {
        out << "<text x=\"" << chart_number(plot_left - 6) << "\" y=\"" << chart_number(y.at(v), 2) << "\" dy=\"4\">"
            << chart_number(v, 3) << "</text>\n";
    }
    out << "</g>\n"
        << "<rect x=\"" << chart_number(plot_left) << "\" y=\"" << chart_number(plot_top) << "\" width=\""
        << chart_number(plot_right - plot_left) << "\" height=\"" << chart_number(plot_bottom - plot_top)
        << "\" fill=\"none\" stroke=\"black\"/>\n"
        << "<text x=\"" << chart_number((plot_left + plot_right) / 2) << "\" y=\"" << chart_number(plot_bottom + 38)
        << "\" text-anchor=\"middle\">Range (" << range_unit << ")</text>\n"
        << "<text transform=\"translate(20 " << chart_number((plot_top + plot_bottom) / 2)
        << ") rotate(-90)\" text-anchor=\"middle\">Path above the line of sight and drift (" << length_unit
        << ")</text>\n";

    // The line of sight, then the marks, then the figures over them.
    const std::string sight = chart_number(y.at(0), 2);
    out << "<line id=\"line-of-sight\" x1=\"" << chart_number(plot_left) << "\" y1=\"" << sight << "\" x2=\""
        << chart_number(plot_right) << "\" y2=\"" << sight << "\" stroke=\"black\" stroke-width=\"1\"/>\n";
    const float zero = in_units(plan.load.zero_range, Quantity::range, units);
    const float target = in_units(plan.load.target_range, Quantity::range, units);
    out << range_mark("zero", zero, "zero " + free_text(zero) + " " + range_unit, x);
    if (target != zero) out << range_mark("target", target, "target " + free_text(target) + " " + range_unit, x);
    // The closed form's measured reach: its first row below Mach 1.2, from where its rows
    // are marked (and below Mach 0.9 the table ends, and the lines with it). A point-mass
    // chart has no such mark.
    const auto past = std::find_if(rows.begin(), rows.end(), [](const CardRow& row) { return row.past_reach; });
    if (past != rows.end()) {
        out << range_mark("reach", past->range, "below Mach 1.2 from " + free_text(past->range) + " " + range_unit, x);
    }
    out << polyline("path", points, &ChartPoint::path, x, y, "", 2)
        << polyline("drift", points, &ChartPoint::drift, x, y, "8 4", 1.5);
    const bool hits = !plan.solve.hits.empty();
    if (hits) write_hit_line(out, plan, x);

    // The key, under the plot.
    const double key_y = page_height - 18;
    out << "<g id=\"key\">\n"
        << "<line x1=\"" << chart_number(plot_left) << "\" y1=\"" << chart_number(key_y - 4) << "\" x2=\""
        << chart_number(plot_left + 30) << "\" y2=\"" << chart_number(key_y - 4)
        << "\" stroke=\"black\" stroke-width=\"2\"/>\n"
        << "<text x=\"" << chart_number(plot_left + 36) << "\" y=\"" << chart_number(key_y) << "\">path</text>\n"
        << "<line x1=\"" << chart_number(plot_left + 90) << "\" y1=\"" << chart_number(key_y - 4) << "\" x2=\""
        << chart_number(plot_left + 120) << "\" y2=\"" << chart_number(key_y - 4)
        << "\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/>\n"
        << "<text x=\"" << chart_number(plot_left + 126) << "\" y=\"" << chart_number(key_y)
        << "\">drift in the crosswind</text>\n";
    if (hits) {
        out << "<line x1=\"" << chart_number(plot_left + 290) << "\" y1=\"" << chart_number(key_y - 4) << "\" x2=\""
            << chart_number(plot_left + 320) << "\" y2=\"" << chart_number(key_y - 4)
            << "\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"" << hit_dashes << "\"/>\n"
            << "<text x=\"" << chart_number(plot_left + 326) << "\" y=\"" << chart_number(key_y)
            << "\">chance of a first hit (%, right)</text>\n";
    }
    if (past != rows.end()) {
        out << "<text x=\"" << chart_number(plot_right) << "\" y=\"" << chart_number(key_y)
            << "\" text-anchor=\"end\">past the closed form's measured reach</text>\n";
    }
    out << "</g>\n</svg>\n";
}

}  // namespace quorvan
