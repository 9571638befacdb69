/*
 * Decides whether the figures a user gives for a load may be kept, and turns bench numbers, units
 * and days to and from text. Each refusal function tests its fields in a fixed order and returns
 * the first reason found as a sentence, or none when the value may stand. They share two helpers,
 * one for texts and one for numbers, which word the reasons alike. The conversions rest on those
 * checks: a group's angle divides by a distance that the group's check keeps above 0. Nothing here
 * holds state between calls.
 */
#include "book/book_bench.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "book/shot_string.h"
#include "flight/air.h"
#include "flight/drag_curve.h"
#include "flight/spin.h"

namespace quorvan {

namespace {

// Codes 0 to 31 and 127 are refused in a text. Bytes from 128 up pass, being letters and signs in
// code page 437.
constexpr unsigned char first_typed = 32;  // below: control codes
constexpr unsigned char delete_code = 127;
// A minute of angle is 1.047 in at 100 yd, a milliradian 3.6 in.
constexpr double inches_per_moa_per_yard = 1.047 / 100;
// Both constants are inches for each yard of distance, so an angle's width grows in step with the
// range: a milliradian is 0.036 in per yard, 7.2 in at 200 yd.
constexpr double inches_per_mil_per_yard = 3.6 / 100;

// The length is tested before the characters, so an overlong text is refused for its length
// whatever it holds. One byte is one character in code page 437, which makes size() the count
// shown. An empty text passes.
std::optional<std::string> text_refusal(std::string_view name, const std::string& text, std::size_t most) {
    if (text.size() > most) {
        return std::string(name) + " is " + std::to_string(text.size()) + " characters long, over " +
               std::to_string(most);
    }
    for (const char c : text) {
        // A plain char may be signed: byte 130 would then read as -126, fall below 32 and be taken
        // for a control code.
        const auto code = static_cast<unsigned char>(c);
        if (code < first_typed || code == delete_code) return std::string(name) + " holds a control character";
    }
    return std::nullopt;
}

// A number within (`low`, `high`]: above `low` when `above`, else from it.
std::optional<std::string> number_refusal(std::string_view name, double value, double low, double high,
                                          std::string_view unit, bool above = true) {
    // The upper bound belongs to the range in both forms; `above` changes the lower end alone. A
    // charge of 0 grains is refused with `above` set, while a powder temperature of exactly -60 F
    // passes without it.
    const bool inside = std::isfinite(value) && (above ? value > low : value >= low) && value <= high;
    if (inside) return std::nullopt;
    // An infinity is worded as "not a number" too. A charge of 0 gives "the charge 0 is not above
    // 0 to 1000 grains".
    const std::string shown = std::isfinite(value) ? bench_number_text(value) : "not a number";
    const std::string from = above ? "above " + bench_number_text(low) : "from " + bench_number_text(low);
    return std::string(name) + " " + shown + " is not " + from + " to " + bench_number_text(high) + " " +
           std::string(unit);
}

}  // namespace

// The short texts come first, then the notes, then the numbers that are known. A recipe with every
// field empty passes, since a number not given is skipped and no text is required.
std::optional<std::string> recipe_refusal(const BookRecipe& r) {
    const std::pair<std::string_view, const std::string*> texts[] = {
        {"the powder", &r.powder}, {"the primer", &r.primer}, {"the case", &r.cartridge_case},
        {"the bullet", &r.bullet}, {"the rifle", &r.rifle},
    };
    for (const auto& [name, text] : texts) {
        if (auto refusal = text_refusal(name, *text, most_recipe_text)) return refusal;
    }
    for (const char c : r.notes) {
        // The notes may run over lines; no other control code.
        const auto code = static_cast<unsigned char>(c);
        // A line feed is the one code below 32 let through, so a tab or a carriage return in the
        // notes is refused.
        if ((code < first_typed && c != '\n') || code == delete_code) return "the notes hold a control character";
    }
    if (r.notes.size() > most_recipe_notes) {
        return "the notes are " + std::to_string(r.notes.size()) + " characters long, over " +
               std::to_string(most_recipe_notes);
    }
    if (r.charge) {
        if (auto refusal = number_refusal("the charge", *r.charge, 0, most_charge_gr, "grains")) return refusal;
    }
    if (r.overall_length) {
        if (auto refusal = number_refusal("the overall length", *r.overall_length, 0, most_cartridge_length_in, "in"))
            return refusal;
    }
    if (r.base_to_ogive) {
        if (auto refusal = number_refusal("the base to ogive", *r.base_to_ogive, 0, most_cartridge_length_in, "in"))
            return refusal;
    }
    return std::nullopt;
}

std::optional<std::string> string_refusal(const BookString& string) {
    // is_day also settles the length and the characters of the date, so it needs no text check of
    // its own.
    if (!is_day(string.date)) return "the date '" + string.date + "' is not a day (YYYY-MM-DD)";
    if (string.powder_temperature) {
        if (auto refusal = number_refusal("the powder temperature", *string.powder_temperature,
                                          lowest_powder_temperature_f, highest_powder_temperature_f, "F", false))
            return refusal;
    }
    // The count is bounded before the shots themselves are looked at. What makes a velocity wrong
    // is left to refuse_shots, whose reason is passed on as it stands.
    if (string.velocities.size() > most_string_shots) {
        return "a string of " + std::to_string(string.velocities.size()) + " shots is over " +
               std::to_string(most_string_shots);
    }
    if (auto refusal = refuse_shots(string.velocities)) return refusal->reason;
    return std::nullopt;
}

std::optional<std::string> group_refusal(const BookGroup& group) {
    if (!is_day(group.date)) return "the date '" + group.date + "' is not a day (YYYY-MM-DD)";
    // A distance of 0 must not get through: group_moa and group_mil divide by it.
    if (auto refusal = number_refusal("the distance", group.distance, 0, most_group_distance_yd, "yd")) return refusal;
    if (auto refusal = number_refusal("the size", group.size, 0, most_group_size_in, "in")) return refusal;
    if (group.shots < fewest_shots_in_a_group || group.shots > most_shots_in_a_group) {
        return "a group of " + std::to_string(group.shots) + " shots is not " +
               std::to_string(fewest_shots_in_a_group) + " to " + std::to_string(most_shots_in_a_group);
    }
    return std::nullopt;
}

bool BookFlight::operator==(const BookFlight& other) const {
    // Points are compared in order and exactly, with no tolerance. The sizes are compared first
    // because this form of std::equal takes no end for the second range and would read past a
    // shorter one.
    const auto same_points = [](const std::vector<DragPoint>& a, const std::vector<DragPoint>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](const DragPoint& x, const DragPoint& y) { return x.mach == y.mach && x.cd == y.cd; });
    };
    // BookFlight::empty() compares with a default value through this operator. A new field must be
    // added here as well, or a flight holding nothing else would count as empty.
    return twist == other.twist && length == other.length && curve_name == other.curve_name &&
           same_points(curve, other.curve) && velocity_temperature == other.velocity_temperature &&
           sensitivity == other.sensitivity && zero_day == other.zero_day;
}

