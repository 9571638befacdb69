// The air's density and speed of sound against published figures: the standard
// atmosphere's tables and the density of moist air.
#include "flight/air.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvan {
namespace {

AirSetting setting(std::optional<double> temperature, std::optional<double> pressure, std::optional<double> altitude,
                   std::optional<double> humidity) {
    return AirSetting{temperature, pressure, altitude, humidity};
}

TEST(Air, DensityAndSpeedOfSoundAtPublishedPoints) {
    struct Case {
        const char* what;
        AirSetting setting;
        double density_ratio;
        double speed_of_sound;  // ft/s
    };
    constexpr auto none = std::nullopt;
    const Case cases[] = {
        {"the standard air", {}, 1.0, 1116.45},
        // The standard atmosphere: its temperature and pressure follow from the altitude.
        {"standard atmosphere at 5000 ft", setting(none, none, 5000, none), 0.8617, 1097.1},
        {"standard atmosphere at 10000 ft", setting(none, none, 10000, none), 0.7385, 1077.4},
        // Dry air at 86 F and saturated air there (1.1644 and 1.1455 kg/m3 over 1.2250).
        {"dry air at 86 F", setting(86, 29.92, none, 0), 0.95052, 1145.0},
        {"saturated air at 86 F", setting(86, 29.92, none, 100), 0.93510, 1145.0},
        // The published hot table's air: 80 F, Mach 2.810 at 3200 ft/s.
        {"80 F, 29.5 inHg, 50 %", setting(80, 29.5, none, 50), 0.9413, 3200 / 2.810},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Air air = air_of(c.setting);
        EXPECT_NEAR(air.density_ratio, c.density_ratio, c.density_ratio * 1e-3);
        EXPECT_NEAR(air.speed_of_sound_fps, c.speed_of_sound, c.speed_of_sound * 2e-4);
    }
}

TEST(Air, AStandardAirOnlyWhenNothingIsSet) {
    const Air standard = air_of({});
    EXPECT_TRUE(standard.standard);
    EXPECT_EQ(standard.temperature_f, 59);
    EXPECT_EQ(standard.pressure_inhg, 29.92);
    EXPECT_EQ(standard.humidity_pct, 0);
    EXPECT_DOUBLE_EQ(standard.density_ratio, 1);

    // The same figures typed are not the standard air by name, but give its density.
    const Air typed = air_of(setting(59, 29.92, std::nullopt, 0));
    EXPECT_FALSE(typed.standard);
    EXPECT_DOUBLE_EQ(typed.density_ratio, 1);

    // A pressure given wins over the altitude; the altitude still sets the temperature.
    const Air both = air_of(setting(std::nullopt, 25, 10000, std::nullopt));
    EXPECT_EQ(both.pressure_inhg, 25);
    EXPECT_NEAR(both.temperature_f, 23.34, 0.01);
}

// Whether each set figure of the setting is a number within the bounds the card's
// entries and options check it against.
bool air_setting_is_valid(const AirSetting& setting) {
    const auto within = [](const std::optional<double>& value, double low, double high) {
        return !value || (std::isfinite(*value) && *value >= low && *value <= high);
    };
    return within(setting.temperature_f, lowest_temperature_f, highest_temperature_f) &&
           within(setting.pressure_inhg, lowest_pressure_inhg, highest_pressure_inhg) &&
           within(setting.altitude_ft, lowest_altitude_ft, highest_altitude_ft) && within(setting.humidity_pct, 0, 100);
}

TEST(Air, SettingsOutsideTheirBoundsAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr auto none = std::nullopt;
    EXPECT_TRUE(air_setting_is_valid({}));
    EXPECT_TRUE(air_setting_is_valid(setting(-60, 15, none, 0)));
    EXPECT_TRUE(air_setting_is_valid(setting(140, 32, 20000, 100)));
    EXPECT_TRUE(air_setting_is_valid(setting(none, none, -1500, none)));
    for (const AirSetting& bad :
         {setting(-60.5, none, none, none), setting(141, none, none, none), setting(nan, none, none, none),
          setting(none, 14.9, none, none), setting(none, inf, none, none), setting(none, none, 20001, none),
          setting(none, none, -1501, none), setting(none, none, none, -1), setting(none, none, none, 100.5),
          setting(none, none, none, nan)}) {
        EXPECT_FALSE(air_setting_is_valid(bad));
    }
}

}  // namespace
}  // namespace quorvan
