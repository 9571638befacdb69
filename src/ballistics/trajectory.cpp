// The closed-form trajectory model. Each step is one expression evaluated in long double
// (the 64-bit significand of the x86-64 extended type) from single-precision operands,
// and its result is stored as float; later steps read the stored floats.
#include "ballistics/trajectory.h"

#include <cmath>
#include <limits>

namespace quorvan {

namespace {

// The model's constants, each the single-precision value nearest its decimal form.
constexpr float velocity_decay = 0.00863f;  // per yard of range, divided by the coefficient
constexpr float retardation_numerator = 2.878f;
constexpr float time_factor = 0.003f;        // multiplier of range times retardation_factor
constexpr float loss_weight = 0.37f;         // weight of the fractional velocity loss
constexpr float undiminished_drop = 193.0f;  // in/s^2 for a bullet that has lost no velocity
constexpr float height_factor = 48.6f;       // multiplier of the squared zero time
constexpr float sight_share = 0.4f;          // share of the sight height taken off the height
constexpr float yards_per_unit = 100.0f;     // slopes are in inches per 100 yards

static_assert(std::numeric_limits<Wide>::digits >= 64, "the model needs a 64-bit significand");

Wide square(Wide value) { return value * value; }

// A quotient with the IEEE result also for a zero divisor (an infinity, or NaN for 0/0),
// so that a load at the pole of the time of flight yields figures that are not finite.
Wide quotient(Wide dividend, Wide divisor) {
    if (divisor != 0) return dividend / divisor;
    if (dividend == 0 || std::isnan(dividend)) return std::numeric_limits<Wide>::quiet_NaN();
    const bool negative = std::signbit(dividend) != std::signbit(divisor);
    return negative ? -std::numeric_limits<Wide>::infinity() : std::numeric_limits<Wide>::infinity();
}

// The bullet's time of flight from the muzzle to range `x`, slowed by the retardation factor `k`.
float time_of_flight(float v0, float x, float k) {
    return stored(quotient(wide(feet_per_yard), (1 - ((wide(time_factor) * wide(x)) * wide(k))) * wide(v0)) * wide(x));
}

// The drop per second squared of a bullet that has slowed from `v0` to `remaining`: the
// undiminished drop, less a share of the fraction of its velocity lost.
float drop_factor(float v0, float remaining) {
    return stored((1 - quotient((wide(v0) - wide(remaining)) * wide(loss_weight), wide(v0))) * wide(undiminished_drop));
}

// How strongly the bullet is slowed, shared by the times of flight to every range.
float retardation_of(float v0, float c) {
    return stored(quotient(wide(retardation_numerator), std::sqrt(wide(v0)) * wide(c)));
}

// The figures that the model works out alike for the zero range and for the target
// range, here for any range X.
struct RangeSteps {
    float velocity = 0;     // the remaining velocity at X
    float time = 0;         // the time of flight to X
    float drop_factor = 0;  // the drop factor from the velocity left at X
    float drop = 0;         // the fall below the bore line at X
    float bore_slope = 0;   // the bore slope that puts the bullet on the line of sight at X
};

RangeSteps range_steps(const LoadData& load, float k, float x) {
    const float v0 = load.muzzle_velocity;
    const float h = load.sight_height;
    const float c = load.ballistic_coefficient;
    RangeSteps at;
    // The velocity law: the square root of the velocity falls linearly with range.
    at.velocity = stored(square(std::sqrt(wide(v0)) - quotient(wide(velocity_decay) * wide(x), wide(c))));
    at.time = time_of_flight(v0, x, k);
    at.drop_factor = drop_factor(v0, at.velocity);
    // The fall below the bore line.
    at.drop = stored(square(wide(at.time)) * wide(at.drop_factor));
    at.bore_slope = stored(quotient((wide(at.drop) + wide(h)) * wide(yards_per_unit), wide(x)));
    return at;
}

// The path at X relative to the line of sight when zeroed at the zero range, from the
// difference of the two stored slopes.
float path_at(float zero_bore_slope, float bore_slope, float x) {
    return stored(quotient((wide(zero_bore_slope) - wide(bore_slope)) * wide(x), wide(yards_per_unit)));
}

}  // namespace

void compute_trajectory(const LoadData& load, TrajectoryResult& result) {
    const float h = load.sight_height;
    const float z = load.zero_range;
    const float r = load.target_range;

    // Every step reads only stored figures, so running those of the zero range and of
    // the target range one range after the other gives what running them interleaved does.
    result.retardation_factor = retardation_of(load.muzzle_velocity, load.ballistic_coefficient);
    const RangeSteps zero = range_steps(load, result.retardation_factor, z);
    const RangeSteps target = range_steps(load, result.retardation_factor, r);

    result.zero_velocity = zero.velocity;
    result.target_velocity = target.velocity;
    result.zero_time = zero.time;
    result.target_time = target.time;
    result.zero_drop_factor = zero.drop_factor;
    result.target_drop_factor = target.drop_factor;
    result.zero_drop = zero.drop;
    result.target_drop = target.drop;

    // The greatest height of the path above the line of sight, short of the zero range.
    result.max_path_height =
        stored((square(wide(result.zero_time)) * wide(height_factor)) - (wide(sight_share) * wide(h)));

    // The bore slopes, and from their difference the path at the target.
    result.zero_bore_slope = zero.bore_slope;
    result.target_bore_slope = target.bore_slope;
    result.target_path = path_at(zero.bore_slope, target.bore_slope, r);

    // The sign and the word of the path rest on the ranges alone.
    const bool near = target_is_near(load);
    result.path_sign = near ? "+" : "-";
    result.path_word = near ? "Rise " : "Drop ";

    // A target at exactly half the zero range shows the greatest path height.
    if (near && wide(r) == wide(z) / 2) result.target_path = result.max_path_height;
}

RangeFigures figures_at_range(const LoadData& load, float range) {
    const float k = retardation_of(load.muzzle_velocity, load.ballistic_coefficient);
    const RangeSteps zero = range_steps(load, k, load.zero_range);
    const RangeSteps at = range_steps(load, k, range);
    return {at.velocity, at.time, path_at(zero.bore_slope, at.bore_slope, range)};
}

float pole_of_time_of_flight(const LoadData& load) {
    const float k = retardation_of(load.muzzle_velocity, load.ballistic_coefficient);
    return stored(quotient(1, wide(time_factor) * wide(k)));
}

float stored_single(long double value) {
    // Values from here on round to infinity: the midpoint between the largest float and 2^128.
    constexpr long double overflow = 0x1.ffffffp127L;
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value >= overflow) return std::numeric_limits<float>::infinity();
    if (value <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool figures_are_finite(const TrajectoryResult& result) {
    const float figures[] = {
        result.zero_velocity, result.target_velocity,  result.retardation_factor, result.zero_time,
        result.target_time,   result.zero_drop_factor, result.target_drop_factor, result.zero_drop,
        result.target_drop,   result.max_path_height,  result.zero_bore_slope,    result.target_bore_slope,
        result.target_path,
    };
    for (float figure : figures) {
        if (!std::isfinite(figure)) return false;
    }
    return true;
}

}  // namespace quorvan
