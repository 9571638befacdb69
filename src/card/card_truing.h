// T on a point-mass card: the truing, a screen of its own. The observations (a range and
// the come-up that hit there, or the path measured) are entered and removed as lines;
// V trues the muzzle velocity, C the coefficient, and the card flies the trued value,
// marked "trued" in its rule, until U gives it the untrued value back. Z sets the zero's
// own day, whose shift at the zero range the card's rule then says. Escape gives the card
// back.
#pragma once

#include <string>
#include <string_view>

#include "card/card_view.h"
#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr std::string_view card_observation_prompt = "Observation, RANGE:VALUE and moa, mil or in  >  ";
inline constexpr std::string_view card_remove_prompt = "Remove line  >  ";
inline constexpr std::size_t most_card_observations = 10;

// Z: the zero's own day, asked as the card's air is (Enter alone keeps a figure, today's
// when none was given; Escape leaves the zero day as it was).
inline constexpr std::string_view card_zero_temperature_prompt = "Zero day's temperature  >  ";
inline constexpr std::string_view card_zero_pressure_prompt = "Zero day's station pressure  >  ";
inline constexpr std::string_view card_zero_altitude_prompt = "Zero day's altitude  >  ";
inline constexpr std::string_view card_zero_humidity_prompt = "Zero day's relative humidity  >  ";
inline constexpr int card_zero_day_row = 21;  // of the truing screen

// What the truing says of a card on the closed form.
inline constexpr std::string_view truing_needs_point_mass =
    "Truing takes a point-mass model (the closed form has no such inputs): M";

// The truing screen, until Escape.
void run_card_truing(Console& console, const LoadData& load, CardView& view);

// V and M on the card (card_settings.h), beside its truing: a velocity or a model changed
// leaves the trued figure fitting nothing, so the card flies the untrued one in its place
// (the velocity just typed kept) and says so, its observations kept to true again; Enter,
// Escape or a refusal at the prompts keeps the truing.
void ask_velocity_beside_truing(Console& console, const LoadData& load, CardView& view);
void ask_model_beside_truing(Console& console, const LoadData& load, CardView& view);

}  // namespace quorvan
