// The closed-form trajectory model. Each step is one expression evaluated in long double
// (the 64-bit significand of the x86-64 extended type) from single-precision operands,
// and its result is stored as float; later steps read the stored floats.
#include "ballistics/trajectory.h"

#include <cmath>
#include <limits>

namespace quorvan {

namespace {

using Wide = long double;

// The model's constants, each the single-precision value nearest its decimal form.
constexpr float velocity_decay = 0.00863f;  // per yard of range, divided by the coefficient
constexpr float retardation_numerator = 2.878f;
constexpr float feet_per_yard = 3.0f;
constexpr float time_factor = 0.003f;        // multiplier of range times retardation_factor
constexpr float loss_weight = 0.37f;         // weight of the fractional velocity loss
constexpr float undiminished_drop = 193.0f;  // in/s^2 for a bullet that has lost no velocity
constexpr float height_factor = 48.6f;       // multiplier of the squared zero time
constexpr float sight_share = 0.4f;          // share of the sight height taken off the height
constexpr float yards_per_unit = 100.0f;     // slopes are in inches per 100 yards

static_assert(std::numeric_limits<Wide>::digits >= 64, "the model needs a 64-bit significand");

Wide wide(float value) { return static_cast<Wide>(value); }

Wide square(Wide value) { return value * value; }

// A quotient with the IEEE result also for a zero divisor (an infinity, or NaN for 0/0),
// so that a load at the pole of the time of flight yields figures that are not finite.
Wide quotient(Wide dividend, Wide divisor) {
    if (divisor != 0) return dividend / divisor;
    if (dividend == 0 || std::isnan(dividend)) return std::numeric_limits<Wide>::quiet_NaN();
    const bool negative = std::signbit(dividend) != std::signbit(divisor);
    return negative ? -std::numeric_limits<Wide>::infinity() : std::numeric_limits<Wide>::infinity();
}

// A wide value rounded to single precision; beyond the float range it is an infinity,
// as an IEEE store would give.
float stored(Wide value) {
    // Values from here on round to infinity: the midpoint between the largest float and 2^128.
    constexpr Wide overflow = 0x1.ffffffp127L;
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value >= overflow) return std::numeric_limits<float>::infinity();
    if (value <= -overflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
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

}  // namespace

void compute_trajectory(const LoadData& load, TrajectoryResult& result) {
    const float v0 = load.muzzle_velocity;
    const float h = load.sight_height;
    const float z = load.zero_range;
    const float r = load.target_range;
    const float c = load.ballistic_coefficient;

    // The remaining velocities at the zero and target ranges: the square root of the
    // velocity falls linearly with range.
    result.zero_velocity = stored(square(std::sqrt(wide(v0)) - quotient(wide(velocity_decay) * wide(z), wide(c))));
    result.target_velocity = stored(square(std::sqrt(wide(v0)) - quotient(wide(velocity_decay) * wide(r), wide(c))));

    // How strongly the bullet is slowed, shared by both times of flight.
    result.retardation_factor = stored(quotient(wide(retardation_numerator), std::sqrt(wide(v0)) * wide(c)));

    // The times of flight to the zero range and to the target.
    result.zero_time = time_of_flight(v0, z, result.retardation_factor);
    result.target_time = time_of_flight(v0, r, result.retardation_factor);

    // The drop factors, from the velocities left at each range.
    result.zero_drop_factor = drop_factor(v0, result.zero_velocity);
    result.target_drop_factor = drop_factor(v0, result.target_velocity);

    // The fall below the bore line at the zero range and at the target.
    result.zero_drop = stored(square(wide(result.zero_time)) * wide(result.zero_drop_factor));
    result.target_drop = stored(square(wide(result.target_time)) * wide(result.target_drop_factor));

    // The greatest height of the path above the line of sight, short of the zero range.
    result.max_path_height =
        stored((square(wide(result.zero_time)) * wide(height_factor)) - (wide(sight_share) * wide(h)));

    // The bore slopes that put the bullet on the line of sight at the zero range and at
    // the target, and from their difference the path at the target when zeroed at the
    // zero range.
    result.zero_bore_slope = stored(quotient((wide(result.zero_drop) + wide(h)) * wide(yards_per_unit), wide(z)));
    result.target_bore_slope = stored(quotient((wide(result.target_drop) + wide(h)) * wide(yards_per_unit), wide(r)));
    result.target_path = stored(
        quotient((wide(result.zero_bore_slope) - wide(result.target_bore_slope)) * wide(r), wide(yards_per_unit)));

    // The sign and the word of the path rest on the ranges alone.
    const bool near = target_is_near(load);
    result.path_sign = near ? "+" : "-";
    result.path_word = near ? "Rise " : "Drop ";

    // A target at exactly half the zero range shows the greatest path height.
    if (near && wide(r) == wide(z) / 2) result.target_path = result.max_path_height;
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
