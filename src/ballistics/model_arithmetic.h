// The model's arithmetic, shared by the trajectory and the range card: every step in
// extended precision (the 64-bit significand of long double), every figure stored as a
// float.
#pragma once

namespace quorvan {

using Wide = long double;

inline constexpr float feet_per_yard = 3.0f;

inline Wide wide(float value) { return static_cast<Wide>(value); }

// A value of extended precision rounded to single precision, as storing it does: an
// infinity beyond the float range, NaN for NaN.
float stored_single(Wide value);

inline float stored(Wide value) { return stored_single(value); }

}  // namespace quorvan
