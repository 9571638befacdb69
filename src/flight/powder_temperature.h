// The powder's temperature: a load's velocity is measured with its powder at one
// temperature and fired at another; a sensitivity in ft/s per °F moves it from the one to
// the other, and the strings a load was shot in at different temperatures give that
// sensitivity as the least-squares slope of their mean velocities.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace quorvan {

// A velocity measured with no temperature given was measured in the standard air's.
inline constexpr double unknown_powder_temperature_f = 59;

// The strings of a load give a sensitivity only from temperatures at least this far apart.
inline constexpr double least_sensitivity_spread_f = 10;

// A velocity at the powder temperature it was measured at, and how it moves with it.
struct PowderCorrection {
    double measured_velocity = 0;                         // ft/s
    double measured_at_f = unknown_powder_temperature_f;  // °F of the powder then
    double fired_at_f = unknown_powder_temperature_f;     // °F of the powder today
    double sensitivity = 0;                               // ft/s per °F
    bool operator==(const PowderCorrection&) const = default;
};

// The velocity with the powder at its temperature today.
double corrected_velocity(const PowderCorrection& correction);

// The card's heading of it: "2674 ft/s: 2650 at 59 F + 1.2 ft/s per F x 20 F".
std::string powder_heading(const PowderCorrection& correction);

// One chronograph string: the powder's temperature and the string's mean velocity.
struct PowderString {
    double temperature_f = 0;  // °F
    double mean_velocity = 0;  // ft/s
};

// The sensitivity the strings give, and of how many strings.
struct SensitivityFit {
    double sensitivity = 0;  // ft/s per °F
    int strings = 0;
};

// The least-squares slope of the strings' mean velocities over their temperatures; none
// unless they were shot at temperatures at least `least_sensitivity_spread_f` apart (and
// every figure is a finite number).
std::optional<SensitivityFit> sensitivity_from_strings(std::span<const PowderString> strings);

}  // namespace quorvan
