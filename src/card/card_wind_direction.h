// Where the wind blows from, as the card takes it: degrees from the line of fire (0 from
// behind the shooter, 90 from the right, 180 from the target, 270 from the left), or a
// shooter's clock hours (12h from the target, 3h from the right, 6h from behind, 9h
// from the left).
#pragma once

#include <optional>
#include <string_view>

namespace quorvan {

inline constexpr float most_wind_degrees = 360;
inline constexpr float most_wind_hours = 12;

// The degrees of a direction in clock hours: 12h is 180, 3h 90, 6h 0, 9h 270.
float degrees_of_hours(float hours);

// A direction as typed, in degrees: a number of degrees from 0 to 360, or of hours from
// 0 to 12 followed by h ("3h", "1.5H"); none for anything else.
std::optional<float> wind_direction_of(std::string_view typed);

}  // namespace quorvan
