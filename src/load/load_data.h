// The inputs of the load in hand, and why a load is refused. Every number is single
// precision, as typed.
#pragma once

#include <string>
#include <string_view>

namespace quorvan {

struct LoadData {
    std::string cartridge;            // as typed, may be empty; printed on the insert only
    float bullet_weight = 0;          // grains
    float bullet_diameter = 0;        // inches
    float muzzle_velocity = 0;        // feet per second
    float sight_height = 0;           // inches above the centre of the bore
    float zero_range = 0;             // yards
    float target_range = 0;           // yards
    float ballistic_coefficient = 0;  // from the catalogue or typed at the coefficient prompt
    float bullet_type_choice = 0;     // the number typed at a type menu, as read
};

// Why a load is refused. The first four are the form's own checks, in the order they
// are tested; unsupported_diameter is raised by the bullet type selection.
enum class LoadRefusal {
    velocity_below_minimum,  // a muzzle velocity other than 0 and below 1400 fps
    velocity_above_maximum,  // a muzzle velocity above 4000 fps
    diameter_not_below_one,  // a bullet diameter of 1 inch or more
    blank_values,            // weight, diameter, velocity, zero or target range is 0
    unsupported_diameter,    // a diameter the bullet catalogue does not hold
};

// The muzzle velocities the program works with, and the form's reasons for refusing
// one outside them.
inline constexpr float lowest_muzzle_velocity = 1400;   // feet per second
inline constexpr float highest_muzzle_velocity = 4000;  // feet per second
inline constexpr std::string_view velocity_below_minimum_reason =
    "SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps.";
inline constexpr std::string_view velocity_above_maximum_reason =
    "SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES OVER 4000 fps.";

}  // namespace quorvan
