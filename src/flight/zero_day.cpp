// The zero day's launch angle flown today.
#include "flight/zero_day.h"

#include "flight/angles.h"

namespace quorvan {

// Only the zero day's shot is solved for an angle; today's is flown at it as it stands. Paths
// count from the line of sight, so a path of -1.5 at the zero range is itself the shift: 1.5 in
// low.
std::optional<ZeroShift> zero_shift(const Shot& zero_day, const Shot& today) {
    if (!shot_is_valid(zero_day) || !shot_is_valid(today)) return std::nullopt;
    const std::optional<double> angle = solve_zero(zero_day);
    if (!angle) return std::nullopt;
    FlightPath path(today, *angle);
    const std::optional<FlightRow> row = path.at(today.zero_range);
    if (!row) return std::nullopt;
    return ZeroShift{row->path, moa_of_path(row->path, today.zero_range)};
}

AirSetting zero_day_air(const ZeroDay& day, const AirSetting& today) {
    AirSetting air = today;
    // Today's temperature stands as a figure: a zero day at another altitude keeps it.
    air.temperature_f = day.temperature_f.value_or(air_of(today).temperature_f);
    if (day.altitude_ft) {
        air.altitude_ft = day.altitude_ft;
        // Drops the pressure copied from today; done before the next step, so that a pressure
        // given for the zero day still goes in.
        air.pressure_inhg.reset();
    }
    if (day.pressure_inhg) air.pressure_inhg = day.pressure_inhg;
    if (day.humidity_pct) air.humidity_pct = day.humidity_pct;
    return air;
}

double zero_day_powder_f(const ZeroDay& day, const AirSetting& today) {
    // The dereference relies on zero_day_air filling in the temperature in every case.
    return day.powder_temperature_f.value_or(*zero_day_air(day, today).temperature_f);
}

Shot zero_day_shot(const Shot& today, const ZeroDay& day, const AirSetting& today_air, double today_powder_f,
                   double sensitivity) {
    Shot shot = today;
    shot.air = air_of(zero_day_air(day, today_air));
    // At 1.5 ft/s per °F, with powder at 40 °F then and 70 °F today, 1.5 * (40 - 70) takes off 45
    // ft/s.
    shot.muzzle_velocity += sensitivity * (zero_day_powder_f(day, today_air) - today_powder_f);
    return shot;
}

}  // namespace quorvan