bool BookTruing::operator==(const BookTruing& other) const {
    // An observation counts as the same when range, value and unit all agree: 1 moa and 1.047 in
    // at 100 yd are different observations here.
    const auto same = [](const Observation& x, const Observation& y) {
        return x.range == y.range && x.value == y.value && x.unit == y.unit;
    };
    return solved == other.solved && before == other.before && value == other.value &&
           observations.size() == other.observations.size() &&
           std::equal(observations.begin(), observations.end(), other.observations.begin(), same) &&
           residuals_moa == other.residuals_moa;
}

std::optional<std::string> flight_refusal(const BookFlight& f) {
    if (f.twist) {
        // The sign gives the twist's direction, so the bounds apply to its size: -10 is tested as
        // 10.
        const double turn = std::abs(*f.twist);
        // Written as a negated test so that a NaN, for which both comparisons are false, is
        // refused.
        if (!(turn >= fastest_twist_in && turn <= slowest_twist_in)) {
            return "the twist " +
                   (std::isfinite(*f.twist) ? bench_number_text(*f.twist) : std::string("not a number")) + " is not " +
                   bench_number_text(fastest_twist_in) + " to " + bench_number_text(slowest_twist_in) +
                   " in per turn (- for a left twist)";
        }
    }
    if (f.length) {
        if (auto refusal = number_refusal("the bullet's length", *f.length, 0, longest_bullet_in, "in")) return refusal;
    }
    if (auto refusal = text_refusal("the curve's name", f.curve_name, most_recipe_text)) return refusal;
    if (!f.curve.empty()) {
        // An empty curve means none and skips these checks. One that is given needs two points at
        // least.
        if (f.curve.size() < 2 || f.curve.size() > most_curve_points) {
            return "a curve of " + std::to_string(f.curve.size()) + " points is not 2 to " +
                   std::to_string(most_curve_points);
        }
        for (std::size_t i = 0; i < f.curve.size(); ++i) {
            const DragPoint& p = f.curve[i];
            // Mach 0 is allowed as a point, a drag coefficient of 0 is not. The message counts
            // points from 1.
            if (!std::isfinite(p.mach) || !std::isfinite(p.cd) || p.mach < 0 || !(p.cd > 0)) {
                return "the curve's point " + std::to_string(i + 1) + " is no Mach number and drag coefficient";
            }
            // The rise must be strict, so two points at the same Mach number are refused as well
            // as points out of order.
            if (i > 0 && !(p.mach > f.curve[i - 1].mach)) return "the curve's Mach numbers do not rise";
        }
    }
    if (f.velocity_temperature) {
        if (auto refusal = number_refusal("the velocity's powder temperature", *f.velocity_temperature,
                                          lowest_powder_temperature_f, highest_powder_temperature_f, "F", false))
            return refusal;
    }
    if (f.sensitivity) {
        // A sensitivity may be negative or 0: the bounds lie equally far to either side of 0 and
        // both ends belong to them.
        if (auto refusal = number_refusal("the sensitivity", *f.sensitivity, -most_powder_sensitivity,
                                          most_powder_sensitivity, "ft/s per F", false))
            return refusal;
    }
    const BookZeroDay& z = f.zero_day;
    // A row for each figure lets one loop apply the same test. `value` refers into `f`, so nothing
    // is copied and the table must not outlive the call.
    const struct {
        std::string_view name;
        const std::optional<double>& value;
        double low;
        double high;
        std::string_view unit;
    } zero_figures[] = {
        {"the zero's air temperature", z.temperature, lowest_temperature_f, highest_temperature_f, "F"},
        {"the zero's pressure", z.pressure, lowest_pressure_inhg, highest_pressure_inhg, "inHg"},
        {"the zero's humidity", z.humidity, 0, 100, "%"},
        {"the zero's altitude", z.altitude, lowest_altitude_ft, highest_altitude_ft, "ft"},
        {"the zero's powder temperature", z.powder_temperature, lowest_powder_temperature_f,
         highest_powder_temperature_f, "F"},
    };
    for (const auto& figure : zero_figures) {
        if (!figure.value) continue;
        if (auto refusal = number_refusal(figure.name, *figure.value, figure.low, figure.high, figure.unit, false))
            return refusal;
    }
    return std::nullopt;
}

