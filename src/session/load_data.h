// The inputs of the load in hand. Every number is single precision, as typed.
#pragma once

#include <string>

namespace quorvan {

struct LoadData {
    std::string cartridge;           // as typed, may be empty; printed on the insert only
    float bullet_weight = 0;         // grains
    float bullet_diameter = 0;       // inches
    float muzzle_velocity = 0;       // feet per second
    float sight_height = 0;          // inches above the centre of the bore
    float zero_range = 0;            // yards
    float target_range = 0;          // yards
    float ballistic_coefficient = 0; // from the catalogue or typed at the coefficient prompt
    float bullet_type_choice = 0;    // the number typed at a type menu, as read
};

}  // namespace quorvan
