// The conversions between the card's two systems of units.
#include "card/card_units.h"

#include <cmath>

#include "ballistics/trajectory.h"

namespace quorvan {

std::string key_in(std::string_view name, Quantity quantity, Units units) {
    const QuantityUnits& entry = units_of(quantity);
    return std::string(name) + "_" + std::string(units == Units::metric ? entry.metric_key : entry.imperial_key);
}

float in_units(float imperial, Quantity quantity, Units units) {
    if (units == Units::imperial) return imperial;
    const QuantityUnits& entry = units_of(quantity);
    return stored_single(static_cast<long double>(imperial) * entry.scale + entry.offset);
}

Bounds bounds_in(double lowest, double highest, Quantity quantity, Units units) {
    const float low = in_units(static_cast<float>(lowest), quantity, units);
    const float high = in_units(static_cast<float>(highest), quantity, units);
    if (units == Units::imperial || quantity == Quantity::none) return {low, high};
    return {std::ceil(low), std::floor(high)};
}

float from_units(float value, Quantity quantity, Units units) {
    if (units == Units::imperial) return value;
    const QuantityUnits& entry = units_of(quantity);
    return stored_single((static_cast<long double>(value) - entry.offset) / entry.scale);
}

}  // namespace quorvan
