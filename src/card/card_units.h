// The card's two systems of units: what each quantity is called in each, and the
// conversion from the program's own units (yards, ft/s, ft-lb, inches, mph, and for the
// air °F, inHg and feet), in which the model computes.
#pragma once

#include <string>
#include <string_view>

namespace quorvan {

enum class Units { imperial, metric };

enum class Quantity {
    none,         // the same in both: MOA, MIL, seconds, grains, a coefficient
    range,        // yd, m
    velocity,     // ft/s, m/s
    energy,       // ft-lb, J
    length,       // in, cm: the path, the drift, the sight's height
    wind,         // mph, km/h
    temperature,  // °F, °C
    pressure,     // inHg, hPa
    altitude,     // ft, m
};

// How one quantity reads in the two systems: metric = imperial x scale + offset.
struct QuantityUnits {
    Quantity quantity;
    std::string_view imperial;      // "yd"
    std::string_view metric;        // "m"
    std::string_view imperial_key;  // ending a CSV or JSON key: "zero_yd"
    std::string_view metric_key;    // "zero_m"
    long double scale;
    long double offset;
};

inline constexpr QuantityUnits quantity_units[] = {
    {Quantity::none, "", "", "", "", 1.0L, 0.0L},
    {Quantity::range, "yd", "m", "yd", "m", 0.9144L, 0.0L},
    {Quantity::velocity, "ft/s", "m/s", "fps", "mps", 0.3048L, 0.0L},
    {Quantity::energy, "ft-lb", "J", "ftlb", "j", 1.3558179483314004L, 0.0L},  // 0.3048 m x 4.4482216152605 N
    {Quantity::length, "in", "cm", "in", "cm", 2.54L, 0.0L},
    {Quantity::wind, "mph", "km/h", "mph", "kmh", 1.609344L, 0.0L},
    {Quantity::temperature, "F", "C", "f", "c", 5.0L / 9.0L, -32.0L * 5.0L / 9.0L},  // degrees; the screen adds its °
    {Quantity::pressure, "inHg", "hPa", "inhg", "hpa", 33.86388640341L, 0.0L},
    {Quantity::altitude, "ft", "m", "ft", "m", 0.3048L, 0.0L},
};

constexpr const QuantityUnits& units_of(Quantity quantity) {
    for (const QuantityUnits& entry : quantity_units) {
        if (entry.quantity == quantity) return entry;
    }
    return quantity_units[0];
}

// The name of the unit of a quantity in a system: "yd", "km/h".
constexpr std::string_view unit_name(Quantity quantity, Units units) {
    return units == Units::metric ? units_of(quantity).metric : units_of(quantity).imperial;
}

// A key for a figure of the quantity in a system: key_in("zero", range, metric) is "zero_m".
std::string key_in(std::string_view name, Quantity quantity, Units units);

// A figure in the program's own unit, in the system's: each conversion one expression
// at extended precision, stored as a float.
float in_units(float imperial, Quantity quantity, Units units);

// A figure in the system's unit, in the program's own.
float from_units(float value, Quantity quantity, Units units);

// The bounds of a figure as a system states them, each a round number in its unit: the
// program's own in imperial units; in metric units the whole numbers within them
// (-60 to 140 F is -51 to 60 C, 1400 to 4000 ft/s is 427 to 1219 m/s).
struct Bounds {
    float lowest;
    float highest;
    bool hold(float value) const { return value >= lowest && value <= highest; }
};
Bounds bounds_in(double lowest, double highest, Quantity quantity, Units units);

}  // namespace quorvan
