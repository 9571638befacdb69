// The card's options for the rifle's own figures and the hit chance as typed, and the
// texts they are said in.
#include "card/card_solve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/number_format.h"
#include "console/printable.h"

namespace quorvan {

namespace {

// Drops one leading plus before parse_float sees the text, so "+1.5" is read as "1.5". A second
// plus is left in place for parse_float to judge.
std::optional<float> number_of(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parse_float(text);
}

// Accepts the text only when from_chars uses all of it: "12" gives 12, while "12x", an empty text,
// a leading plus and a number too large for Integer all give none. With an unsigned Integer a
// minus sign is refused too, instead of wrapping round to a large value.
template <typename Integer>
std::optional<Integer> integer_of(std::string_view text) {
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// RANGE:FIGURE, the figure with any letters after it.
struct Pair {
    float range = 0;
    float figure = 0;
    // A view into the text given to pair_of, so it must not outlive that text. Empty when no
    // letters followed the figure.
    std::string_view unit;
};

// Splits at the first colon, then walks back from the end over the letters to part the unit from
// the figure. "600:12.5mil" gives range 600, figure 12.5 and unit "mil". The unit is not judged
// here, since the callers differ in what they allow; a missing colon or an unreadable number on
// either side gives none.
std::optional<Pair> pair_of(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view figure = text.substr(colon + 1);
    std::size_t letters = figure.size();
    while (letters > 0 && std::isalpha(static_cast<unsigned char>(figure[letters - 1]))) --letters;
    const std::optional<float> range = number_of(text.substr(0, colon));
    const std::optional<float> value = number_of(figure.substr(0, letters));
    if (!range || !value) return std::nullopt;
    return Pair{*range, *value, figure.substr(letters)};
}

std::string given_twice(std::string_view name) { return std::string(name) + " is given twice"; }

// Quotes the value through printable because it is raw typed text; the name needs no such care,
// having matched a known option before this is called.
std::string malformed(std::string_view name, std::string_view value, std::string_view form) {
    return std::string(name) + " '" + printable(value) + "': " + std::string(form);
}

}  // namespace

// These names and the comparisons in take_solve_option must be kept in step: a name only listed
// here passes is_solve_option but is then answered as unknown, and one only compared there is not
// recognised by is_solve_option. The defaults in the help are words only; an option not given
// stays empty in the request.
const std::vector<CardSolveOption> card_solve_options = {
    {"--velocity-temperature", "F", "the powder's temperature the velocity was measured at (default 59 F)"},
    {"--powder-temperature", "F", "the powder's temperature today (default the air's)"},
    {"--sensitivity", "FPS_PER_F", "the velocity's change per degree of the powder (default 0)"},
    {"--zero-temperature", "F", "of the air the rifle was zeroed in (default today's): the zero's shift"},
    {"--zero-pressure", "INHG", "the station pressure the rifle was zeroed in (default today's)"},
    {"--zero-humidity", "PCT", "the relative humidity the rifle was zeroed in (default today's)"},
    {"--zero-altitude", "FT", "in place of --zero-pressure: the standard atmosphere's where it was zeroed"},
    {"--zero-powder-temperature", "F", "the powder's temperature when zeroed (default the zero day's air)"},
    {"--velocity-at", "RANGE:FPS", "a velocity measured down range: with --solve coefficient"},
    {"--observed", "RANGE:VALUE",
     "the come-up that hit there, moa (default) or mil, or the path in in; again for more"},
    {"--solve", "velocity|coefficient", "true the point-mass model's velocity or coefficient to the above"},
    {"--target", "WxH", "the chance of a hit on a rectangle W x H inches (cm), held at its centre"},
    {"--target-circle", "D", "the same on a circle of diameter D"},
    {"--velocity-sd", "FPS", "the muzzle velocity's standard deviation"},
    {"--coefficient-sd", "PCT", "the coefficient's uncertainty, one sigma in %"},
    {"--wind-sd", "MPH", "the wind speed's uncertainty, one sigma"},
    {"--wind-angle-sd", "DEG", "the wind direction's uncertainty, one sigma"},
    {"--range-sd", "YD", "the range finder's error, one sigma"},
    {"--group", "MOA", "the extreme spread of the rifle's groups"},
    {"--group-shots", "N", "the shots of those groups, 2 to 30 (default 5)"},
    {"--samples", "N", "shots drawn, 100 to 1000000 (default 10000)"},
    {"--seed", "N", "of the draws (default 1): the same seed, the same figures"},
};

bool is_solve_option(std::string_view name) {
    return std::any_of(card_solve_options.begin(), card_solve_options.end(),
                       [&](const CardSolveOption& option) { return option.name == name; });
}

// Returns none when the value was taken and the refusal's text otherwise. Only the form of a value
// is checked, not its range or how it fits with other options, so a negative deviation is stored
// as typed. Figures stay in the card's units.
std::optional<std::string> take_solve_option(std::string_view name, std::string_view value, CardSolveRequest& request) {
    // Shared by the options that take one plain number. An occupied field means the option came
    // before, so the first value is kept; a value that fails to parse leaves the field empty.
    const auto number = [&](std::optional<float>& field) -> std::optional<std::string> {
        if (field) return given_twice(name);
        field = number_of(value);
        if (!field) return malformed(name, value, "not a number");
        return std::nullopt;
    };
    if (name == "--velocity-temperature") return number(request.velocity_temperature);
    if (name == "--powder-temperature") return number(request.powder_temperature);
    if (name == "--sensitivity") return number(request.sensitivity);
    if (name == "--zero-temperature") return number(request.zero_temperature);
    if (name == "--zero-pressure") return number(request.zero_pressure);
    if (name == "--zero-humidity") return number(request.zero_humidity);
    if (name == "--zero-altitude") return number(request.zero_altitude);
    if (name == "--zero-powder-temperature") return number(request.zero_powder_temperature);
    if (name == "--velocity-sd") return number(request.velocity_sd);
    if (name == "--coefficient-sd") return number(request.coefficient_sd);
    if (name == "--wind-sd") return number(request.wind_sd);
    if (name == "--wind-angle-sd") return number(request.wind_angle_sd);
    if (name == "--range-sd") return number(request.range_sd);
    if (name == "--group") return number(request.group);
    if (name == "--group-shots" || name == "--samples") {
        // A reference, so that the duplicate check and the store below act on whichever field the
        // name selects.
        std::optional<int>& field = name == "--samples" ? request.samples : request.group_shots;
        if (field) return given_twice(name);
        field = integer_of<int>(value);
        if (!field) return malformed(name, value, "not a whole number");
        return std::nullopt;
    }
    if (name == "--seed") {
        if (request.seed) return given_twice(name);
        request.seed = integer_of<std::uint64_t>(value);
        if (!request.seed) return malformed(name, value, "the seed is a whole number, 0 or more");
        return std::nullopt;
    }
    if (name == "--solve") {
        if (request.solve) return given_twice(name);
        if (value == "velocity") {
            request.solve = TruedFigure::velocity;
        } else if (value == "coefficient") {
            request.solve = TruedFigure::coefficient;
        } else {
            return malformed(name, value, "velocity or coefficient");
        }
        return std::nullopt;
    }
    if (name == "--velocity-at") {
        if (request.velocity_at) return given_twice(name);
        const std::optional<Pair> pair = pair_of(value);
        // The velocity takes no unit of its own: "500:1800" is accepted, "500:1800fps" is refused.
        if (!pair || !pair->unit.empty()) return malformed(name, value, "RANGE:VELOCITY, two numbers");
        request.velocity_at = VelocityAt{pair->range, pair->figure};
        return std::nullopt;
    }
    if (name == "--observed") {
        const std::optional<Pair> pair = pair_of(value);
        // Gathers two failures, a malformed pair and an unknown unit, into one empty result, so a
        // single refusal covers both. The match is exact: "600:12.5" and "600:12.5moa" are both
        // moa, but "600:12.5MOA" is refused.
        const auto unit = [&]() -> std::optional<ObservedUnit> {
            if (!pair) return std::nullopt;
            if (pair->unit.empty() || pair->unit == "moa") return ObservedUnit::moa;
            if (pair->unit == "mil") return ObservedUnit::mil;
            if (pair->unit == "in") return ObservedUnit::inches;
            return std::nullopt;
        }();
        if (!unit) return malformed(name, value, "RANGE:VALUE with moa, mil or in after it");
        // Appended with no duplicate check, as each observation adds to the list. The pair can be
        // read here because a unit is only found when there is one.
        request.observed.push_back(Observation{pair->range, pair->figure, *unit});
        return std::nullopt;
    }
    if (name == "--target" || name == "--target-circle") {
        // Both shapes fill the same field, so this refuses a repeated option as well as one of
        // each.
        if (request.target) return std::string("give one --target or --target-circle");
        if (name == "--target-circle") {
            const std::optional<float> diameter = number_of(value);
            if (!diameter) return malformed(name, value, "not a number");
            // A circle carries its diameter as both width and height.
            request.target = Target{TargetShape::circle, *diameter, *diameter};
            return std::nullopt;
        }
        // Splits at the first x of either case: "18x30" is 18 wide and 30 high. Without one, both
        // sides come out empty and the refusal below is given.
        const std::size_t by = value.find_first_of("xX");
        const std::optional<float> width = by == std::string_view::npos ? std::nullopt : number_of(value.substr(0, by));
        const std::optional<float> height =
            by == std::string_view::npos ? std::nullopt : number_of(value.substr(by + 1));
        if (!width || !height) return malformed(name, value, "WxH, two numbers");
        request.target = Target{TargetShape::rectangle, *width, *height};
        return std::nullopt;
    }
    return "unknown option '" + printable(name) + "'";
}

std::string significant_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Builds the line from left to right: the temperature, then just those other figures the zero day
// gives, then the shift. The figures come in the program's units and are converted as they are
// written.
std::string zero_day_text(const ZeroDay& day, const AirSetting& today, const std::optional<ZeroShift>& shift,
                          double zero_yd, Units units) {
    const auto figure = [&](double imperial, Quantity quantity, int decimals) {
        return decimals_text(in_units(static_cast<float>(imperial), quantity, units), decimals) + " " +
               std::string(unit_name(quantity, units));
    };
    constexpr int temperature_decimals = 1;
    constexpr int pressure_decimals = 2;
    constexpr int shift_decimals = 1;
    // The temperature is read from zero_day_air, not from the day itself, and is dereferenced
    // unchecked, so that function must return one.
    std::string line =
        "Zero day " + figure(*zero_day_air(day, today).temperature_f, Quantity::temperature, temperature_decimals);
    if (day.pressure_inhg) line += ", " + figure(*day.pressure_inhg, Quantity::pressure, pressure_decimals);
    if (day.altitude_ft) line += ", " + figure(*day.altitude_ft, Quantity::altitude, 0);
    if (day.humidity_pct) line += ", humidity " + decimals_text(*day.humidity_pct, 0) + " %";
    if (day.powder_temperature_f) {
        line += ", powder " + figure(*day.powder_temperature_f, Quantity::temperature, temperature_decimals);
    }
    if (!shift) return line + ": no shift figured, the zero range is beyond the model's reach";
    const std::string at = " at " + figure(zero_yd, Quantity::range, 1);
    // The size is written without its sign, which the last line turns into a word: a path of 1.3
    // in reads "1.3 in high", one of -1.3 in "1.3 in low".
    const std::string size =
        decimals_text(std::abs(in_units(static_cast<float>(shift->path), Quantity::length, units)), shift_decimals);
    // Tests the rounded text, not the shift, so that one too small to show is not called high or
    // low.
    if (size == "0") return line + ": no shift" + at;
    return line + ": " + size + " " + std::string(unit_name(Quantity::length, units)) +
           (shift->path > 0 ? " high" : " low") + at;
}

}  // namespace quorvan
