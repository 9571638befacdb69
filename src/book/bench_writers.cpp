/*
 * Writes a stored load and its charge ladder as column text, CSV, JSON and, for the ladder, an SVG
 * chart. Text output is gathered as whole lines in code page 437 first; write_lines then cuts them
 * to the line width and converts them to UTF-8, while the other formats go straight to the stream.
 * A string's or group's figures are computed as it is written, but ladder steps arrive with theirs
 * already worked out. A missing number becomes "-" in text, an empty field in CSV and null in
 * JSON. The small JSON writers emit one value with no line end, so that write_show_json can nest
 * them.
 */
#include "book/bench_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "book/book_files.h"
#include "console/number_format.h"
#include "console/printable.h"

namespace quorvan {

namespace {

// Counted in bytes, which equals columns only while a line is still code page 437, one byte a
// character.
constexpr std::size_t line_width = 80;
constexpr std::string_view cut_mark = "...";
// A plain C string because it must convert implicitly to std::string in returns and conditional
// expressions; a string_view like cut_mark would not.
constexpr const char* none_mark = "-";

// A figure in ft/s (or any unit) with one decimal, "-" when there is none.
std::string one_decimal(const std::optional<double>& value, int decimals = 1) {
    if (!value) return none_mark;
    char text[48];
    // The precision comes from decimals, so 12.34 gives "12.3" by default. snprintf stops at the
    // buffer's size, so a huge value is shortened instead of overrunning it.
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

std::string padded(const std::string& text, std::size_t width, bool right) {
    // Text as wide as its column or wider is returned whole, never cut; it pushes the cells after
    // it to the right.
    if (text.size() >= width) return text;
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

// A row of cells, each in its width, one blank between them.
std::string row_of(std::initializer_list<std::pair<std::string, int>> cells) {
    std::string line;
    bool first = true;
    for (const auto& [text, width] : cells) {
        if (!first) line += ' ';
        first = false;
        // The sign of a width picks the alignment: negative is flush left, positive flush right.
        // {"ID", 5} gives "   ID" and {"Date", -10} gives "Date" with six blanks after it.
        line += width < 0 ? padded(text, static_cast<std::size_t>(-width), false)
                          : padded(text, static_cast<std::size_t>(width), true);
    }
    // Drops the blanks a left-aligned last cell leaves. For a line of blanks alone
    // find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string json_number(const std::optional<double>& value) {
    // JSON has no empty value, so a missing figure is written as null and the key stays present.
    return value ? bench_number_text(*value) : std::string("null");
}

std::string csv_number(const std::optional<double>& value) { return value ? bench_number_text(*value) : ""; }

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csv_text(std::string_view text) {
    // A field with none of these characters goes out bare; the rest are wrapped in quotes below.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted field is written twice: 6" long becomes "6"" long".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string velocities_text(const std::vector<double>& velocities) {
    std::string text;
    // Joined by blanks, not commas, so that the whole list stays one CSV field without quoting.
    for (const double v : velocities) text += (text.empty() ? "" : " ") + bench_number_text(v);
    return text;
}

std::string number_or_none(const std::optional<double>& value, std::string_view unit) {
    // The unit is added only to a number that exists, so a missing charge reads "-" and not "-
    // gr".
    return value ? bench_number_text(*value) + std::string(unit) : std::string(none_mark);
}

std::string text_or_none(const std::string& text) { return text.empty() ? std::string(none_mark) : text; }

// The lines of a load's text: its number, cartridge and answers, the bullet.
std::vector<std::string> load_lines(const BookLoad& load) {
    const BookAnswers& a = load.answers;
    std::vector<std::string> lines;
    lines.push_back("Load " + std::to_string(load.id) + ": " + a.cartridge);
    lines.push_back("  Answers  " + a.weight + " gr, " + a.diameter + " in, " + a.velocity + " ft/s, sight " + a.sight +
                    " in, zero " + a.zero + " yd, target " + a.target + " yd");
    // With no bullet type the line reads "typed coefficient" and the number; otherwise it has the
    // type, then ", coefficient" and the number.
    lines.push_back("  Type     " +
                    (load.bullet_type.empty() ? std::string("typed coefficient") : load.bullet_type + ", coefficient") +
                    " " + float_text(load.coefficient));
    return lines;
}

std::vector<std::string> recipe_lines(const BookRecipe& r) {
    std::vector<std::string> lines = {
        "  Powder   " + text_or_none(r.powder),
        "  Charge   " + number_or_none(r.charge, " gr"),
        "  Primer   " + text_or_none(r.primer),
        "  Case     " + text_or_none(r.cartridge_case),
        "  Bullet   " + text_or_none(r.bullet),
        "  COAL     " + number_or_none(r.overall_length, " in"),
        "  CBTO     " + number_or_none(r.base_to_ogive, " in"),
        "  Rifle    " + text_or_none(r.rifle),
    };
    // Handled apart because the loop below would turn empty notes into a label with nothing after
    // it.
    if (r.notes.empty()) {
        lines.push_back("  Notes    -");
    } else {
        std::size_t at = 0;
        std::string lead = "  Notes    ";
        // Splits the notes at their line ends, since a newline left inside a line would reach
        // terminal_text as a control code. "a\nb" has size 3: the first pass takes "a" and sets at
        // to 2, the second takes "b" and sets at to 4, which ends the loop. The test is <= so that
        // notes ending in a newline still give their last, empty line; substr allows a start equal
        // to the size.
        while (at <= r.notes.size()) {
            // find gives npos on the last line; min turns that into the end of the text, which
            // also keeps end + 1 from wrapping to 0 and looping forever.
            const std::size_t end = std::min(r.notes.find('\n', at), r.notes.size());
            lines.push_back(lead + r.notes.substr(at, end - at));
            // Eleven blanks, the width of the "  Notes    " label, so later lines align under the
            // first.
            lead = "           ";
            at = end + 1;
        }
    }
    return lines;
}

// A signed figure: "+0.05", "-1.2".
std::string signed_text(double value, int decimals) {
    char text[48];
    // The + flag writes a sign for zero too, so 0 with two decimals is "+0.00".
    std::snprintf(text, sizeof text, "%+.*f", decimals, value);
    return text;
}

// The lines of what the load flies with beyond its answers, and its truing.
std::vector<std::string> flight_lines(const BookLoad& load) {
    const BookFlight& f = load.flight;
    std::vector<std::string> lines;
    // The sign of the twist holds its direction: a negative value is left-hand, and the number is
    // printed without its sign. The CSV and JSON writers keep the signed value instead.
    lines.push_back("  Twist    " + (f.twist ? bench_number_text(std::abs(*f.twist)) + " in per turn, " +
                                                   (*f.twist < 0 ? "left" : "right")
                                             : std::string(none_mark)));
    lines.push_back("  Length   " + number_or_none(f.length, " in"));
    // The Mach span is taken from the first and last points as stored, without a search for the
    // smallest and largest, so it depends on the curve's order. The empty test must come first, as
    // front and back need at least one point.
    lines.push_back("  Curve    " + (f.curve.empty()
                                         ? std::string(none_mark)
                                         : text_or_none(f.curve_name) + ", " + std::to_string(f.curve.size()) +
                                               " points, Mach " + bench_number_text(f.curve.front().mach) + " to " +
                                               bench_number_text(f.curve.back().mach)));
    lines.push_back("  Vel. at  " + (f.velocity_temperature ? bench_number_text(*f.velocity_temperature) + " F powder"
                                                            : std::string(none_mark)));
    std::string sensitivity = number_or_none(f.sensitivity, " ft/s per F");
    // A sensitivity set on the load takes precedence. Only without one is a fit over the load's
    // strings tried, and its text names the number of strings so the reader can tell the two
    // apart. If there is no fit either, the "-" from number_or_none stays.
    if (!f.sensitivity) {
        if (const std::optional<SensitivityFit> fit = strings_sensitivity(load.strings)) {
            sensitivity =
                one_decimal(fit->sensitivity, 2) + " ft/s per F from " + std::to_string(fit->strings) + " strings";
        }
    }
    lines.push_back("  Sensit.  " + sensitivity);
    const BookZeroDay& z = f.zero_day;
    std::string zero;
    // Pointers to the optionals, paired with their units, so one loop can join the figures that
    // are set. In the loop *figure is the optional and **figure its number.
    const std::pair<const std::optional<double>*, std::string_view> figures[] = {
        {&z.temperature, " F air"},           {&z.pressure, " inHg"}, {&z.humidity, " %"}, {&z.altitude, " ft"},
        {&z.powder_temperature, " F powder"},
    };
    for (const auto& [figure, unit] : figures) {
        // The comma goes before each figure but the first one present, so gaps leave no stray
        // separators. If none is set, zero stays empty and the line shows "-".
        if (*figure) zero += (zero.empty() ? "" : ", ") + bench_number_text(**figure) + std::string(unit);
    }
    lines.push_back("  Zero day " + text_or_none(zero));
    // Returning here lets the rest of the function use the truing without testing it again.
    if (!load.truing) {
        lines.emplace_back("  Truing   -");
        return lines;
    }
    const BookTruing& t = *load.truing;
    const bool velocity = t.solved == TruedFigure::velocity;
    // The unit and precision follow the figure that was solved: a velocity of 2846.27 reads
    // "2846.3 ft/s", while another figure of 0.31249 reads "0.3125" with no unit.
    const auto value = [&](double v) { return velocity ? one_decimal(v, 1) + " ft/s" : one_decimal(v, 4); };
    lines.push_back("  Trued    " + std::string(trued_figure_name(t.solved)) + " " + value(t.before) + " to " +
                    value(t.value) + ", " + std::to_string(t.observations.size()) +
                    (t.observations.size() == 1 ? " observation" : " observations"));
    for (std::size_t i = 0; i < t.observations.size(); ++i) {
        const Observation& o = t.observations[i];
        // Residuals pair with observations by index. An observation past the end of the residuals
        // shows "+0.00", so a shorter list is not read beyond its end.
        lines.push_back("           " + bench_number_text(o.range) + " yd " + bench_number_text(o.value) + " " +
                        std::string(observed_unit_word(o.unit)) + ", residual " +
                        signed_text(i < t.residuals_moa.size() ? t.residuals_moa[i] : 0, 2) + " MOA");
    }
    return lines;
}

std::string group_heading() {
    // The widths and signs must match those in group_line cell for cell, or the headings drift off
    // their columns.
    return row_of({{"ID", 7}, {"Date", -10}, {"Distance", 8}, {"Shots", 5}, {"Size in", 8}, {"MOA", 7}, {"MIL", 7}});
}

std::string group_line(const BookGroup& group) {
    return row_of({{std::to_string(group.id), 7},
                   {group.date, -10},
                   {bench_number_text(group.distance) + " yd", 8},
                   {std::to_string(group.shots), 5},
                   {one_decimal(group.size, 3), 8},
                   {one_decimal(group_moa(group), 2), 7},
                   {one_decimal(group_mil(group), 2), 7}});
}

void write_lines(std::ostream& out, const std::vector<std::string>& lines) {
    // Cut first, convert second. The cut counts one byte a column, which holds in code page 437;
    // after conversion a character can take several bytes, so the cut would come too early and
    // could split one.
    for (const std::string& line : lines) out << terminal_text(cut_to_line(line)) << "\n";
}

}  // namespace

std::string terminal_text(std::string_view cp437) {
    std::string shown;
    for (const char c : cp437) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there, pass
        // the test and be taken for ASCII. The lower half goes through printable, which deals with
        // control codes, and the upper half through utf8_text.
        if (static_cast<unsigned char>(c) < 0x80) {
            shown += printable(std::string_view(&c, 1));
        } else {
            shown += utf8_text(std::string_view(&c, 1));
        }
    }
    return shown;
}

std::string cut_to_line(const std::string& cp437) {
    // A line of exactly 80 is kept whole. One of 81 keeps its first 77 characters and gets the
    // three dots, 80 in all.
    if (cp437.size() <= line_width) return cp437;
    return cp437.substr(0, line_width - cut_mark.size()) + std::string(cut_mark);
}

// ---------------------------------------------------------------- show

std::string string_heading() {
    // The widths add up to 71 and the nine blanks between cells make 80, the full line. Widening a
    // column here and in string_line means narrowing another, or cut_to_line may cut the end of
    // the row.
    return row_of({{"ID", 5},
                   {"Date", -10},
                   {"Temp", 5},
                   {"Shots", 5},
                   {"Mean", 7},
                   {"SD", 6},
                   {"ES", 6},
                   {"Low", 7},
                   {"High", 7},
                   {"SD 90 %", -13}});
}

std::string string_line(const BookString& string) {
    // Worked out from the string on each call; the cells below must keep the order and widths of
    // string_heading.
    const ShotStringFigures f = string_figures(string);
    // The low end alone decides whether there is an interval. With ends of 8.04 and 19.56 the cell
    // reads "8.0-19.6".
    const std::string interval =
        f.deviation_low ? one_decimal(f.deviation_low) + "-" + one_decimal(f.deviation_high) : none_mark;
    return row_of({{std::to_string(string.id), 5},
                   {string.date, -10},
                   {string.powder_temperature ? bench_number_text(*string.powder_temperature) + "F" : none_mark, 5},
                   {std::to_string(f.shots), 5},
                   {one_decimal(f.mean), 7},
                   {one_decimal(f.deviation), 6},
                   {one_decimal(f.extreme_spread), 6},
                   {one_decimal(f.lowest), 7},
                   {one_decimal(f.highest), 7},
                   {interval, -13}});
}

void write_show_text(std::ostream& out, const BookLoad& load) {
    std::vector<std::string> lines = load_lines(load);
    // Moving the lines out is fine because the returned vector is a temporary that lives until the
    // loop ends and is not used again.
    for (std::string& line : recipe_lines(load.recipe)) lines.push_back(std::move(line));
    for (std::string& line : flight_lines(load)) lines.push_back(std::move(line));
    // An empty line, to set the strings apart from the load's details; the one further down does
    // the same for the groups.
    lines.emplace_back();
    if (load.strings.empty()) {
        lines.emplace_back("No strings.");
    } else {
        lines.push_back(string_heading());
        for (const BookString& string : load.strings) lines.push_back(string_line(string));
    }
    lines.emplace_back();
    if (load.groups.empty()) {
        lines.emplace_back("No groups.");
    } else {
        lines.push_back(group_heading());
        for (const BookGroup& group : load.groups) lines.push_back(group_line(group));
    }
    write_lines(out, lines);
}

void write_show_csv(std::ostream& out, const BookLoad& load) {
    // Strings and groups share these 17 columns, told apart by kind. The blocks after them have
    // headers of their own and are set off by empty lines, so a reader has to split the output
    // there instead of parsing it as one table.
    out << "kind,id,date,powder_temperature_f,shots,mean_fps,sd_fps,es_fps,low_fps,high_fps,sd_low_fps,"
           "sd_high_fps,distance_yd,size_in,moa,mil,velocities_fps\n";
    for (const BookString& string : load.strings) {
        const ShotStringFigures f = string_figures(string);
        // The five commas after sd_high_fps leave the four group columns, distance_yd to mil,
        // empty and lead on to the velocities in the last column. A new column in the header needs
        // a matching comma here and in the group rows.
        out << "string," << string.id << "," << string.date << "," << csv_number(string.powder_temperature) << ","
            << f.shots << "," << bench_number_text(f.mean) << "," << csv_number(f.deviation) << ","
            << csv_number(f.extreme_spread) << "," << csv_number(f.lowest) << "," << csv_number(f.highest) << ","
            << csv_number(f.deviation_low) << "," << csv_number(f.deviation_high) << ",,,,,"
            << velocities_text(string.velocities) << "\n";
    }
    for (const BookGroup& group : load.groups) {
        // Groups have no powder temperature, hence the two commas after the date. The run after
        // the shots skips the seven columns from mean_fps to sd_high_fps, and the last comma
        // leaves velocities_fps empty.
        out << "group," << group.id << "," << group.date << ",," << group.shots << ",,,,,,,,"
            << bench_number_text(group.distance) << "," << bench_number_text(group.size) << ","
            << bench_number_text(group_moa(group)) << "," << bench_number_text(group_mil(group)) << ",\n";
    }
    // What the load flies with, a figure a line: its name and value; then the truing.
    const BookFlight& f = load.flight;
    out << "\nfigure,value\n";
    const BookZeroDay& z = f.zero_day;
    // Unlike the text, which falls back on the fit only when no sensitivity is set, this writes
    // both figures on lines of their own.
    const std::optional<SensitivityFit> fit = strings_sensitivity(load.strings);
    const std::pair<const char*, std::optional<double>> figures[] = {
        {"twist_in", f.twist},
        {"length_in", f.length},
        {"velocity_temperature_f", f.velocity_temperature},
        {"sensitivity_fps_per_f", f.sensitivity},
        {"strings_sensitivity_fps_per_f", fit ? std::optional<double>(fit->sensitivity) : std::nullopt},
        {"zero_temperature_f", z.temperature},
        {"zero_pressure_inhg", z.pressure},
        {"zero_humidity_pct", z.humidity},
        {"zero_altitude_ft", z.altitude},
        {"zero_powder_temperature_f", z.powder_temperature},
    };
    // A missing figure still gets its line, with nothing after the comma, so the set of names is
    // the same for any load.
    for (const auto& [name, value] : figures) out << name << "," << csv_number(value) << "\n";
    // Converted before quoting, so csv_text examines the very text that is written.
    out << "curve_name," << csv_text(utf8_text(f.curve_name)) << "\n";
    // The whole block, header included, is left out when there are no points; the truing blocks
    // below are likewise left out without a truing.
    if (!f.curve.empty()) {
        out << "\nmach,cd\n";
        for (const DragPoint& p : f.curve) out << bench_number_text(p.mach) << "," << bench_number_text(p.cd) << "\n";
    }
    if (load.truing) {
        const BookTruing& t = *load.truing;
        out << "\ntrued,before,value\n"
            << trued_figure_name(t.solved) << "," << bench_number_text(t.before) << "," << bench_number_text(t.value)
            << "\n\nrange_yd,value,unit,residual_moa\n";
        for (std::size_t i = 0; i < t.observations.size(); ++i) {
            const Observation& o = t.observations[i];
            // The same pairing by index as in flight_lines, with 0 for an observation that has no
            // residual.
            out << bench_number_text(o.range) << "," << bench_number_text(o.value) << "," << observed_unit_word(o.unit)
                << "," << bench_number_text(i < t.residuals_moa.size() ? t.residuals_moa[i] : 0) << "\n";
        }
    }
}

void write_recipe_json(std::ostream& out, const BookRecipe& r) {
    // Missing numbers become null, while empty texts go through json_string like any other. The
    // object ends without a line end so the caller can go on with a comma or a brace.
    out << "{\"powder\": " << json_string(r.powder) << ", \"charge_gr\": " << json_number(r.charge)
        << ", \"primer\": " << json_string(r.primer) << ", \"case\": " << json_string(r.cartridge_case)
        << ", \"bullet\": " << json_string(r.bullet) << ", \"coal_in\": " << json_number(r.overall_length)
        << ", \"cbto_in\": " << json_number(r.base_to_ogive) << ", \"rifle\": " << json_string(r.rifle)
        << ", \"notes\": " << json_string(r.notes) << "}";
}

void write_flight_json(std::ostream& out, const BookFlight& f) {
    const BookZeroDay& z = f.zero_day;
    // The drag curve is the last key on purpose of the early return below: each branch closes the
    // outer object itself, so a key added after it would have to be written in both.
    out << "{\"twist_in\": " << json_number(f.twist) << ", \"length_in\": " << json_number(f.length)
        << ", \"velocity_temperature_f\": " << json_number(f.velocity_temperature)
        << ", \"sensitivity_fps_per_f\": " << json_number(f.sensitivity)
        << ", \"zero_day\": {\"temperature_f\": " << json_number(z.temperature)
        << ", \"pressure_inhg\": " << json_number(z.pressure) << ", \"humidity_pct\": " << json_number(z.humidity)
        << ", \"altitude_ft\": " << json_number(z.altitude)
        << ", \"powder_temperature_f\": " << json_number(z.powder_temperature) << "}, \"drag_curve\": ";
    if (f.curve.empty()) {
        out << "null}";
        return;
    }
    out << "{\"name\": " << json_string(f.curve_name) << ", \"points\": [";
    for (std::size_t i = 0; i < f.curve.size(); ++i) {
        out << (i == 0 ? "" : ", ") << "[" << bench_number_text(f.curve[i].mach) << ", "
            << bench_number_text(f.curve[i].cd) << "]";
    }
    // Closes the points, then the curve, then the flight object opened at the top.
    out << "]}}";
}

void write_truing_json(std::ostream& out, const std::optional<BookTruing>& truing) {
    // The caller has already written the key, so something must follow it; null stands for no
    // truing.
    if (!truing) {
        out << "null";
        return;
    }
    const BookTruing& t = *truing;
    out << "{\"solved\": \"" << trued_figure_name(t.solved) << "\", \"before\": " << bench_number_text(t.before)
        << ", \"value\": " << bench_number_text(t.value) << ", \"observations\": [";
    for (std::size_t i = 0; i < t.observations.size(); ++i) {
        const Observation& o = t.observations[i];
        out << (i == 0 ? "" : ", ") << "{\"range_yd\": " << bench_number_text(o.range)
            << ", \"value\": " << bench_number_text(o.value) << ", \"unit\": \"" << observed_unit_word(o.unit) << "\"}";
    }
    out << "], \"residuals_moa\": [";
    // Residuals are a list of their own here, written at their stored length and not filled up
    // with zeros as in the text and CSV.
    for (std::size_t i = 0; i < t.residuals_moa.size(); ++i) {
        out << (i == 0 ? "" : ", ") << bench_number_text(t.residuals_moa[i]);
    }
    out << "]}";
}

void write_string_json(std::ostream& out, const BookString& string, bool with_figures) {
    // The stored fields come first and are written either way; the bracket that closes the
    // velocities also falls outside the test below.
    out << "{\"id\": " << string.id << ", \"date\": \"" << string.date
        << "\", \"powder_temperature_f\": " << json_number(string.powder_temperature) << ", \"velocities_fps\": [";
    for (std::size_t i = 0; i < string.velocities.size(); ++i) {
        out << (i == 0 ? "" : ", ") << bench_number_text(string.velocities[i]);
    }
    out << "]";
    // string_figures is called only when its results are wanted. The shot count is among them
    // because a string holds its velocities, not a count.
    if (with_figures) {
        const ShotStringFigures f = string_figures(string);
        out << ", \"shots\": " << f.shots << ", \"mean_fps\": " << bench_number_text(f.mean)
            << ", \"sd_fps\": " << json_number(f.deviation) << ", \"es_fps\": " << json_number(f.extreme_spread)
            << ", \"low_fps\": " << json_number(f.lowest) << ", \"high_fps\": " << json_number(f.highest)
            << ", \"sd_low_fps\": " << json_number(f.deviation_low)
            << ", \"sd_high_fps\": " << json_number(f.deviation_high);
    }
    out << "}";
}

void write_group_json(std::ostream& out, const BookGroup& group, bool with_figures) {
    // The shot count is a stored field of a group, so unlike a string's it is written with or
    // without the figures.
    out << "{\"id\": " << group.id << ", \"date\": \"" << group.date
        << "\", \"distance_yd\": " << bench_number_text(group.distance) << ", \"shots\": " << group.shots
        << ", \"size_in\": " << bench_number_text(group.size);
    if (with_figures) {
        out << ", \"moa\": " << bench_number_text(group_moa(group))
            << ", \"mil\": " << bench_number_text(group_mil(group));
    }
    out << "}";
}

void write_show_json(std::ostream& out, const BookLoad& load) {
    const BookAnswers& a = load.answers;
    // The answers go out as JSON strings, as the load holds them. That makes two coefficients: a
    // string inside answers, and a number beside bullet_type.
    out << "{\"id\": " << load.id << ",\n \"answers\": {\"cartridge\": " << json_string(a.cartridge)
        << ", \"weight\": " << json_string(a.weight) << ", \"diameter\": " << json_string(a.diameter)
        << ", \"velocity\": " << json_string(a.velocity) << ", \"sight\": " << json_string(a.sight)
        << ", \"zero\": " << json_string(a.zero) << ", \"target\": " << json_string(a.target)
        << ", \"menu\": " << json_string(a.menu) << ", \"coefficient\": " << json_string(a.coefficient)
        << "},\n \"bullet_type\": " << json_string(load.bullet_type)
        << ", \"coefficient\": " << float_text(load.coefficient) << ",\n \"recipe\": ";
    write_recipe_json(out, load.recipe);
    out << ",\n \"flight\": ";
    write_flight_json(out, load.flight);
    // Kept apart from the sensitivity inside flight, so a reader can tell a set value from a
    // fitted one.
    const std::optional<SensitivityFit> fit = strings_sensitivity(load.strings);
    out << ",\n \"strings_sensitivity\": ";
    if (fit) {
        out << "{\"fps_per_f\": " << bench_number_text(fit->sensitivity) << ", \"strings\": " << fit->strings << "}";
    } else {
        out << "null";
    }
    out << ",\n \"truing\": ";
    write_truing_json(out, load.truing);
    out << ",\n \"strings\": [";
    for (std::size_t i = 0; i < load.strings.size(); ++i) {
        // The first element follows the bracket and later ones a comma, each on a new line. With
        // no elements the closing bracket follows at once, giving "[]".
        out << (i == 0 ? "\n  " : ",\n  ");
        write_string_json(out, load.strings[i], true);
    }
    out << (load.strings.empty() ? "]" : "\n ]") << ",\n \"groups\": [";
    for (std::size_t i = 0; i < load.groups.size(); ++i) {
        out << (i == 0 ? "\n  " : ",\n  ");
        write_group_json(out, load.groups[i], true);
    }
    out << (load.groups.empty() ? "]" : "\n ]") << "}\n";
}

// ---------------------------------------------------------------- the ladder

std::string ladder_heading() {
    // Widths must match ladder_line cell for cell. They take 63 columns with the blanks, so there
    // is some room left in the 80.
    return row_of({{"ID", 7},
                   {"Charge gr", 9},
                   {"Shots", 5},
                   {"Mean", 7},
                   {"SD", 6},
                   {"ES", 6},
                   {"fps/gr", 7},
                   {"Group MOA", 9}});
}

std::string ladder_line(const LadderStep& step) {
    // The step's mean is optional, unlike the mean in a string's figures, so a step without one
    // shows "-" there.
    return row_of({{std::to_string(step.id), 7},
                   {step.charge ? bench_number_text(*step.charge) : none_mark, 9},
                   {std::to_string(step.shots), 5},
                   {one_decimal(step.mean), 7},
                   {one_decimal(step.deviation), 6},
                   {one_decimal(step.extreme_spread), 6},
                   {one_decimal(step.gain_per_grain), 7},
                   {one_decimal(step.smallest_group, 2), 9}});
}

void write_ladder_text(std::ostream& out, const BookLoad& load, const std::vector<LadderStep>& steps) {
    // The title passes through write_lines with the rows, so a long cartridge or powder name is
    // cut to the line as well.
    std::vector<std::string> lines = {"Ladder of load " + std::to_string(load.id) + ": " + load.answers.cartridge +
                                      ", " + text_or_none(load.recipe.powder)};
    lines.push_back(ladder_heading());
    for (const LadderStep& step : steps) lines.push_back(ladder_line(step));
    write_lines(out, lines);
}

void write_ladder_csv(std::ostream& out, const std::vector<LadderStep>& steps) {
    out << "id,charge_gr,shots,mean_fps,sd_fps,es_fps,fps_per_gr,group_moa\n";
    for (const LadderStep& step : steps) {
        // Each field is a number or empty, so none needs the quoting of csv_text.
        out << step.id << "," << csv_number(step.charge) << "," << step.shots << "," << csv_number(step.mean) << ","
            << csv_number(step.deviation) << "," << csv_number(step.extreme_spread) << ","
            << csv_number(step.gain_per_grain) << "," << csv_number(step.smallest_group) << "\n";
    }
}

void write_ladder_json(std::ostream& out, const BookLoad& load, const std::vector<LadderStep>& steps) {
    out << "{\"id\": " << load.id << ", \"cartridge\": " << json_string(load.answers.cartridge)
        << ", \"powder\": " << json_string(load.recipe.powder) << ",\n \"steps\": [";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const LadderStep& s = steps[i];
        // group_moa is the step's smallest group, not a mean over its groups.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"id\": " << s.id << ", \"charge_gr\": " << json_number(s.charge)
            << ", \"shots\": " << s.shots << ", \"mean_fps\": " << json_number(s.mean)
            << ", \"sd_fps\": " << json_number(s.deviation) << ", \"es_fps\": " << json_number(s.extreme_spread)
            << ", \"fps_per_gr\": " << json_number(s.gain_per_grain)
            << ", \"group_moa\": " << json_number(s.smallest_group) << "}";
    }
    out << (steps.empty() ? "]" : "\n ]") << "}\n";
}

namespace {

// The chart's frame, in its own units (pixels of a 640 x 400 picture).
constexpr double chart_width = 640;
// With the margins below, the plot runs from x 70 to 620 and from y 40 to 350, an area of 550 by
// 310.
constexpr double chart_height = 400;
constexpr double chart_left = 70;
constexpr double chart_right = 20;
constexpr double chart_top = 40;
constexpr double chart_bottom = 50;

std::string svg_text(std::string_view cp437) {
    std::string out;
    // Converted first and escaped after. The bytes of a multibyte UTF-8 character are all 0x80 or
    // above, so none can be mistaken for one of the three marks. Quotes stay as they are, which
    // suits text between tags but not an attribute value.
    for (char c : terminal_text(cp437)) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string coordinate(double value) {
    char text[32];
    // Fixed notation with one decimal, a tenth of a pixel, and no exponent.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

void write_ladder_svg(std::ostream& out, const BookLoad& load, const std::vector<LadderStep>& steps) {
    // The steps with a charge and a string; each string's spread, lowest to highest.
    double low_charge = 0, high_charge = 0, low_speed = 0, high_speed = 0;
    // False until the first string is seen; that string sets the four limits outright, so the
    // zeros they start from never count as data.
    bool any = false;
    for (const LadderStep& step : steps) {
        // The drawing loop further down makes the same test. The two must agree, or a step could
        // be drawn that the axis limits did not take in.
        if (!step.charge || !step.mean) continue;
        for (const ShotStringFigures& f : step.strings) {
            // A string with no lowest or highest counts as its mean, a spread of no height.
            const double low = f.lowest.value_or(f.mean);
            const double high = f.highest.value_or(f.mean);
            low_speed = any ? std::min(low_speed, low) : low;
            high_speed = any ? std::max(high_speed, high) : high;
            low_charge = any ? std::min(low_charge, *step.charge) : *step.charge;
            high_charge = any ? std::max(high_charge, *step.charge) : *step.charge;
            any = true;
        }
    }
    // Room around the points: half a grain and 20 ft/s at least.
    constexpr double least_charge_room = 0.5;
    constexpr double least_speed_room = 20;
    // The room also keeps the divisors in x and y above zero. A lone charge of 42 gets an axis
    // from 41.5 to 42.5 instead of one with no width.
    low_charge -= least_charge_room;
    high_charge += least_charge_room;
    low_speed -= least_speed_room;
    high_speed += least_speed_room;
    const auto x = [&](double charge) {
        // Maps the charge linearly onto the plot's width. On an axis from 40.5 to 43.5, a charge
        // of 42 is halfway: 70 + 0.5 * 550 = 345.
        return chart_left +
               (charge - low_charge) / (high_charge - low_charge) * (chart_width - chart_left - chart_right);
    };
    const auto y = [&](double speed) {
        // Subtracted from the bottom edge because y grows downward in SVG: the lowest speed lands
        // at 350 and the highest at 40. On an axis from 2780 to 2900, a speed of 2840 gives 350 -
        // 0.5 * 310 = 195.
        return chart_height - chart_bottom -
               (speed - low_speed) / (high_speed - low_speed) * (chart_height - chart_top - chart_bottom);
    };
    // The size and the centred positions are literals here, not derived from the chart constants,
    // so a change of size has to be made in both places.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"400\" viewBox=\"0 0 640 400\">\n"
        << "<rect width=\"640\" height=\"400\" fill=\"white\"/>\n"
        << "<text x=\"320\" y=\"24\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"14\">Ladder of load "
        << load.id << ": " << svg_text(load.answers.cartridge) << ", " << svg_text(text_or_none(load.recipe.powder))
        << "</text>\n"
        << "<text x=\"320\" y=\"390\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"12\">Charge "
           "(gr)</text>\n"
        << "<text x=\"16\" y=\"200\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"12\""
           " transform=\"rotate(-90 16 200)\">Mean velocity (ft/s)</text>\n"
        << "<path d=\"M" << chart_left << " " << chart_top << " V" << chart_height - chart_bottom << " H"
        << chart_width - chart_right << "\" stroke=\"black\" fill=\"none\"/>\n";
    // Title and frame are already out, so the picture is finished with a message and its closing
    // tag and remains a complete document.
    if (!any) {
        out << "<text x=\"320\" y=\"200\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"12\">No step"
               " has a charge and a string</text>\n</svg>\n";
        return;
    }
    // The labels give the ends of the axes with the added room, not the smallest and largest
    // figures measured. The upper speed label is moved down 8 so that it sits just below the top
    // of the axis.
    out << "<text x=\"" << coordinate(chart_left) << "\" y=\"" << coordinate(chart_height - chart_bottom + 16)
        << "\" font-family=\"sans-serif\" font-size=\"10\">" << bench_number_text(low_charge) << "</text>\n"
        << "<text x=\"" << coordinate(chart_width - chart_right) << "\" y=\""
        << coordinate(chart_height - chart_bottom + 16)
        << "\" text-anchor=\"end\" font-family=\"sans-serif\" font-size=\"10\">" << bench_number_text(high_charge)
        << "</text>\n"
        << "<text x=\"" << coordinate(chart_left - 4) << "\" y=\"" << coordinate(y(low_speed))
        << "\" text-anchor=\"end\" font-family=\"sans-serif\" font-size=\"10\">" << one_decimal(low_speed, 0)
        << "</text>\n"
        << "<text x=\"" << coordinate(chart_left - 4) << "\" y=\"" << coordinate(y(high_speed) + 8)
        << "\" text-anchor=\"end\" font-family=\"sans-serif\" font-size=\"10\">" << one_decimal(high_speed, 0)
        << "</text>\n";
    std::string path;
    for (const LadderStep& step : steps) {
        if (!step.charge || !step.mean) continue;
        // Each string's spread beside the step, a little apart.
        constexpr double string_apart = 4;
        // Centres the strings on the step's charge, 4 pixels apart. For three strings at x 345 the
        // first is at 345 - 4 * 2 / 2 = 341 and the others at 345 and 349; two strings stand at
        // 343 and 347.
        const double first = x(*step.charge) - string_apart * static_cast<double>(step.strings.size() - 1) / 2;
        for (std::size_t i = 0; i < step.strings.size(); ++i) {
            const ShotStringFigures& f = step.strings[i];
            const double at = first + string_apart * static_cast<double>(i);
            out << "<line class=\"spread\" x1=\"" << coordinate(at) << "\" y1=\""
                << coordinate(y(f.lowest.value_or(f.mean))) << "\" x2=\"" << coordinate(at) << "\" y2=\""
                << coordinate(y(f.highest.value_or(f.mean))) << "\" stroke=\"grey\" stroke-width=\"2\"/>\n";
        }
        // Written after the spreads so the dot lies over them, since SVG paints later elements on
        // top. The title inside holds the charge and mean as text for the point.
        out << "<circle class=\"mean\" cx=\"" << coordinate(x(*step.charge)) << "\" cy=\"" << coordinate(y(*step.mean))
            << "\" r=\"4\" fill=\"navy\"><title>" << bench_number_text(*step.charge)
            << " gr: " << one_decimal(step.mean) << " ft/s</title></circle>\n";
        // Collects one polyline over the steps in the order given: "M" moves to the first mean and
        // "L" draws on to each later one. Skipped steps leave no gap; the line joins their
        // neighbours.
        path += (path.empty() ? "M" : " L") + coordinate(x(*step.charge)) + " " + coordinate(y(*step.mean));
    }
    // Past the test of any at least one step was drawn, so path is not empty and starts with "M".
    out << "<path d=\"" << path << "\" stroke=\"navy\" fill=\"none\"/>\n</svg>\n";
}

}  // namespace quorvan
