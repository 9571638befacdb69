// A chronograph string's figures: the shots' mean, their sample standard deviation, the
// extreme spread, the lowest and highest, and the 90 % interval of the standard deviation
// from the chi-square distribution, since a few shots say little about a spread.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace quorvan {

// The velocities a chronograph can have measured, ft/s: the book refuses a string with a
// velocity outside them and keeps nothing of it.
inline constexpr double lowest_shot_velocity = 100;
inline constexpr double highest_shot_velocity = 6000;

// The share of the interval of the standard deviation.
inline constexpr double deviation_interval_level = 0.90;

// What a string says; a figure that one shot cannot give is none.
struct ShotStringFigures {
    int shots = 0;
    double mean = 0;                       // ft/s
    std::optional<double> deviation;       // sample (n - 1), ft/s
    std::optional<double> extreme_spread;  // highest less lowest, ft/s
    std::optional<double> lowest;
    std::optional<double> highest;
    std::optional<double> deviation_low;  // the 90 % interval of the deviation
    std::optional<double> deviation_high;
};

// Why a string is refused.
struct ShotStringRefusal {
    std::string reason;  // "a velocity of 60 ft/s is outside 100 to 6000 ft/s"
};

// The figures of `velocities` (ft/s), or why they are refused: no shot, or a velocity
// that is not a number within lowest_shot_velocity to highest_shot_velocity.
std::optional<ShotStringRefusal> refuse_shots(std::span<const double> velocities);
ShotStringFigures shot_string_figures(std::span<const double> velocities);

// The pooled standard deviation of several strings (their squared deviations weighted by
// their degrees of freedom), none when no string has two shots.
std::optional<double> pooled_deviation(std::span<const ShotStringFigures> strings);

}  // namespace quorvan
