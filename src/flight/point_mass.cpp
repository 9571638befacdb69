// The point-mass model, integrated along the line of sight: the state at each range is the
// time, the height and the side of the bullet and its three velocities (the Earth's
// rotation's share of them apart), carried from the muzzle
// by an embedded Runge-Kutta pair (Dormand-Prince 5(4)) whose steps are chosen by its error
// estimate, and read at the exact range of each row by the cubic through the ends of the
// step around it and their rates of change.
#include "flight/point_mass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <variant>

#include <boost/numeric/odeint/stepper/controlled_runge_kutta.hpp>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>

namespace quorvan {

namespace {

namespace odeint = boost::numeric::odeint;

constexpr double gravity = 32.174;         // ft/s^2
constexpr double drag_scale = 2.08551e-4;  // standard density x pi / (8 x 144), for v in ft/s
constexpr double feet_per_yard = 3;
constexpr double inches_per_foot = 12;
constexpr double fps_per_mph = 5280.0 / 3600.0;
constexpr double grains_per_pound = 7000;
constexpr double radians_per_degree = std::numbers::pi / 180;
constexpr double radians_per_moa = radians_per_degree / 60;
constexpr double earth_rotation = 7.292115e-5;  // rad/s
// The error the steps are held to, per step, of each figure of the state (in seconds,
// feet and feet per second): far below the rows' last shown decimals.
constexpr double absolute_tolerance = 1e-7;
constexpr double relative_tolerance = 1e-7;
constexpr double first_step = 10;  // ft
// The zero solve stops when the path at the zero range is this close to the line of
// sight; it takes two or three rounds, and gives up after many more.
constexpr double zero_tolerance = 1e-3 / inches_per_foot;  // ft
constexpr int most_zero_rounds = 20;
// The bisection that finds where the bullet slows below the usable velocity.
constexpr int slowing_bisections = 50;
// A bound on the steps of one trajectory (tried ones too), far above the hundred or so
// that 1000 yards take.
constexpr int most_steps = 100000;
// The terms of the series of the air's density along an angled path.
constexpr int density_series_terms = 6;
// A step that ends this close to a wind zone's end (relative) ends at it.
constexpr double zone_end_tolerance = 1e-12;

// The state along the range x (ft, along the line of sight): time; the height (square to
// the line of sight, up) and the side (+ to the shooter's left) that gravity and the wind
// give, and the velocity's three parts (along the line of sight, up, to the left); then
// the height and the side that the Earth's rotation gives, and their velocities. The
// bullet's own velocity is the sum of the two parts up and of the two to the side: the
// drag damps each part alike, so the rotation's share is followed apart exactly. Without
// the rotation in the equations only the first six are integrated.
constexpr std::size_t rotating_size = 10;
constexpr std::size_t plain_size = 6;
template <std::size_t Size>
using StateOf = std::array<double, Size>;
using State = StateOf<rotating_size>;
enum : std::size_t {
    at_time,
    at_height,
    at_side,
    at_forward,
    at_up,
    at_across,
    at_lift,
    at_turn,
    at_lift_speed,
    at_turn_speed
};

// The air along the path: on a shot with an angle its density and its speed of sound
// follow the standard atmosphere's lapse with the height above the muzzle; a level shot
// keeps the muzzle's air.
struct AirAlong {
    bool lapse = false;
    double sin_angle = 0;
    double cos_angle = 1;
    double per_foot = 0;  // the temperature's relative fall per foot of height
    double speed_of_sound = 0;

    // The air's temperature at the bullet over the muzzle's.
    double temperature_ratio(double range, double height) const {
        return 1 + per_foot * (range * sin_angle + height * cos_angle);
    }

    // The density over the muzzle's at a temperature ratio 1 + e: (1 + e) to the power of
    // the standard pressure exponent less one, by its binomial series to e^6 (within
    // 1e-9 for the few per cent the temperature changes along any path).
    static double density_ratio(double ratio) {
        constexpr double n = standard_pressure_exponent - 1;
        const double e = ratio - 1;
        double term = 1;
        double series = 1;
        for (int k = 1; k <= density_series_terms; ++k) {
            term *= (n - (k - 1)) / k * e;
            series += term;
        }
        return series;
    }
};

// The coefficient the drag is scaled by at an airspeed: one, or one for each band.
struct Retardation {
    std::array<double, most_coefficient_bands> above{};  // ft/s, increasing
    std::array<double, most_coefficient_bands> value{};  // density ratio x drag scale / coefficient
    std::size_t bands = 1;

