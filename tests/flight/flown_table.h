// A table of rows read off the point-mass model's path, as the tests compare them with
// published tables and with one another: the program itself reads its rows one range at
// a time from a `FlightPath`.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "flight/point_mass.h"

namespace quorvan::testing {

// The rows at the ranges asked for.
struct Flight {
    double launch_angle = 0;          // radians of the bore above the line of sight
    std::vector<FlightRow> rows;      // one per range asked for, up to where the rows stop
    std::optional<double> slowed_at;  // yd where the bullet fell below the usable velocity
};

// The rows at `ranges` (yd, each 0 or more) read from `path`, up to the first it has none for.
inline Flight table_of(FlightPath& path, std::span<const double> ranges) {
    Flight flight;
    flight.launch_angle = path.launch_angle();
    for (const double range : ranges) {
        std::optional<FlightRow> row = path.at(range);
        if (!row) break;
        flight.rows.push_back(*row);
    }
    flight.slowed_at = path.slowed_at();
    return flight;
}

// The rows of a shot fired at `launch_angle`.
inline Flight fly(const Shot& shot, double launch_angle, std::span<const double> ranges) {
    FlightPath path(shot, launch_angle);
    return table_of(path, ranges);
}

// The zero solved, then the rows; none when the zero cannot be reached.
inline std::optional<Flight> fly_zeroed(const Shot& shot, std::span<const double> ranges) {
    std::optional<FlightPath> path = zeroed_path(shot);
    if (!path) return std::nullopt;
    return table_of(*path, ranges);
}

}  // namespace quorvan::testing
