// Truing the model to what the rifle did: from come-ups that hit (or the path measured)
// at one or more ranges, the muzzle velocity or the coefficient that one value of it
// fits them with, the fit shown observation by observation; and observations no single
// value fits are said to disagree, never averaged away.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flight/point_mass.h"

namespace quorvan {

// What truing solves: the muzzle velocity, right while the bullet flies above Mach 1.2 at
// the observed ranges, or the coefficient, for the ranges beyond.
enum class TruedFigure { velocity, coefficient };

// "velocity" or "coefficient".
std::string_view trued_figure_name(TruedFigure figure);

// How an observation's value is given: the come-up that hit there (+ up), in minutes of
// angle or milliradians, or the path there in inches (+ above the line of sight).
enum class ObservedUnit { moa, mil, inches };

// One range and what hit there.
struct Observation {
    double range = 0;  // yd
    double value = 0;  // in its unit
    ObservedUnit unit = ObservedUnit::moa;
};

// The path (in) an observation says the bullet flew at its range.
double observed_path(const Observation& observation);

// The observations fit within this of every one, or they disagree.
inline constexpr double truing_tolerance_moa = 0.3;

// The coefficients truing and the two velocities solve within: above 0, below 1.
inline constexpr double lowest_solved_coefficient = 1e-3;
inline constexpr double highest_solved_coefficient = 1 - 1e-6;

// A solved figure: its value before and after, and each observation's residual.
struct TruingFit {
    TruedFigure solved = TruedFigure::velocity;
    double before = 0;                  // the shot's own
    double value = 0;                   // the value that fits
    std::vector<double> residuals_moa;  // per observation, as given: its come-up less the fit's, + up
    double slowest_mach = 0;            // of the fit's bullet at the observed ranges
};

// Why nothing was solved: the input was bad (a range not ahead, a figure that is no
// number), or no value fits (status 1 for the command line).
struct TruingRefusal {
    bool bad_input = false;
    std::string reason;  // "the observations disagree by 1.2 MOA at 800 yd"
};

// A fit, or the refusal.
struct TruingOutcome {
    std::optional<TruingFit> fit;
    TruingRefusal refusal;  // when there is no fit
};

// The value of `figure` for `shot` (its other figures kept, the zero solved again for
// each value tried) whose come-ups fit the observations best in the least-squares sense,
// in MOA; refused when its worst residual is above `truing_tolerance_moa`.
TruingOutcome true_to_observations(const Shot& shot, TruedFigure figure, std::span<const Observation> observations);

// The shot with a trued figure set.
Shot with_trued(const Shot& shot, TruedFigure figure, double value);

}  // namespace quorvan