    double at(double airspeed) const {
        std::size_t band = 0;
        while (band + 1 < bands && airspeed > above[band + 1]) ++band;
        return value[band];
    }
};

// The rate of change of the state per foot of range.
struct Motion {
    std::span<const DragPoint> table;  // the drag function's, or the bullet's own curve
    Retardation retardation;
    AirAlong air;
    double gravity_forward = 0;  // ft/s^2 along the line of sight
    double gravity_up = 0;       // ft/s^2 square to it
    double wind_forward = 0;     // ft/s, + a tail wind
    double wind_across = 0;      // ft/s, + blowing to the shooter's left (a wind from the right)
    double spin_forward = 0;     // rad/s, the rotation's parts along the line of sight,
    double spin_up = 0;          // square to it upward,
    double spin_right = 0;       // and to the shooter's right

    template <std::size_t Size>
    void operator()(const StateOf<Size>& s, StateOf<Size>& rate, double range) const {
        constexpr bool rotation = Size == rotating_size;
        const double forward_speed = s[at_forward];
        double up_speed = s[at_up];
        double left_speed = s[at_across];
        if constexpr (rotation) {
            up_speed += s[at_lift_speed];
            left_speed += s[at_turn_speed];
        }
        // The air's velocity relative to the bullet gives the drag.
        const double forward = forward_speed - wind_forward;
        const double across = left_speed - wind_across;
        const double airspeed = std::sqrt(forward * forward + up_speed * up_speed + across * across);
        double density = 1;
        double sound = air.speed_of_sound;
        if (air.lapse) {
            const double ratio = air.temperature_ratio(range, s[at_height]);
            density = AirAlong::density_ratio(ratio);
            sound *= std::sqrt(ratio);
        }
        const double drag_per_speed =
            density * retardation.at(airspeed) * drag_coefficient_of(table, airspeed / sound) * airspeed;
        // The rotation's acceleration, -2 omega x v, with v's right part the left's negative.
        double rotation_forward = 0;
        double rotation_up = 0;
        double rotation_left = 0;
        if constexpr (rotation) {
            const double right_speed = -left_speed;
            rotation_forward = -2 * (spin_up * right_speed - spin_right * up_speed);
            rotation_up = -2 * (spin_right * forward_speed - spin_forward * right_speed);
            rotation_left = 2 * (spin_forward * up_speed - spin_up * forward_speed);
        }
        const double per_foot = 1 / forward_speed;  // seconds per foot of range
        rate[at_time] = per_foot;
        rate[at_height] = s[at_up] * per_foot;
        rate[at_side] = s[at_across] * per_foot;
        rate[at_forward] = (-drag_per_speed * forward + gravity_forward + rotation_forward) * per_foot;
        rate[at_up] = (-drag_per_speed * s[at_up] + gravity_up) * per_foot;
        rate[at_across] = -drag_per_speed * (s[at_across] - wind_across) * per_foot;
        if constexpr (rotation) {
            rate[at_lift] = s[at_lift_speed] * per_foot;
            rate[at_turn] = s[at_turn_speed] * per_foot;
            rate[at_lift_speed] = (rotation_up - drag_per_speed * s[at_lift_speed]) * per_foot;
            rate[at_turn_speed] = (rotation_left - drag_per_speed * s[at_turn_speed]) * per_foot;
        }
    }

