// A bullet's own drag curve read from the text of its file, and the lookup in a table of
// points.
#include "flight/drag_curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvan {

namespace {

constexpr double grains_per_kg = 15432.3584;
constexpr double inches_per_metre = 1 / 0.0254;
// The radar form's first line: its mark, the name, weight, diameter, length, comment.
constexpr std::size_t radar_fields = 6;
// These places count from 0, with the mark at 0 and the name at 1.
constexpr std::size_t radar_weight = 2;
constexpr std::size_t radar_diameter = 3;
constexpr std::size_t radar_length = 4;

// The carriage return counts as a blank, so a file with CRLF line ends reads like any other. Once
// a first character is found a last one exists too, so the second search cannot fail.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole of `text` as a finite number; none for anything else.
std::optional<double> number_of(std::string_view text) {
    // from_chars takes no leading plus, hence its removal. It stops quietly at the first character
    // it cannot use, so the end is compared as well: "0.5x" is none rather than 0.5. It also reads
    // "inf" and "nan", which the finite check turns away.
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The fields of a line, split at blanks, tabs and commas.
std::vector<std::string_view> fields_of(std::string_view line) {
    // A run of separators counts as one, so "0.5, 0.2" gives two fields and no field is ever
    // empty.
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r,", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t\r,", start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// The fields of a line split at commas only, each trimmed.
std::vector<std::string_view> comma_fields(std::string_view line) {
    // Unlike fields_of this keeps empty fields, because the heading's figures are found by their
    // place: "BRL,,0.01" gives three fields, the second one empty. A name may also hold blanks
    // without being split.
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(
            trimmed(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at)));
        if (comma == std::string_view::npos) return fields;
        at = comma + 1;
    }
}

// The comma is required, so a line with the mark alone is not taken for the radar form. The mark
// must be in capitals.
bool is_radar_heading(std::string_view line) {
    const std::string_view mark = trimmed(line.substr(0, line.find(',')));
    return line.find(',') != std::string_view::npos && (mark == "BRL" || mark == "CFM");
}

// Gathers the curve while the text is read. The first refusal fills `error` and ends the reading,
// and the points taken so far are not handed out.
struct Reader {
    DragCurve curve;
    std::string error;

    // Returns false so that a check can report and leave in one statement.
    bool refuse(std::size_t line, const std::string& reason) {
        error = "line " + std::to_string(line) + ": " + reason;
        return false;
    }

    // The radar form's first line: the bullet's name and its figures in SI units.
    bool heading(std::size_t line, std::string_view text) {
        const std::vector<std::string_view> fields = comma_fields(text);
        // One fewer than the full count, since the comment at the end may be missing. Fields past
        // the length are not looked at.
        if (fields.size() < radar_fields - 1) {
            return refuse(line, "a radar file's first line is BRL or CFM, name, weight kg, diameter m, length m");
        }
        const std::optional<double> weight = number_of(fields[radar_weight]);
        const std::optional<double> diameter = number_of(fields[radar_diameter]);
        const std::optional<double> length = number_of(fields[radar_length]);
        if (!weight || !diameter || !length || !(*weight > 0) || !(*diameter > 0) || !(*length > 0)) {
            return refuse(line, "the weight, diameter and length of a radar file are numbers above 0 (kg and m)");
        }
        curve.name = std::string(fields[1]);
        // The file's figures are in SI units, the curve's are not: a diameter of 0.00762 m becomes
        // 0.00762 / 0.0254 = 0.3 in.
        curve.weight_gr = *weight * grains_per_kg;
        curve.diameter_in = *diameter * inches_per_metre;
        curve.length_in = *length * inches_per_metre;
        return true;
    }

    // One point, `mach cd` or, in the radar form, `cd mach`.
    bool point(std::size_t line, std::string_view text, bool radar) {
        const std::vector<std::string_view> fields = fields_of(text);
        // With one field or three, both figures stay none, so a line with an extra column is
        // refused and not cut to its first two.
        const std::optional<double> first = fields.size() == 2 ? number_of(fields[0]) : std::nullopt;
        const std::optional<double> second = fields.size() == 2 ? number_of(fields[1]) : std::nullopt;
        if (!first || !second) {
            return refuse(line, radar ? "a point is two numbers, the drag coefficient and the Mach number"
                                      : "a point is two numbers, the Mach number and the drag coefficient");
        }
        // From here on the order of the columns no longer matters: the radar line "0.3803 1.0" and
        // the plain line "1.0 0.3803" give the same point.
        const DragPoint point = radar ? DragPoint{*second, *first} : DragPoint{*first, *second};
        if (!(point.mach >= 0)) return refuse(line, "a Mach number is 0 or more");
        if (!(point.cd > 0)) return refuse(line, "a drag coefficient is above 0");
        // An equal Mach number is refused too. curve_covers relies on this order when it takes the
        // first and last points for the lowest and highest.
        if (!curve.points.empty() && !(point.mach > curve.points.back().mach)) {
            return refuse(line, "the Mach numbers must rise from point to point");
        }
        // Checked before the point is added, so the 1000th is still taken and the 1001st refused.
        if (curve.points.size() == most_curve_points) {
            return refuse(line, "a curve has at most " + std::to_string(most_curve_points) + " points");
        }
        curve.points.push_back(point);
        return true;
    }
};

}  // namespace

DragCurveReading read_drag_curve(std::string_view text) {
    Reader reader;
    bool radar = false;
    bool first = true;  // no line of figures read yet
    std::size_t line_number = 0;
    // Running up to and including the size lets a last line without a newline be read. Empty text,
    // or text ending in a newline, gives one more empty line, which is passed over.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        // Counted before blank lines and remarks are skipped, so that an error names the line as
        // an editor shows it.
        ++line_number;
        if (line.empty() || line.front() == '#') continue;
        if (first) {
            // Cleared by the first line that is neither blank nor a remark, whatever it holds, so
            // a second line of column names is refused as a bad point.
            first = false;
            if (is_radar_heading(line)) {
                radar = true;
                if (!reader.heading(line_number, line)) return {std::nullopt, reader.error};
                continue;
            }
            // A header of column names: a first line without a number in it.
            const std::vector<std::string_view> fields = fields_of(line);
            // One number is enough to make the line a point: "mach 0.5" goes on to be refused
            // there, while "mach cd" is passed over.
            if (std::none_of(fields.begin(), fields.end(), [](std::string_view f) { return number_of(f); })) continue;
        }
        if (!reader.point(line_number, line, radar)) return {std::nullopt, reader.error};
    }
    // Tested only at the end, so text with nothing but remarks or a heading is refused here,
    // without a line number.
    if (reader.curve.points.size() < 2) return {std::nullopt, "a curve has at least two points"};
    return {std::move(reader.curve), {}};
}

// The empty case comes first because front and back need a point. The ends count as covered:
// points from Mach 0.5 to 3.0 cover 0.5 to 3.0, but not 0.4 to 2.5.
bool curve_covers(std::span<const DragPoint> points, double low, double high) {
    return !points.empty() && points.front().mach <= low && points.back().mach >= high;
}

}  // namespace quorvan
