// A coefficient from two velocities: the muzzle velocity and one measured down range (a
// chronograph at a distance, a radar) give the coefficient of the shot's drag function
// that joins them in the shot's air: solved, not looked up.
#pragma once

#include "flight/truing.h"

namespace quorvan {

// The velocity found within this of the one measured down range.
inline constexpr double velocity_pair_tolerance_fps = 1e-3;

// The coefficient (the shot's drag function, air and muzzle velocity; the zero solved for
// each value tried) whose bullet flies at `velocity` ft/s at `range` yd. Refused as bad
// input for a range not ahead or a velocity not below the muzzle's; refused when no
// coefficient above 0 and below 1 slows the bullet so.
TruingOutcome coefficient_from_velocities(const Shot& shot, double range, double velocity);

}  // namespace quorvan
