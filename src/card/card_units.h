// The card's one table of units: for each quantity the card reads or writes, its unit in
// each system, the key ending a CSV or JSON figure of it, the conversion from the
// program's own unit (yards, ft/s, ft-lb, grains, inches, mph, and for the air °F, inHg
// and feet), in which the model computes, and the decimals a figure of it means when
// written. Every option of the card and every prompt of the screen reads through it, and
// every figure the writers write is rounded by it.
#pragma once

#include <string>
#include <string_view>

namespace quorvan {

enum class Units { imperial, metric };

enum class Quantity {
    none,                    // the same in both: MOA, MIL, seconds, degrees, a coefficient
    range,                   // yd, m: the ranges, the zero, the step
    sight,                   // in, cm: the sight's height above the bore
    length,                  // in, cm: the path, the drift, the spin drift, the rotation's
    velocity,                // ft/s, m/s
    weight,                  // gr, g: the bullet's
    energy,                  // ft-lb, J
    wind,                    // mph, km/h
    temperature,             // °F, °C
    temperature_difference,  // °F, °C: a span of temperature, no offset
    pressure,                // inHg, hPa
    altitude,                // ft, m
    twist,                   // in, mm: of the rifling, per turn
    bullet_length,           // in, mm
    target,                  // in, cm: a target's width, height or diameter
    vital,                   // in, cm: a vital zone's diameter
    sensitivity,             // ft/s per °F, m/s per °C: the powder's
};

// How one quantity reads in one system.
struct SystemUnit {
    std::string_view name;  // "yd", as a heading or a figure's unit shows it
    std::string_view key;   // ending a CSV or JSON key: "yd" in "zero_yd"
    std::string_view word;  // as a sentence names it: "yards"
    int decimals;           // a figure written in it means this many places
    int bound_decimals;     // the bounds of an option are stated to these places
};

// A row of the table: metric = imperial x scale + offset.
struct QuantityUnits {
    Quantity quantity;
    std::string_view what;  // the quantity in words, for the README's table and the tests
    SystemUnit imperial;
    SystemUnit metric;
    long double scale;
    long double offset;
};

// The factors of the table, each as defined.
namespace unit_factor {
inline constexpr long double metres_per_yard = 0.9144L;
inline constexpr long double metres_per_foot = 0.3048L;
inline constexpr long double centimetres_per_inch = 2.54L;
inline constexpr long double millimetres_per_inch = 25.4L;
inline constexpr long double grams_per_grain = 0.06479891L;
inline constexpr long double joules_per_foot_pound = 1.3558179483314004L;  // 0.3048 m x 4.4482216152605 N
inline constexpr long double kilometres_per_mile = 1.609344L;
inline constexpr long double celsius_per_fahrenheit = 5.0L / 9.0L;
inline constexpr long double hectopascals_per_inch_of_mercury = 33.86388640341L;
}  // namespace unit_factor

// A figure written "as it is": the table keeps no decimals for it.
inline constexpr int as_it_is = -1;

inline constexpr QuantityUnits quantity_units[] = {
    {Quantity::none, "", {"", "", "", as_it_is, 0}, {"", "", "", as_it_is, 0}, 1.0L, 0.0L},
    {Quantity::range,
     "range, zero, step",
     {"yd", "yd", "yards", 2, 0},
     {"m", "m", "metres", 2, 0},
     unit_factor::metres_per_yard,
     0.0L},
    {Quantity::sight,
     "sight height",
     {"in", "in", "in", 2, 0},
     {"cm", "cm", "cm", 2, 0},
     unit_factor::centimetres_per_inch,
     0.0L},
    {Quantity::length,
     "path, drift, spin drift, rotation",
     {"in", "in", "in", 1, 0},
     {"cm", "cm", "cm", 1, 0},
     unit_factor::centimetres_per_inch,
     0.0L},
    {Quantity::velocity,
     "velocity",
     {"ft/s", "fps", "ft/s", 1, 0},
     {"m/s", "mps", "m/s", 1, 0},
     unit_factor::metres_per_foot,
     0.0L},
    {Quantity::weight,
     "bullet weight",
     {"gr", "gr", "grains", 1, 0},
     {"g", "g", "g", 2, 1},
     unit_factor::grams_per_grain,
     0.0L},
    {Quantity::energy,
     "energy",
     {"ft-lb", "ftlb", "ft-lb", 0, 0},
     {"J", "j", "J", 0, 0},
     unit_factor::joules_per_foot_pound,
     0.0L},
    {Quantity::wind,
     "wind speed",
     {"mph", "mph", "mph", 1, 0},
     {"km/h", "kmh", "km/h", 1, 0},
     unit_factor::kilometres_per_mile,
     0.0L},
    // Degrees; the screen adds its °.
    {Quantity::temperature,
     "temperature",
     {"F", "f", "F", 1, 0},
     {"C", "c", "C", 1, 0},
     unit_factor::celsius_per_fahrenheit,
     -32.0L * unit_factor::celsius_per_fahrenheit},
    {Quantity::temperature_difference,
     "temperature difference",
     {"F", "f", "F", 1, 0},
     {"C", "c", "C", 1, 0},
     unit_factor::celsius_per_fahrenheit,
     0.0L},
    {Quantity::pressure,
     "station pressure",
     {"inHg", "inhg", "inHg", 2, 0},
     {"hPa", "hpa", "hPa", 2, 0},
     unit_factor::hectopascals_per_inch_of_mercury,
     0.0L},
    {Quantity::altitude,
     "altitude",
     {"ft", "ft", "ft", 0, 0},
     {"m", "m", "m", 0, 0},
     unit_factor::metres_per_foot,
     0.0L},
    {Quantity::twist,
     "twist (per turn)",
     {"in", "in", "in", 1, 0},
     {"mm", "mm", "mm", 0, 0},
     unit_factor::millimetres_per_inch,
     0.0L},
    {Quantity::bullet_length,
     "bullet length",
     {"in", "in", "in", 3, 0},
     {"mm", "mm", "mm", 1, 0},
     unit_factor::millimetres_per_inch,
     0.0L},
    {Quantity::target,
     "target size",
     {"in", "in", "in", 2, 0},
     {"cm", "cm", "cm", 1, 0},
     unit_factor::centimetres_per_inch,
     0.0L},
    {Quantity::vital,
     "vital zone",
     {"in", "in", "in", 1, 0},
     {"cm", "cm", "cm", 1, 0},
     unit_factor::centimetres_per_inch,
     0.0L},
    {Quantity::sensitivity,
     "powder's velocity sensitivity",
     {"ft/s per F", "fps_per_f", "ft/s per F", 2, 0},
     {"m/s per C", "mps_per_c", "m/s per C", 2, 0},
     unit_factor::metres_per_foot / unit_factor::celsius_per_fahrenheit,
     0.0L},
};

constexpr const QuantityUnits& units_of(Quantity quantity) {
    for (const QuantityUnits& entry : quantity_units) {
        if (entry.quantity == quantity) return entry;
    }
    return quantity_units[0];
}

constexpr const SystemUnit& system_unit(Quantity quantity, Units units) {
    return units == Units::metric ? units_of(quantity).metric : units_of(quantity).imperial;
}

// The name of the unit of a quantity in a system: "yd", "km/h".
constexpr std::string_view unit_name(Quantity quantity, Units units) { return system_unit(quantity, units).name; }

// The unit as a sentence names it: "yards", "km/h".
constexpr std::string_view unit_word(Quantity quantity, Units units) { return system_unit(quantity, units).word; }

// A key for a figure of the quantity in a system: key_in("zero", range, metric) is "zero_m".
std::string key_in(std::string_view name, Quantity quantity, Units units);

// A figure in the program's own unit, in the system's: each conversion one expression
// at extended precision, stored as a float.
float in_units(float imperial, Quantity quantity, Units units);

// A figure in the system's unit, in the program's own.
float from_units(float value, Quantity quantity, Units units);

// A figure in the system's unit rounded to what it means there, half away from zero.
double rounded_in(double value, Quantity quantity, Units units);

// A figure of the program's own unit written in the system's, rounded to what it means:
// no trailing zeros, no "-0" ("6.6" for a sight of 2.6 in in centimetres, "91.44").
std::string units_text(double imperial, Quantity quantity, Units units);

// A figure already in the system's unit written as units_text writes it.
std::string system_text(double value, Quantity quantity, Units units);

// A figure to so many decimals, without trailing zeros: "20", "1.3".
std::string decimals_text(double value, int decimals);

// The bounds of a figure as a system states them, each a round number in its unit: the
// program's own in imperial units; in metric units the round numbers within them
// (-60 to 140 F is -51 to 60 C, 1400 to 4000 ft/s is 427 to 1219 m/s).
struct Bounds {
    float lowest;
    float highest;
    bool hold(float value) const { return value >= lowest && value <= highest; }
};
Bounds bounds_in(double lowest, double highest, Quantity quantity, Units units);

// "1 to 4572 metres": the bounds as a refusal names them.
std::string bounds_text(const Bounds& bounds, Quantity quantity, Units units);

}  // namespace quorvan