std::optional<std::string> truing_refusal(const BookTruing& t) {
    if (t.observations.empty() || t.observations.size() > most_observations) {
        return "a truing of " + std::to_string(t.observations.size()) + " observations is not 1 to " +
               std::to_string(most_observations);
    }
    // Residuals belong to observations by position, so the two lists must be equally long.
    if (t.residuals_moa.size() != t.observations.size()) return "a truing needs a residual for each observation";
    for (const Observation& o : t.observations) {
        if (auto refusal = number_refusal("an observation's range", o.range, 0, most_observed_range_yd, "yd"))
            return refusal;
        // An observed value may have either sign or be 0, unlike its range, which must be above 0.
        if (auto refusal = number_refusal("an observation's value", o.value, -most_observed_value, most_observed_value,
                                          std::string(observed_unit_word(o.unit)), false))
            return refusal;
    }
    for (const double residual : t.residuals_moa) {
        // A residual need only be finite; no bound is set on its size.
        if (!std::isfinite(residual)) return std::string("a residual is not a number");
    }
    if (!std::isfinite(t.before) || !std::isfinite(t.value) || !(t.before > 0) || !(t.value > 0)) {
        return std::string("the truing's values are not above 0");
    }
    return std::nullopt;
}

// Inches leave the switch for the last return, which also answers for a value outside the
// enumeration.
std::string_view observed_unit_word(ObservedUnit unit) {
    switch (unit) {
    case ObservedUnit::moa:
        return "moa";
    case ObservedUnit::mil:
        return "mil";
    case ObservedUnit::inches:
        break;
    }
    return "in";
}

