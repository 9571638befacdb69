// The wind's direction in degrees or in a shooter's clock hours.
#include "card/card_wind_direction.h"

#include <cmath>

#include "console/number_format.h"

namespace quorvan {

namespace {

constexpr float degrees_per_hour = 30;
constexpr float from_the_target = 180;  // degrees: 12 o'clock, a head wind

}  // namespace

float degrees_of_hours(float hours) {
    // Clockwise on the clock face is the other way round from the degrees.
    const float degrees = std::fmod(from_the_target - hours * degrees_per_hour, most_wind_degrees);
    return degrees < 0 ? degrees + most_wind_degrees : degrees;
}

std::optional<float> wind_direction_of(std::string_view typed) {
    const bool hours = typed.ends_with('h') || typed.ends_with('H');
    if (hours) typed.remove_suffix(1);
    if (!typed.empty() && typed.front() == '+') typed.remove_prefix(1);
    const std::optional<float> value = parse_float(typed);
    if (!value || !(*value >= 0 && *value <= (hours ? most_wind_hours : most_wind_degrees))) return std::nullopt;
    return hours ? degrees_of_hours(*value) : *value;
}

}  // namespace quorvan
