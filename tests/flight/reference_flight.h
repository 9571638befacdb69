// A second point-mass solver, written apart from the program's to check it: the bullet
// flown in time, not along the range, in the level frame (gravity straight down, no
// turning of axes), by the classic fourth-order Runge-Kutta rule with fixed steps of
// 100 microseconds in long double; the drag tables read from the files under
// tests/flight/data rather than from the program's copy; the zero found by the secant rule;
// each row where the bullet crosses the range along the line of sight, between two steps.
// The air along the path as the program's: the standard lapse with the height above the
// muzzle on an angled shot. No Earth's rotation: the tests check that against its own
// closed form.
#pragma once

#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flight/flight_tables.h"
#include "flight/point_mass.h"

namespace quorvan::testing {

struct ReferenceRow {
    double range = 0;     // yd along the line of sight
    double velocity = 0;  // ft/s
    double time = 0;      // s
    double path = 0;      // in, square to the line of sight
    double drift = 0;     // in, + left
};

namespace reference {

using Real = long double;

struct Vector {
    Real x = 0, y = 0, z = 0;  // down range (level), up, left
};

struct Point {
    Real x, cd;
};

inline std::vector<Point> table_of(const Shot& shot) {
    std::vector<Point> table;
    if (!shot.curve.empty()) {
        for (const DragPoint& point : shot.curve) table.push_back({point.mach, point.cd});
        return table;
    }
    for (const auto& row : table_rows("drag-" + std::string(drag_model(shot.drag).word) + ".tsv")) {
        table.push_back({row[0], row[1]});
    }
    return table;
}

inline Real cd_at(const std::vector<Point>& table, Real mach) {
    if (mach <= table.front().x) return table.front().cd;
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (mach < table[i].x) {
            const Point& a = table[i - 1];
            const Point& b = table[i];
            return a.cd + (b.cd - a.cd) * (mach - a.x) / (b.x - a.x);
        }
    }
    return table.back().cd;
}

struct Flyer {
    const Shot& shot;
    std::vector<Point> table = table_of(shot);
    Real angle = shot.angle * std::numbers::pi_v<Real> / 180;
    bool lapse = shot.angle != 0;

    // The drag's scale at an airspeed: density ratio x 2.08551e-4 / coefficient.
    Real scale(Real airspeed) const {
        Real c = shot.coefficient;
        if (!shot.curve.empty()) {
            const Real d = shot.bullet.diameter_in;
            c = shot.bullet.weight_gr / 7000.0L / (d * d);
        } else if (!shot.bands.empty()) {
            // The band of the highest velocity below the airspeed, else the lowest band.
            const CoefficientBand* chosen = nullptr;
            const CoefficientBand* lowest = &shot.bands.front();
            for (const CoefficientBand& band : shot.bands) {
                if (band.above_velocity < lowest->above_velocity) lowest = &band;
                if (airspeed > band.above_velocity && (!chosen || band.above_velocity > chosen->above_velocity)) {
                    chosen = &band;
                }
            }
            c = (chosen ? chosen : lowest)->coefficient;
        }
        return shot.air.density_ratio * 2.08551e-4L / c;
    }

    // The wind at a distance along the line of sight, ft/s: down range (level) and left.
    Vector wind_at(Real along) const {
        Wind wind = shot.wind;
        if (!shot.wind_zones.empty()) {
            wind = shot.wind_zones.back().wind;
            for (const WindZone& zone : shot.wind_zones) {
                if (along < zone.to_range * 3) {
                    wind = zone.wind;
                    break;
                }
            }
        }
        const Real direction = wind.direction_deg * std::numbers::pi_v<Real> / 180;
        const Real speed = wind.speed_mph * 5280.0L / 3600;
        // Along the line of sight, turned into the level frame.
        const Real forward = speed * std::cos(direction);
        return {forward * std::cos(angle), forward * std::sin(angle), speed * std::sin(direction)};
    }

    Real along(const Vector& p) const { return p.x * std::cos(angle) + p.y * std::sin(angle); }
    Real square(const Vector& p) const { return -p.x * std::sin(angle) + p.y * std::cos(angle); }

    Vector acceleration(const Vector& p, const Vector& v) const {
        const Vector w = wind_at(along(p));
        const Vector a{v.x - w.x, v.y - w.y, v.z - w.z};
        const Real airspeed = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        Real density = 1;
        Real sound = shot.air.speed_of_sound_fps;
        if (lapse) {
            const Real ratio = 1 + -3.56616e-3L * p.y / (shot.air.temperature_f + 459.67L);
            density = std::pow(ratio, 4.2559L);
            sound *= std::sqrt(ratio);
        }
        const Real k = density * scale(airspeed) * cd_at(table, airspeed / sound) * airspeed;
        return {-k * a.x, -k * a.y - 32.174L, -k * a.z};
    }