    void blow(const Wind& wind) {
        const double direction = wind.direction_deg * radians_per_degree;
        const double speed = wind.speed_mph * fps_per_mph;
        wind_forward = speed * std::cos(direction);
        wind_across = speed * std::sin(direction);
    }
};

// The zones of the shot's wind: its one wind to the end when it gives none.
std::vector<WindZone> zones_of(const Shot& shot) {
    if (shot.wind_zones.empty()) return {WindZone{0, shot.wind}};
    return shot.wind_zones;
}

// What the drag is scaled by: the coefficient, the coefficient of each band, or a
// curve's sectional density.
Retardation retardation_of(const Shot& shot) {
    Retardation retardation;
    const double scale = shot.air.density_ratio * drag_scale;
    if (!shot.curve.empty()) {
        const double d = shot.bullet.diameter_in;
        retardation.value[0] = scale / (shot.bullet.weight_gr / grains_per_pound / (d * d));
    } else if (!shot.bands.empty()) {
        std::vector<CoefficientBand> bands = shot.bands;
        std::sort(bands.begin(), bands.end(), [](const CoefficientBand& a, const CoefficientBand& b) {
            return a.above_velocity < b.above_velocity;
        });
        retardation.bands = bands.size();
        for (std::size_t i = 0; i < bands.size(); ++i) {
            retardation.above[i] = bands[i].above_velocity;
            retardation.value[i] = scale / bands[i].coefficient;
        }
    } else {
        retardation.value[0] = scale / shot.coefficient;
    }
    return retardation;
}

Motion motion_of(const Shot& shot) {
    Motion motion;
    motion.table = shot.curve.empty() ? drag_table(shot.drag) : std::span<const DragPoint>(shot.curve);
    motion.retardation = retardation_of(shot);
    const double angle = shot.angle * radians_per_degree;
    motion.air.speed_of_sound = shot.air.speed_of_sound_fps;
    motion.air.lapse = shot.angle != 0;
    motion.air.sin_angle = std::sin(angle);
    motion.air.cos_angle = std::cos(angle);
    motion.air.per_foot = standard_lapse_f_per_ft / (shot.air.temperature_f + rankine_offset);
    motion.gravity_forward = -gravity * std::sin(angle);
    motion.gravity_up = -gravity * std::cos(angle);
    motion.blow(zones_of(shot).front().wind);
    if (shot.latitude && shot.azimuth) {
        // The rotation in the level frame (down range, up, right), then turned up by the
        // shot's angle about the right-hand axis.
        const double latitude = *shot.latitude * radians_per_degree;
        const double azimuth = *shot.azimuth * radians_per_degree;
        const double down_range = earth_rotation * std::cos(latitude) * std::cos(azimuth);
        const double up = earth_rotation * std::sin(latitude);
        motion.spin_forward = down_range * std::cos(angle) + up * std::sin(angle);
        motion.spin_up = -down_range * std::sin(angle) + up * std::cos(angle);
        motion.spin_right = -earth_rotation * std::cos(latitude) * std::sin(azimuth);
    }
    return motion;
}

template <std::size_t Size>
StateOf<Size> muzzle_state(const Shot& shot, double launch_angle) {
    StateOf<Size> state{};
    state[at_forward] = shot.muzzle_velocity * std::cos(launch_angle);
    state[at_up] = shot.muzzle_velocity * std::sin(launch_angle);
    return state;
}

template <std::size_t Size>
using Stepper = decltype(odeint::make_controlled(absolute_tolerance, relative_tolerance,
                                                 odeint::runge_kutta_dopri5<StateOf<Size>>()));

// The state and its rate of change at one range.
template <std::size_t Size>
struct Point {
    double range = 0;  // ft
    StateOf<Size> state{};
    StateOf<Size> rate{};
};

// The cubic through two points with their rates of change, at `range` between them: the
// rows between two steps, each to the order of the steps' own error.
template <std::size_t Size>
StateOf<Size> between(const Point<Size>& from, const Point<Size>& to, double range) {
    const double width = to.range - from.range;
    const double s = (range - from.range) / width;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double from_weight = 2 * s3 - 3 * s2 + 1;
    const double to_weight = 1 - from_weight;
    const double from_rate_weight = (s3 - 2 * s2 + s) * width;
    const double to_rate_weight = (s3 - s2) * width;
    StateOf<Size> state;
    for (std::size_t i = 0; i < Size; ++i) {
        state[i] = from_weight * from.state[i] + from_rate_weight * from.rate[i] + to_weight * to.state[i] +
                   to_rate_weight * to.rate[i];
    }
    return state;
}

}  // namespace

namespace {

// The integration from the muzzle, a step at a time as far as it has been asked for, with
// the ends of every step kept: any range it has passed is read from the step around it.
// A step never runs past the end of a wind zone: the next starts there, in the next
// zone's wind, and the point is kept twice, with the rate of change on either side.
template <std::size_t Size>
class Integration {
public:
    Integration(const Shot& shot, double launch_angle)
        : motion_(motion_of(shot)),
          zones_(zones_of(shot)),
          stepper_(odeint::make_controlled(absolute_tolerance, relative_tolerance,
                                           odeint::runge_kutta_dopri5<StateOf<Size>>())) {
        Point<Size> muzzle;
        muzzle.state = muzzle_state<Size>(shot, launch_angle);
        motion_(muzzle.state, muzzle.rate, 0);
        points_.push_back(muzzle);
    }

