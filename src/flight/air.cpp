// The air's density and speed of sound from its temperature, pressure and humidity.
#include "flight/air.h"

#include <cmath>

namespace quorvan {

namespace {

constexpr double sound_per_root_rankine = 49.0223;  // ft/s per square root of °R, dry air
constexpr double pascals_per_inhg = 3386.389;
// The standard atmosphere's pressure by height from sea level.
constexpr double pressure_height_factor = 6.8754e-6;  // per foot
// Water vapour is lighter than dry air: its molar mass over dry air's is 0.622, so its
// partial pressure weighs 1 - 0.622 = 0.378 less than the same pressure of dry air.
constexpr double vapour_lightness = 0.3780;

double celsius_of(double fahrenheit) { return (fahrenheit - 32) * 5 / 9; }

// The saturation pressure of water vapour in pascals at `celsius`, with the enhancement
// factor of moist air at the pressure `pascals` (the formulas the weights and measures
// bureau gives for the density of moist air).
double saturation_vapour_pressure(double celsius, double pascals) {
    const double kelvin = celsius + 273.15;
    const double saturation =
        std::exp(1.2378847e-5 * kelvin * kelvin - 1.9121316e-2 * kelvin + 33.93711047 - 6.3431645e3 / kelvin);
    const double enhancement = 1.00062 + 3.14e-8 * pascals + 5.6e-7 * celsius * celsius;
    return saturation * enhancement;
}

}  // namespace

double standard_pressure_at(double altitude_ft) {
    return standard_pressure_inhg * std::pow(1 - pressure_height_factor * altitude_ft, standard_pressure_exponent);
}

double standard_temperature_at(double altitude_ft) {
    return standard_temperature_f + standard_lapse_f_per_ft * altitude_ft;
}

double speed_of_sound_at(double temperature_f) {
    return sound_per_root_rankine * std::sqrt(temperature_f + rankine_offset);
}

Air air_of(const AirSetting& setting) {
    Air air;
    const double altitude = setting.altitude_ft.value_or(0);
    air.temperature_f = setting.temperature_f.value_or(standard_temperature_at(altitude));
    air.pressure_inhg = setting.pressure_inhg.value_or(standard_pressure_at(altitude));
    air.humidity_pct = setting.humidity_pct.value_or(0);
    air.standard = setting == AirSetting{};

    const double pascals = air.pressure_inhg * pascals_per_inhg;
    const double vapour = air.humidity_pct / 100 * saturation_vapour_pressure(celsius_of(air.temperature_f), pascals);
    const double dry_equivalent = (pascals - vapour_lightness * vapour) / (standard_pressure_inhg * pascals_per_inhg);
    air.density_ratio =
        dry_equivalent * (standard_temperature_f + rankine_offset) / (air.temperature_f + rankine_offset);
    air.speed_of_sound_fps = speed_of_sound_at(air.temperature_f);
    return air;
}

}  // namespace quorvan
