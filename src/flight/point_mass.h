// The point-mass model: the bullet as a point slowed by the drag of its standard
// projectile (one of the table of drag models, scaled by its ballistic coefficient, or
// coefficients by velocity band) or of its own measured curve (with its sectional
// density), in the air of the day, pulled down by gravity along the true vertical,
// carried by the wind (up to three zones along the range) and turned by the Earth's
// rotation; the launch angle solved on a level shot so that the path crosses the line of
// sight at the zero range. Spin drift and aerodynamic jump are added from the stability
// factor. Plain figures in, rows out, no I/O.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "flight/air.h"
#include "flight/drag_function.h"
#include "flight/spin.h"

namespace quorvan {

// The wind, as a speed and the direction it blows from, in degrees clockwise from the
// line of fire: 0 from behind the shooter (a tail wind), 90 from the right (a full-value
// crosswind, which carries the bullet to the left), 180 in the shooter's face.
struct Wind {
    double speed_mph = 0;
    double direction_deg = 90;
};

// A wind that blows up to a range along the line of sight; the last zone's holds on
// beyond its range.
struct WindZone {
    double to_range = 0;  // yd
    Wind wind;
};

// A coefficient that holds above a velocity, as bullet makers publish them by band.
struct CoefficientBand {
    double above_velocity = 0;  // ft/s
    double coefficient = 0;     // lb/in^2, of the shot's drag function
};

inline constexpr std::size_t most_wind_zones = 3;
inline constexpr std::size_t most_coefficient_bands = 5;

// The shot's angles the model takes, degrees.
inline constexpr double steepest_shot_angle = 60;  // up or down
inline constexpr double highest_latitude = 90;     // north or south

// What the model needs of a load, its rifle and the day. What is left unset leaves its
// effect out.
struct Shot {
    DragFunction drag = DragFunction::g1;
    double coefficient = 0;      // lb/in^2, of the drag function above
    double muzzle_velocity = 0;  // ft/s
    double sight_height = 0;     // in above the centre of the bore
    double zero_range = 0;       // yd, where the path crosses the line of sight going down
    Air air;                     // at the muzzle
    Wind wind;
    // A bullet's own curve in place of the drag function and the coefficient, flown with
    // the bullet's sectional density (its weight over its diameter squared).
    std::vector<DragPoint> curve{};
    // Coefficients by velocity band (of the bullet through the air) in place of the one
    // coefficient; below the lowest band's velocity its coefficient holds.
    std::vector<CoefficientBand> bands{};
    Bullet bullet{};                     // for the spin, and a curve's sectional density
    double twist = 0;                    // in per turn, + right-hand, - left-hand; 0: not given
    std::optional<double> latitude{};    // degrees, + north, - south
    std::optional<double> azimuth{};     // degrees of the line of fire, 0 north, 90 east
    double angle = 0;                    // degrees of the line of sight above the horizontal
    std::vector<WindZone> wind_zones{};  // in place of the wind, when given, in increasing range
};

// The muzzle velocities the model takes, and the slowest the bullet may go along the
// line of fire before its rows stop: below it the bullet falls more than it flies.
inline constexpr double lowest_flight_velocity = 500;    // ft/s
inline constexpr double highest_flight_velocity = 5000;  // ft/s
inline constexpr double lowest_usable_velocity = 100;    // ft/s, along the line of fire

// The bullet at one range along the line of sight. Sideways figures are + to the left,
// the way a wind from the right carries the bullet.
struct FlightRow {
    double range = 0;       // yd along the line of sight
    double velocity = 0;    // ft/s
    double mach = 0;        // velocity over the speed of sound of the air where the bullet is
    double time = 0;        // s from the muzzle
    double path = 0;        // in square to the line of sight, + above it: every vertical effect
    double drift = 0;       // in, the wind's drift alone
    double spin_drift = 0;  // in, to the side of the twist (0 without a twist and a length)
    double coriolis_h = 0;  // in, the Earth's rotation's drift (0 without a latitude)
    double coriolis_v = 0;  // in, + up, its part in the path (0 without an azimuth)
    double jump = 0;        // MOA, + up, the aerodynamic jump's part in the path
};

// Whether the model can work with the shot: a coefficient above 0 (each band's, or a
// curve of two points or more with the bullet's weight and diameter), a muzzle velocity
// within its bounds, a sight height and a zero range that are finite, the zero ahead, the
// latitude and the angle within their bounds, the zones and the bands within their count.
bool shot_is_valid(const Shot& shot);

// The stability factor of the shot's bullet at the muzzle; none without a twist, the
// bullet's weight, diameter and length.
std::optional<double> shot_stability(const Shot& shot);

// The launch angle, from the line of sight, whose path crosses the line of sight at the
// zero range on a level shot (the rifle zeroed level; within a thousandth of an inch);
// none when the bullet slows below the usable velocity before it.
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

    // The bullet's stability factor at the muzzle; none without a twist and the bullet.
    std::optional<double> stability() const { return stability_; }

    // The row at `range` yd (0 or more); none at or beyond where the bullet slows below
    // the usable velocity.
    std::optional<FlightRow> at(double range);

    // Where the bullet slowed below the usable velocity, once a row at or beyond it was
    // asked for.
    std::optional<double> slowed_at() const;

private:
    friend std::optional<FlightPath> zeroed_path(const Shot& shot);
    // With the lift of the Earth's rotation at the zero range, over that range (the part
    // of it the zero takes up), as the zero solve found it.
    FlightPath(const Shot& shot, double launch_angle, double zero_lift_slope);

    Shot shot_;
    double launch_angle_;
    std::unique_ptr<Trajectory> trajectory_;
    std::optional<double> stability_;
    double jump_ = 0;             // MOA, + up
    double jump_slope_ = 0;       // its tangent
    double zero_lift_slope_ = 0;  // ft of the rotation's lift per ft of range taken up by the zero
};

// The path with the zero solved; none when the zero cannot be reached.
std::optional<FlightPath> zeroed_path(const Shot& shot);

}  // namespace quorvan
