// The point-mass model: the bullet as a point slowed by the drag of its standard
// projectile (G1 or G7, scaled by its ballistic coefficient, in the air of the day),
// pulled down by gravity and carried by the wind; the launch angle solved so that the
// path crosses the line of sight at the zero range. Plain figures in, rows out, no I/O.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "flight/air.h"
#include "flight/drag_function.h"

namespace quorvan {

// The wind, as a speed and the direction it blows from, in degrees clockwise from the
// line of fire: 0 from behind the shooter (a tail wind), 90 from the right (a full-value
// crosswind, which carries the bullet to the left), 180 in the shooter's face.
struct Wind {
    double speed_mph = 0;
    double direction_deg = 90;
};

// What the model needs of a load, its rifle and the day.
struct Shot {
    DragFunction drag = DragFunction::g1;
    double coefficient = 0;      // lb/in^2, of the drag function above
    double muzzle_velocity = 0;  // ft/s
    double sight_height = 0;     // in above the centre of the bore
    double zero_range = 0;       // yd, where the path crosses the line of sight going down
    Air air;
    Wind wind;
};

// The muzzle velocities the model takes, and the slowest the bullet may go along the
// line of fire before its rows stop: below it the bullet falls more than it flies.
inline constexpr double lowest_flight_velocity = 500;    // ft/s
inline constexpr double highest_flight_velocity = 5000;  // ft/s
inline constexpr double lowest_usable_velocity = 100;    // ft/s, along the line of fire

// The bullet at one range.
struct FlightRow {
    double range = 0;     // yd
    double velocity = 0;  // ft/s
    double mach = 0;      // velocity over the air's speed of sound
    double time = 0;      // s from the muzzle
    double path = 0;      // in, + above the line of sight
    double drift = 0;     // in, + the way a wind from the right carries the bullet (its left)
};

// Whether the model can work with the shot: a coefficient above 0, a muzzle velocity
// within its bounds, a sight height and a zero range that are finite, the zero ahead.
bool shot_is_valid(const Shot& shot);

// The launch angle whose path crosses the line of sight at the zero range (within a
// thousandth of an inch); none when the bullet slows below the usable velocity before it.
std::optional<double> solve_zero(const Shot& shot);

class Trajectory;

// The trajectory of a shot at a launch angle, integrated as far as it is asked for and
// kept: a row at any range, in any order, costs the steps not yet taken and a lookup.
class FlightPath {
public:
    FlightPath(const Shot& shot, double launch_angle);
    ~FlightPath();
    FlightPath(FlightPath&&) noexcept;
    FlightPath& operator=(FlightPath&&) noexcept;

    double launch_angle() const { return launch_angle_; }

    // The row at `range` yd (0 or more); none at or beyond where the bullet slows below
    // the usable velocity.
    std::optional<FlightRow> at(double range);

    // Where the bullet slowed below the usable velocity, once a row at or beyond it was
    // asked for.
    std::optional<double> slowed_at() const;

private:
    Shot shot_;
    double launch_angle_;
    std::unique_ptr<Trajectory> trajectory_;
};

// The path with the zero solved; none when the zero cannot be reached.
std::optional<FlightPath> zeroed_path(const Shot& shot);

}  // namespace quorvan