// Looks for the unit whose word matches, so the words are spelled in observed_unit_word alone. The
// match is exact: "MOA" gives none.
std::optional<ObservedUnit> observed_unit_of(std::string_view word) {
    for (const ObservedUnit unit : {ObservedUnit::moa, ObservedUnit::mil, ObservedUnit::inches}) {
        if (observed_unit_word(unit) == word) return unit;
    }
    return std::nullopt;
}

std::optional<TruedFigure> trued_figure_of(std::string_view word) {
    for (const TruedFigure figure : {TruedFigure::velocity, TruedFigure::coefficient}) {
        if (trued_figure_name(figure) == word) return figure;
    }
    return std::nullopt;
}

std::optional<SensitivityFit> strings_sensitivity(const std::vector<BookString>& strings) {
    std::vector<PowderString> measured;
    for (const BookString& string : strings) {
        // A string without shots has no mean, and one without a temperature has no place on the
        // line to be fitted.
        if (!string.powder_temperature || string.velocities.empty()) continue;
        measured.push_back({*string.powder_temperature, shot_string_figures(string.velocities).mean});
    }
    return sensitivity_from_strings(measured);
}

bool is_day(std::string_view text) {
    // A 'd' stands for any digit; every other character must appear as it is.
    constexpr std::string_view shape = "dddd-dd-dd";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    // Reads digits without testing them, which holds because the shape has been checked: in
    // "2024-02-29" the calls below give 2024, 2 and 29.
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // The month must be proved 1 to 12 before it is used as an index into days_in.
    if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
    constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 is a leap year, so February has 28 + 1 = 29 days. 1900 divides by 100 but not by 400,
    // so 1900-02-29 is no day.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days_in[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string today_text() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // The date takes ten characters and its terminating zero, which fits in 16.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// A group of 2.094 in at 200 yd gives 2.094 / (0.01047 * 200) = 1 MOA.
double group_moa(const BookGroup& group) { return group.size / (inches_per_moa_per_yard * group.distance); }
double group_mil(const BookGroup& group) { return group.size / (inches_per_mil_per_yard * group.distance); }

// to_chars without a precision writes the fewest digits that read back as the same double,
// whatever the locale. The longest such text is 24 characters, so the 32 here cannot run out and
// no error is looked for.
std::string bench_number_text(double value) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    return std::string(text, end);
}

std::optional<double> parse_bench_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    // from_chars takes a minus sign but no plus, so a leading plus is dropped first.
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Reading must reach the end of the text, so "2650 fps" gives none. "1e999" fails as out of
    // range, and "inf" and "nan", which from_chars does read, are stopped by isfinite.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace quorvan
