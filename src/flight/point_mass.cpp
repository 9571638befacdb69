// The point-mass model, integrated along the range: the state at each range is the time,
// the height and the side of the bullet and its three velocities, carried from the muzzle
// by an embedded Runge-Kutta pair (Dormand-Prince 5(4)) whose steps are chosen by its error
// estimate, and read at the exact range of each row by the cubic through the ends of the
// step around it and their rates of change.
#include "flight/point_mass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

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

// The state along the range x (ft): time, height above the muzzle, side (+ to the
// shooter's left), and the velocity's three parts (along the range, up, to the left).
using State = std::array<double, 6>;
enum : std::size_t { at_time, at_height, at_side, at_forward, at_up, at_across };

// The rate of change of the state per foot of range.
struct Motion {
    DragFunction drag;
    double retardation;     // density ratio x drag scale / coefficient, per ft
    double speed_of_sound;  // ft/s
    double wind_forward;    // ft/s, + a tail wind
    double wind_across;     // ft/s, + blowing to the shooter's left (a wind from the right)

    void operator()(const State& s, State& rate, double /*range*/) const {
        // The air's velocity relative to the bullet gives the drag.
        const double forward = s[at_forward] - wind_forward;
        const double up = s[at_up];
        const double across = s[at_across] - wind_across;
        const double airspeed = std::sqrt(forward * forward + up * up + across * across);
        const double drag_per_speed = retardation * drag_coefficient(drag, airspeed / speed_of_sound) * airspeed;
        const double per_foot = 1 / s[at_forward];  // seconds per foot of range
        rate[at_time] = per_foot;
        rate[at_height] = s[at_up] * per_foot;
        rate[at_side] = s[at_across] * per_foot;
        rate[at_forward] = -drag_per_speed * forward * per_foot;
        rate[at_up] = (-drag_per_speed * up - gravity) * per_foot;
        rate[at_across] = -drag_per_speed * across * per_foot;
    }
};

Motion motion_of(const Shot& shot) {
    const double direction = shot.wind.direction_deg * std::numbers::pi / 180;
    const double wind = shot.wind.speed_mph * fps_per_mph;
    return Motion{shot.drag, shot.air.density_ratio * drag_scale / shot.coefficient, shot.air.speed_of_sound_fps,
                  wind * std::cos(direction), wind * std::sin(direction)};
}

State muzzle_state(const Shot& shot, double launch_angle) {
    return State{0, 0, 0, shot.muzzle_velocity * std::cos(launch_angle), shot.muzzle_velocity * std::sin(launch_angle),
                 0};
}

using Stepper =
    decltype(odeint::make_controlled(absolute_tolerance, relative_tolerance, odeint::runge_kutta_dopri5<State>()));

// The state and its rate of change at one range.
struct Point {
    double range = 0;  // ft
    State state{};
    State rate{};
};

// The cubic through two points with their rates of change, at `range` between them: the
// rows between two steps, each to the order of the steps' own error.
State between(const Point& from, const Point& to, double range) {
    const double width = to.range - from.range;
    const double s = (range - from.range) / width;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double from_weight = 2 * s3 - 3 * s2 + 1;
    const double to_weight = 1 - from_weight;
    const double from_rate_weight = (s3 - 2 * s2 + s) * width;
    const double to_rate_weight = (s3 - s2) * width;
    State state;
    for (std::size_t i = 0; i < state.size(); ++i) {
        state[i] = from_weight * from.state[i] + from_rate_weight * from.rate[i] + to_weight * to.state[i] +
                   to_rate_weight * to.rate[i];
    }
    return state;
}

}  // namespace

// The trajectory from the muzzle, a step at a time as far as it has been asked for, with
// the ends of every step kept: any range it has passed is read from the step around it.
class Trajectory {
public:
    Trajectory(const Shot& shot, double launch_angle)
        : motion_(motion_of(shot)),
          stepper_(
              odeint::make_controlled(absolute_tolerance, relative_tolerance, odeint::runge_kutta_dopri5<State>())) {
        Point muzzle;
        muzzle.state = muzzle_state(shot, launch_angle);
        motion_(muzzle.state, muzzle.rate, 0);
        points_.push_back(muzzle);
    }

    // The state at `range` ft; none when the bullet slows below the usable velocity
    // before it, and then slowed_at() says where.
    std::optional<State> at(double range) {
        while (points_.back().range < range) {
            if (slowed_ || steps_ >= most_steps) return std::nullopt;
            step();
        }
        if (slowed_ && range >= *slowed_) return std::nullopt;
        if (range <= 0) return points_.front().state;
        // The first step end at or beyond the range, and the one before it.
        const auto to = std::lower_bound(points_.begin(), points_.end(), range,
                                         [](const Point& point, double x) { return point.range < x; });
        return between(*(to - 1), *to, range);
    }

