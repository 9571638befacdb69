// The angles a shooter dials and holds: the minute of angle and the milliradian, and the
// inches they are at a range.
#pragma once

namespace quorvan {

// A true minute of angle is 1.047 in at 100 yd, a milliradian 3.6 in.
inline constexpr double inches_per_moa_per_yard = 1.047 / 100;
inline constexpr double inches_per_mil_per_yard = 3.6 / 100;

// A path (in, + above the line of sight) at `range_yd` as the angle it is seen at, + up.
inline double moa_of_path(double path_in, double range_yd) { return path_in / (inches_per_moa_per_yard * range_yd); }

// An angle at a range as inches there.
inline double inches_of_moa(double moa, double range_yd) { return moa * inches_per_moa_per_yard * range_yd; }
inline double inches_of_mil(double mil, double range_yd) { return mil * inches_per_mil_per_yard * range_yd; }

}  // namespace quorvan
