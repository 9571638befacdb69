// The zero's own day: a rifle zeroed in one air with its powder at one temperature shoots
// higher or lower at the zero range in another. The launch angle of the zero day, flown in
// today's air at today's velocity, says by how much.
#pragma once

#include <optional>

#include "flight/air.h"
#include "flight/point_mass.h"

namespace quorvan {

// How far the point of impact moved at the zero range.
struct ZeroShift {
    double path = 0;  // in, + above the line of sight
    double moa = 0;   // the same as an angle, + up
};

// The shift at the zero range of `today` (the same rifle and zero range, today's air,
// wind and velocity) from the zero solved for `zero_day`; none when either cannot reach
// the zero range.
std::optional<ZeroShift> zero_shift(const Shot& zero_day, const Shot& today);

// The day the rifle was zeroed, as given: each figure not given is today's, and the
// powder's temperature the zero day's air's.
struct ZeroDay {
    std::optional<double> temperature_f;         // of the air, °F
    std::optional<double> pressure_inhg;         // station pressure
    std::optional<double> altitude_ft;           // in place of the pressure: the standard atmosphere's
    std::optional<double> humidity_pct;          // relative, 0 to 100
    std::optional<double> powder_temperature_f;  // °F
    bool operator==(const ZeroDay&) const = default;
};

// The zero day's air: today's with the zero day's figures in place (its altitude in place
// of today's pressure).
AirSetting zero_day_air(const ZeroDay& day, const AirSetting& today);

// The powder's temperature on the zero day, °F.
double zero_day_powder_f(const ZeroDay& day, const AirSetting& today);

// The zero day's shot: `today` in the zero day's air, its velocity moved by `sensitivity`
// (ft/s per °F) from today's powder temperature to the zero day's.
Shot zero_day_shot(const Shot& today, const ZeroDay& day, const AirSetting& today_air, double today_powder_f,
                   double sensitivity);

}  // namespace quorvan
