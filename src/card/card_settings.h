// The range card's settings: M the model (a G7 card asks its coefficient), A the air,
// V the muzzle velocity, W the wind's speed and then its direction; each asked on row 23,
// each refused with a message there and the card unchanged.
#pragma once

#include <optional>
#include <string>

#include "card/card_view.h"
#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

// The prompts of the settings, at row 23, column 2 (a drag model's coefficient asked with
// its own, flight/drag_function.h); row 24 says meanwhile what the entry takes and what
// Enter alone does.
inline constexpr std::string_view card_wind_prompt = "Wind speed in mph, full value  >  ";
inline constexpr std::string_view card_metric_wind_prompt = "Wind speed in km/h, full value  >  ";
inline constexpr std::string_view card_direction_prompt = "Wind from, degrees or clock hours (3h)  >  ";
inline constexpr std::string_view card_velocity_prompt = "Muzzle velocity  >  ";
inline constexpr std::string_view card_temperature_prompt = "Temperature  >  ";
inline constexpr std::string_view card_pressure_prompt = "Station pressure  >  ";
inline constexpr std::string_view card_altitude_prompt = "Altitude  >  ";
inline constexpr std::string_view card_humidity_prompt = "Relative humidity  >  ";

// Asks `prompt` on row 23 with `hint` on row 24 in place of the keys: the line typed,
// its blanks trimmed; none for Escape, which leaves the setting as it was.
std::optional<std::string> ask_card_setting(Console& console, std::string_view prompt, const std::string& hint);

// M: the closed form, then each drag model in turn. A model that asks its own
// coefficient (G7) asks it, offering the last one typed (Enter keeps it); the closed form
// is passed over while the card's velocity is outside its bounds.
void ask_model(Console& console, const LoadData& load, CardView& view);

// A: the temperature, the station pressure or (without one) the altitude, and the
// humidity, each in the card's units; Enter alone leaves a figure to the standard air.
void ask_air(Console& console, CardView& view);

// W: the wind's speed, a number as the form takes one (Enter alone is 0), in the card's
// units; anything else leaves the wind as it was and says so. Whether one was taken.
bool ask_wind(Console& console, CardView& view);

// After the wind's speed: where it blows from, in degrees from the line of fire or in
// clock hours ("3h" is 90 degrees); Enter alone keeps it.
void ask_wind_direction(Console& console, CardView& view);

// V: the muzzle velocity, in the card's units, within the bounds of the card's model.
void ask_velocity(Console& console, const LoadData& load, CardView& view);

}  // namespace quorvan