    std::optional<double> slowed_at() const { return slowed_; }

private:
    // One step as long as the error allows, the next one's length proposed by it.
    void step() {
        Point to = points_.back();
        // A step is tried again, shorter, until its error is small enough; a bullet
        // slowed so hard that no step is (a coefficient near 0) goes no further.
        while (stepper_.try_step(motion_, to.state, to.rate, to.range, step_) == odeint::fail) {
            if (++steps_ == most_steps) {
                slowed_ = to.range;
                return;
            }
        }
        ++steps_;
        points_.push_back(to);
        if (to.state[at_forward] < lowest_usable_velocity) find_slowing();
    }

    void find_slowing() {
        const Point& from = points_[points_.size() - 2];
        const Point& to = points_.back();
        double low = from.range;
        double high = to.range;
        for (int i = 0; i < slowing_bisections; ++i) {
            const double middle = (low + high) / 2;
            (between(from, to, middle)[at_forward] < lowest_usable_velocity ? high : low) = middle;
        }
        slowed_ = high;
    }

    Motion motion_;
    Stepper stepper_;
    std::vector<Point> points_;  // the muzzle and the end of every step so far
    double step_ = first_step;
    int steps_ = 0;
    std::optional<double> slowed_;
};

namespace {

FlightRow row_of(const Shot& shot, double range_yd, const State& s) {
    FlightRow row;
    row.range = range_yd;
    row.velocity = std::sqrt(s[at_forward] * s[at_forward] + s[at_up] * s[at_up] + s[at_across] * s[at_across]);
    row.mach = row.velocity / shot.air.speed_of_sound_fps;
    row.time = s[at_time];
    row.path = s[at_height] * inches_per_foot - shot.sight_height;
    row.drift = s[at_side] * inches_per_foot;
    return row;
}

}  // namespace

bool shot_is_valid(const Shot& shot) {
    return std::isfinite(shot.coefficient) && shot.coefficient > 0 && shot.muzzle_velocity >= lowest_flight_velocity &&
           shot.muzzle_velocity <= highest_flight_velocity && std::isfinite(shot.sight_height) &&
           std::isfinite(shot.zero_range) && shot.zero_range > 0 && std::isfinite(shot.air.density_ratio) &&
           shot.air.density_ratio > 0 && std::isfinite(shot.air.speed_of_sound_fps) &&
           shot.air.speed_of_sound_fps > 0 && std::isfinite(shot.wind.speed_mph) &&
           std::isfinite(shot.wind.direction_deg);
}

std::optional<double> solve_zero(const Shot& shot) {
    const double zero = shot.zero_range * feet_per_yard;
    const double sight = shot.sight_height / inches_per_foot;
    // The slope of the path changes with the launch angle's tangent almost one for one
    // (the drop barely depends on it), so each round corrects the tangent by the miss
    // over the range.
    double slope = sight / zero;
    for (int round = 0; round < most_zero_rounds; ++round) {
        Trajectory trajectory(shot, std::atan(slope));
        const std::optional<State> state = trajectory.at(zero);
        if (!state) return std::nullopt;
        const double miss = sight - (*state)[at_height];
        slope += miss / zero;
        if (std::abs(miss) < zero_tolerance) return std::atan(slope);
    }
    return std::nullopt;
}

FlightPath::FlightPath(const Shot& shot, double launch_angle)
    : shot_(shot), launch_angle_(launch_angle), trajectory_(std::make_unique<Trajectory>(shot, launch_angle)) {}

FlightPath::~FlightPath() = default;
FlightPath::FlightPath(FlightPath&&) noexcept = default;
FlightPath& FlightPath::operator=(FlightPath&&) noexcept = default;

std::optional<FlightRow> FlightPath::at(double range) {
    const std::optional<State> state = trajectory_->at(range * feet_per_yard);
    if (!state) return std::nullopt;
    return row_of(shot_, range, *state);
}

std::optional<double> FlightPath::slowed_at() const {
    if (!trajectory_->slowed_at()) return std::nullopt;
    return *trajectory_->slowed_at() / feet_per_yard;
}

std::optional<FlightPath> zeroed_path(const Shot& shot) {
    const std::optional<double> angle = solve_zero(shot);
    if (!angle) return std::nullopt;
    return FlightPath(shot, *angle);
}

}  // namespace quorvan
