// The closed-form trajectory model: LoadData in, TrajectoryResult out, no I/O.
#pragma once

#include <string>

#include "ballistics/model_arithmetic.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr float subsonic_limit = 1400.0f;  // ft/s

struct TrajectoryResult {
    float zero_velocity = 0;       // ft/s at the zero range
    float target_velocity = 0;     // ft/s at the target range
    float retardation_factor = 0;  // 2.878 / (sqrt(V0) * C)
    float zero_time = 0;           // s, muzzle to zero range
    float target_time = 0;         // s, muzzle to target range
    float zero_drop_factor = 0;    // in/s^2
    float target_drop_factor = 0;  // in/s^2
    float zero_drop = 0;           // in below the bore line at the zero range
    float target_drop = 0;         // in below the bore line at the target range
    float max_path_height = 0;     // in above the line of sight, muzzle to zero range
    float zero_bore_slope = 0;     // in per 100 yd
    float target_bore_slope = 0;   // in per 100 yd
    float target_path = 0;         // in relative to the line of sight at the target
    std::string path_sign;         // "+" when the target is near, otherwise "-"
    std::string path_word;         // "Rise " when the target is near, otherwise "Drop "
};

// The target is nearer than the zero range (strictly).
inline bool target_is_near(const LoadData& load) { return load.target_range < load.zero_range; }

// Fills every figure of the result in turn, each one expression at extended precision
// from the floats stored before it, and stores it as float.
void compute_trajectory(const LoadData& load, TrajectoryResult& result);

// The model's figures at any range X of the load (the target range replaced by X),
// each exactly as compute_trajectory stores it for a target at X.
struct RangeFigures {
    float velocity = 0;  // ft/s, the remaining velocity at the range
    float time = 0;      // s, the time of flight to the range
    float path = 0;      // in above the line of sight (+) or below (-), as the slopes give
                         // it: a range at half the zero range keeps its own path here
};
RangeFigures figures_at_range(const LoadData& load, float range);

// The range at which the time of flight has its pole, 1 / (0.003 k): beyond it the
// times turn negative. Negative for a negative coefficient, which has no pole ahead.
float pole_of_time_of_flight(const LoadData& load);

// Every stored figure is finite (a load at the pole of the time of flight, or one that
// overflows single precision, is not).
bool figures_are_finite(const TrajectoryResult& result);

}  // namespace quorvan