    struct State {
        Vector p, v;
        Real t = 0;
    };

    State step(const State& s, Real dt) const {
        const auto add = [](const Vector& a, const Vector& b, Real h) {
            return Vector{a.x + b.x * h, a.y + b.y * h, a.z + b.z * h};
        };
        const Vector k1v = acceleration(s.p, s.v);
        const Vector k1p = s.v;
        const Vector k2v = acceleration(add(s.p, k1p, dt / 2), add(s.v, k1v, dt / 2));
        const Vector k2p = add(s.v, k1v, dt / 2);
        const Vector k3v = acceleration(add(s.p, k2p, dt / 2), add(s.v, k2v, dt / 2));
        const Vector k3p = add(s.v, k2v, dt / 2);
        const Vector k4v = acceleration(add(s.p, k3p, dt), add(s.v, k3v, dt));
        const Vector k4p = add(s.v, k3v, dt);
        State next;
        next.t = s.t + dt;
        next.p = {s.p.x + dt / 6 * (k1p.x + 2 * k2p.x + 2 * k3p.x + k4p.x),
                  s.p.y + dt / 6 * (k1p.y + 2 * k2p.y + 2 * k3p.y + k4p.y),
                  s.p.z + dt / 6 * (k1p.z + 2 * k2p.z + 2 * k3p.z + k4p.z)};
        next.v = {s.v.x + dt / 6 * (k1v.x + 2 * k2v.x + 2 * k3v.x + k4v.x),
                  s.v.y + dt / 6 * (k1v.y + 2 * k2v.y + 2 * k3v.y + k4v.y),
                  s.v.z + dt / 6 * (k1v.z + 2 * k2v.z + 2 * k3v.z + k4v.z)};
        return next;
    }

    // The rows of the bullet fired `elevation` radians above the line of sight.
    std::vector<ReferenceRow> rows(Real elevation, std::span<const double> ranges) const {
        constexpr Real dt = 1e-4L;
        const Real direction = angle + elevation;
        State s;
        s.v = {shot.muzzle_velocity * std::cos(direction), shot.muzzle_velocity * std::sin(direction), 0};
        std::vector<ReferenceRow> out;
        std::size_t next = 0;
        while (next < ranges.size() && ranges[next] <= 0) {
            out.push_back({ranges[next], shot.muzzle_velocity, 0, -shot.sight_height, 0});
            ++next;
        }
        while (next < ranges.size() && s.t < 30) {
            const State after = step(s, dt);
            const Real target = ranges[next] * 3.0L;
            if (along(after.p) >= target) {
                // Where between the two steps the line of sight's distance is reached.
                const Real f = (target - along(s.p)) / (along(after.p) - along(s.p));
                const auto mix = [f](Real a, Real b) { return a + (b - a) * f; };
                const Vector p{mix(s.p.x, after.p.x), mix(s.p.y, after.p.y), mix(s.p.z, after.p.z)};
                const Vector v{mix(s.v.x, after.v.x), mix(s.v.y, after.v.y), mix(s.v.z, after.v.z)};
                out.push_back({ranges[next], static_cast<double>(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)),
                               static_cast<double>(mix(s.t, after.t)),
                               static_cast<double>(square(p) * 12 - shot.sight_height), static_cast<double>(p.z * 12)});
                ++next;
                continue;  // the same step may pass another row
            }
            s = after;
        }
        return out;
    }
};

}  // namespace reference

// The rows of the shot, zeroed on the level shot at its zero range.
inline std::vector<ReferenceRow> reference_rows(const Shot& shot, std::span<const double> ranges) {
    Shot level = shot;
    level.angle = 0;
    const reference::Flyer zeroing{level};
    const double zero[] = {shot.zero_range};
    const auto miss = [&](long double elevation) { return zeroing.rows(elevation, zero).at(0).path; };
    // The secant rule: the path at the zero is all but linear in the elevation.
    long double before = 0;
    long double elevation = 1e-3L;
    long double miss_before = miss(before);
    for (int i = 0; i < 20; ++i) {
        const long double now = miss(elevation);
        if (std::abs(now) < 1e-7L || now == miss_before) break;
        const long double next = elevation - now * (elevation - before) / (now - miss_before);
        before = elevation;
        miss_before = now;
        elevation = next;
    }
    const reference::Flyer flyer{shot};
    return flyer.rows(elevation, ranges);
}

}  // namespace quorvan::testing
