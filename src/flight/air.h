// The air the bullet flies through: its density, relative to the standard air the drag
// functions and ballistic coefficients refer to, and its speed of sound.
#pragma once

#include <optional>

namespace quorvan {

// The standard air: 59 °F, 29.92 inHg at sea level, dry.
inline constexpr double standard_temperature_f = 59.0;
inline constexpr double standard_pressure_inhg = 29.92;
inline constexpr double standard_density_lb_ft3 = 0.0764742;

// The standard atmosphere below 36,000 ft: its temperature falls by the lapse with
// height, and its pressure goes with the temperature (in degrees Rankine) to this power.
inline constexpr double standard_lapse_f_per_ft = -3.56616e-3;
inline constexpr double standard_pressure_exponent = 5.2559;
inline constexpr double rankine_offset = 459.67;  // degrees Rankine = degrees Fahrenheit + this

// The bounds of the air a user may give; outside them the figures would say nothing
// of a rifle range on this planet.
inline constexpr double lowest_temperature_f = -60;
inline constexpr double highest_temperature_f = 140;
inline constexpr double lowest_pressure_inhg = 15;
inline constexpr double highest_pressure_inhg = 32;
inline constexpr double lowest_altitude_ft = -1500;
inline constexpr double highest_altitude_ft = 20000;

// What the user said of the air; anything unset is the standard air's (a temperature
// unset with an altitude set is the standard atmosphere's at that altitude).
struct AirSetting {
    std::optional<double> temperature_f;  // degrees Fahrenheit
    std::optional<double> pressure_inhg;  // station pressure, inches of mercury
    std::optional<double> altitude_ft;    // feet above sea level, when no pressure is given
    std::optional<double> humidity_pct;   // relative humidity, 0 to 100
    bool operator==(const AirSetting&) const = default;
};

// The air worked out from a setting.
struct Air {
    double temperature_f = standard_temperature_f;  // degrees Fahrenheit
    double pressure_inhg = standard_pressure_inhg;  // station pressure
    double humidity_pct = 0;                        // relative humidity
    double density_ratio = 1;                       // density over the standard air's
    double speed_of_sound_fps = 0;                  // ft/s
    bool standard = true;                           // nothing was set: the standard air
};

// The air of a setting: the pressure from the altitude by the standard atmosphere when
// only the altitude is given, the density with its water vapour (moist air is lighter),
// the speed of sound from the temperature.
Air air_of(const AirSetting& setting);

// The standard atmosphere at an altitude: its station pressure and temperature.
double standard_pressure_at(double altitude_ft);
double standard_temperature_at(double altitude_ft);

// The speed of sound in air at a temperature, ft/s.
double speed_of_sound_at(double temperature_f);

}  // namespace quorvan
