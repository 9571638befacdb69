// The zero's own day: a rifle zeroed in one air with its powder at one temperature shoots
// higher or lower at the zero range in another. The launch angle of the zero day, flown in
// today's air at today's velocity, says by how much.
#pragma once

#include <optional>

#include "flight/point_mass.h"

namespace quorvan {

// How far the point of impact moved at the zero range.
struct ZeroShift {
    double path = 0;  // in, + above the line of sight
    double moa = 0;   // the same as an angle, + up
};

// The shift at the zero range of `today` (the same rifle and zero range, today's air,
// wind and velocity) from the zero solved for `zero_day`; none when either cannot reach
// the zero range.
std::optional<ZeroShift> zero_shift(const Shot& zero_day, const Shot& today);

}  // namespace quorvan
