// The conversions between the card's two systems of units, and figures written as they mean.
#include "card/card_units.h"

#include <cmath>
#include <cstdio>

#include "ballistics/trajectory.h"

namespace quorvan {

// Converts figures between the program's own units and the card's chosen system, rounds them and
// writes them as text. The factors and decimals come from the header's table, so a change there
// reaches both figures and bounds. A figure for display is converted first, rounded in its target
// unit, then printed and stripped of trailing zeros.
std::string decimals_text(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string_view digits(text);
    // Only zeros after a decimal point may go: "20.50" becomes "20.5", but "100" printed to no
    // places stays whole.
    if (digits.find('.') != std::string_view::npos) {
        digits = digits.substr(0, digits.find_last_not_of('0') + 1);
        if (digits.ends_with('.')) digits.remove_suffix(1);
    }
    if (digits == "-0") digits = "0";
    return std::string(digits);
}

std::string key_in(std::string_view name, Quantity quantity, Units units) {
    return std::string(name) + "_" + std::string(system_unit(quantity, units).key);
}

float in_units(float imperial, Quantity quantity, Units units) {
    if (units == Units::imperial) return imperial;
    const QuantityUnits& entry = units_of(quantity);
    return stored_single(static_cast<long double>(imperial) * entry.scale + entry.offset);
}

float from_units(float value, Quantity quantity, Units units) {
    if (units == Units::imperial) return value;
    const QuantityUnits& entry = units_of(quantity);
    // Undoes in_units in reverse order, offset before scale: 0 C plus 17.78, divided by 5/9, is 32
    // F.
    return stored_single((static_cast<long double>(value) - entry.offset) / entry.scale);
}

double rounded_in(double value, Quantity quantity, Units units) {
    const int decimals = system_unit(quantity, units).decimals;
    // as_it_is is -1, and as a power of ten it would round to tens.
    if (decimals == as_it_is || !std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::string system_text(double value, Quantity quantity, Units units) {
    const int decimals = system_unit(quantity, units).decimals;
    if (decimals == as_it_is) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    // Rounded before printing because printf usually takes an exact half to the even digit: 2.5 to
    // no places would print "2", not "3".
    return decimals_text(rounded_in(value, quantity, units), decimals);
}

std::string units_text(double imperial, Quantity quantity, Units units) {
    return system_text(in_units(static_cast<float>(imperial), quantity, units), quantity, units);
}

Bounds bounds_in(double lowest, double highest, Quantity quantity, Units units) {
    const float low = in_units(static_cast<float>(lowest), quantity, units);
    const float high = in_units(static_cast<float>(highest), quantity, units);
    if (units == Units::imperial || quantity == Quantity::none) return {low, high};
    // The round numbers within the bounds, to the places the unit's bounds are stated to.
    const double scale = std::pow(10.0, system_unit(quantity, units).bound_decimals);
    // The slack of 1e-4 keeps a bound that is round but for float error: 59.99999 still floors to
    // 60, while 426.72 rises to 427.
    return {static_cast<float>(std::ceil(low * scale - 1e-4) / scale),
            static_cast<float>(std::floor(high * scale + 1e-4) / scale)};
}

std::string bounds_text(const Bounds& bounds, Quantity quantity, Units units) {
    // Imperial bounds are not rounded by bounds_in, so up to six places are kept.
    const int decimals = units == Units::metric ? system_unit(quantity, units).bound_decimals : 6;
    std::string text = decimals_text(bounds.lowest, decimals) + " to " + decimals_text(bounds.highest, decimals);
    const std::string_view word = unit_word(quantity, units);
    return word.empty() ? text : text + " " + std::string(word);
}

}  // namespace quorvan