    const Motion& motion() const { return motion_; }

    // The state at `range` ft; none when the bullet slows below the usable velocity
    // before it, and then slowed_at() says where.
    std::optional<StateOf<Size>> at(double range) {
        while (points_.back().range < range) {
            if (slowed_ || steps_ >= most_steps) return std::nullopt;
            step();
        }
        if (slowed_ && range >= *slowed_) return std::nullopt;
        if (range <= 0) return points_.front().state;
        // The first step end at or beyond the range, and the one before it.
        const auto to = std::lower_bound(points_.begin(), points_.end(), range,
                                         [](const Point<Size>& point, double x) { return point.range < x; });
        return between(*(to - 1), *to, range);
    }

    std::optional<double> slowed_at() const { return slowed_; }

private:
    // Where the zone the bullet is in ends, ft; none in the last.
    std::optional<double> zone_end() const {
        if (zone_ + 1 >= zones_.size()) return std::nullopt;
        return zones_[zone_].to_range * feet_per_yard;
    }

    // One step as long as the error allows, the next one's length proposed by it.
    void step() {
        Point<Size> to = points_.back();
        const std::optional<double> end = zone_end();
        if (end && to.range + step_ > *end) step_ = *end - to.range;
        // A step is tried again, shorter, until its error is small enough; a bullet
        // slowed so hard that no step is (a coefficient near 0) goes no further.
        while (stepper_.try_step(motion_, to.state, to.rate, to.range, step_) == odeint::fail) {
            if (++steps_ == most_steps) {
                slowed_ = to.range;
                return;
            }
        }
        ++steps_;
        if (end && std::abs(to.range - *end) <= zone_end_tolerance * *end) {
            to.range = *end;
            points_.push_back(to);
            motion_.blow(zones_[++zone_].wind);
            motion_(to.state, to.rate, to.range);
        }
        points_.push_back(to);
        if (to.state[at_forward] < lowest_usable_velocity) find_slowing();
    }

    void find_slowing() {
        const Point<Size>& from = points_[points_.size() - 2];
        const Point<Size>& to = points_.back();
        double low = from.range;
        double high = to.range;
        for (int i = 0; i < slowing_bisections; ++i) {
            const double middle = (low + high) / 2;
            (between(from, to, middle)[at_forward] < lowest_usable_velocity ? high : low) = middle;
        }
        slowed_ = high;
    }

    Motion motion_;
    std::vector<WindZone> zones_;
    std::size_t zone_ = 0;  // the zone the last point is in
    Stepper<Size> stepper_;
    std::vector<Point<Size>> points_;  // the muzzle and the end of every step so far
    double step_ = first_step;
    int steps_ = 0;
    std::optional<double> slowed_;
};

}  // namespace

// The trajectory: the integration of the whole state when the Earth's rotation is in the
// equations, of its first six figures otherwise (the rest stay 0).
class Trajectory {
public:
    Trajectory(const Shot& shot, double launch_angle) : integration_(integration_of(shot, launch_angle)) {}

    const Motion& motion() const {
        return std::visit([](const auto& integration) -> const Motion& { return integration.motion(); }, integration_);
    }

    std::optional<State> at(double range) {
        return std::visit(
            [range](auto& integration) -> std::optional<State> {
                const auto found = integration.at(range);
                if (!found) return std::nullopt;
                State state{};
                std::copy(found->begin(), found->end(), state.begin());
                return state;
            },
            integration_);
    }

    std::optional<double> slowed_at() const {
        return std::visit([](const auto& integration) { return integration.slowed_at(); }, integration_);
    }

private:
    using Either = std::variant<Integration<plain_size>, Integration<rotating_size>>;

    static Either integration_of(const Shot& shot, double launch_angle) {
        if (shot.latitude && shot.azimuth)
            return Either(std::in_place_type<Integration<rotating_size>>, shot, launch_angle);
        return Either(std::in_place_type<Integration<plain_size>>, shot, launch_angle);
    }

    Either integration_;
};

namespace {

// The shot as the rifle was zeroed: level, in the muzzle's air.
Shot level_shot(const Shot& shot) {
    Shot level = shot;
    level.angle = 0;
    return level;
}

// The launch angle of the zero, and the lift of the Earth's rotation at the zero range
// over that range.
struct Zero {
    double launch_angle = 0;
    double lift_slope = 0;
};

std::optional<Zero> zero_of(const Shot& shot) {
    const Shot level = level_shot(shot);
    const double zero = shot.zero_range * feet_per_yard;
    const double sight = shot.sight_height / inches_per_foot;
    // The slope of the path changes with the launch angle's tangent almost one for one
    // (the drop barely depends on it), so each round corrects the tangent by the miss
    // over the range.
    double slope = sight / zero;
    for (int round = 0; round < most_zero_rounds; ++round) {
        Trajectory trajectory(level, std::atan(slope));
        const std::optional<State> state = trajectory.at(zero);
        if (!state) return std::nullopt;
        const double miss = sight - ((*state)[at_height] + (*state)[at_lift]);
        slope += miss / zero;
        if (std::abs(miss) < zero_tolerance) return Zero{std::atan(slope), (*state)[at_lift] / zero};
    }
    return std::nullopt;
}

// The crosswind at the muzzle, mph, + from the right.
double muzzle_crosswind(const Shot& shot) {
    const Wind wind = zones_of(shot).front().wind;
    return wind.speed_mph * std::sin(wind.direction_deg * radians_per_degree);
}

bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

bool wind_is_valid(const Wind& wind) { return std::isfinite(wind.speed_mph) && std::isfinite(wind.direction_deg); }

bool drag_is_valid(const Shot& shot) {
    if (!shot.curve.empty()) {
        return shot.curve.size() >= 2 && std::isfinite(shot.bullet.weight_gr) && shot.bullet.weight_gr > 0 &&
               std::isfinite(shot.bullet.diameter_in) && shot.bullet.diameter_in > 0;
    }
    if (!shot.bands.empty()) {
        return shot.bands.size() <= most_coefficient_bands &&
               std::all_of(shot.bands.begin(), shot.bands.end(), [](const CoefficientBand& band) {
                   return std::isfinite(band.above_velocity) && std::isfinite(band.coefficient) && band.coefficient > 0;
               });
    }
    return std::isfinite(shot.coefficient) && shot.coefficient > 0;
}

bool zones_are_valid(const Shot& shot) {
    if (shot.wind_zones.size() > most_wind_zones) return false;
    double last = 0;
    for (const WindZone& zone : shot.wind_zones) {
        if (!std::isfinite(zone.to_range) || !(zone.to_range > last) || !wind_is_valid(zone.wind)) return false;
        last = zone.to_range;
    }
    return true;
}

}  // namespace

bool shot_is_valid(const Shot& shot) {
    return drag_is_valid(shot) && shot.muzzle_velocity >= lowest_flight_velocity &&
           shot.muzzle_velocity <= highest_flight_velocity && std::isfinite(shot.sight_height) &&
           std::isfinite(shot.zero_range) && shot.zero_range > 0 && std::isfinite(shot.air.density_ratio) &&
           shot.air.density_ratio > 0 && std::isfinite(shot.air.speed_of_sound_fps) &&
           shot.air.speed_of_sound_fps > 0 && wind_is_valid(shot.wind) && zones_are_valid(shot) &&
           std::isfinite(shot.twist) && within(shot.angle, -steepest_shot_angle, steepest_shot_angle) &&
           (!shot.latitude || within(*shot.latitude, -highest_latitude, highest_latitude)) &&
           (!shot.azimuth || std::isfinite(*shot.azimuth));
}

std::optional<double> shot_stability(const Shot& shot) {
    return stability_factor(shot.bullet, shot.twist, shot.muzzle_velocity, shot.air);
}

std::optional<double> solve_zero(const Shot& shot) {
    const std::optional<Zero> zero = zero_of(shot);
    if (!zero) return std::nullopt;
    return zero->launch_angle;
}

FlightPath::FlightPath(const Shot& shot, double launch_angle) : FlightPath(shot, launch_angle, 0) {
    if (!shot.latitude || !shot.azimuth || !(shot.zero_range > 0)) return;
    // The rotation's lift at the zero range, on the level shot the rifle was zeroed on.
    const Shot level = level_shot(shot);
    Trajectory trajectory(level, launch_angle);
    const std::optional<State> state = trajectory.at(shot.zero_range * feet_per_yard);
    if (state) zero_lift_slope_ = (*state)[at_lift] / (shot.zero_range * feet_per_yard);
}

FlightPath::FlightPath(const Shot& shot, double launch_angle, double zero_lift_slope)
    : shot_(shot),
      launch_angle_(launch_angle),
      trajectory_(std::make_unique<Trajectory>(shot_, launch_angle)),
      stability_(shot_stability(shot)),
      zero_lift_slope_(zero_lift_slope) {
    if (stability_) jump_ = aerodynamic_jump_moa(*stability_, shot.bullet, shot.twist, muzzle_crosswind(shot));
    jump_slope_ = std::tan(jump_ * radians_per_moa);
}

FlightPath::~FlightPath() = default;
FlightPath::FlightPath(FlightPath&&) noexcept = default;
FlightPath& FlightPath::operator=(FlightPath&&) noexcept = default;

std::optional<FlightRow> FlightPath::at(double range) {
    const double x = range * feet_per_yard;
    const std::optional<State> found = trajectory_->at(x);
    if (!found) return std::nullopt;
    const State& s = *found;
    const AirAlong& air = trajectory_->motion().air;
    const double up = s[at_up] + s[at_lift_speed];
    const double left = s[at_across] + s[at_turn_speed];
    FlightRow row;
    row.range = range;
    row.velocity = std::sqrt(s[at_forward] * s[at_forward] + up * up + left * left);
    const double sound =
        air.lapse ? air.speed_of_sound * std::sqrt(air.temperature_ratio(x, s[at_height])) : air.speed_of_sound;
    row.mach = row.velocity / sound;
    row.time = s[at_time];
    row.jump = jump_;
    row.path = (s[at_height] + s[at_lift]) * inches_per_foot - shot_.sight_height + jump_slope_ * x * inches_per_foot;
    row.drift = s[at_side] * inches_per_foot;
    if (stability_) row.spin_drift = -std::copysign(spin_drift_in(*stability_, row.time), shot_.twist);
    if (shot_.latitude && shot_.azimuth) {
        row.coriolis_h = s[at_turn] * inches_per_foot;
        row.coriolis_v = (s[at_lift] - zero_lift_slope_ * x) * inches_per_foot;
    } else if (shot_.latitude) {
        // Flat fire: the Earth turns under the bullet through its time of flight.
        row.coriolis_h =
            -earth_rotation * x * row.time * std::sin(*shot_.latitude * radians_per_degree) * inches_per_foot;
    }
    return row;
}

std::optional<double> FlightPath::slowed_at() const {
    if (!trajectory_->slowed_at()) return std::nullopt;
    return *trajectory_->slowed_at() / feet_per_yard;
}

std::optional<FlightPath> zeroed_path(const Shot& shot) {
    const std::optional<Zero> zero = zero_of(shot);
    if (!zero) return std::nullopt;
    return FlightPath(shot, zero->launch_angle, zero->lift_slope);
}

}  // namespace quorvan
