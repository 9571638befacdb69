// The card's keys of the long-range forces: R the rifle (its twist, then the bullet's
// length), L the place (the latitude, then the azimuth of fire), H the shot's angle up or
// down a hill. Each asked on row 23 with what it takes on row 24: Enter alone keeps the
// value shown, Escape leaves every figure of the key as it was, a figure refused says so
// on row 23 and changes nothing. They need a point-mass model.
#pragma once

#include <string_view>

#include "card/card_view.h"
#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr std::string_view card_twist_prompt = "Twist, length of one turn (- left hand)  >  ";
inline constexpr std::string_view card_length_prompt = "Bullet length  >  ";
inline constexpr std::string_view card_latitude_prompt = "Latitude, degrees (- south)  >  ";
inline constexpr std::string_view card_azimuth_prompt = "Azimuth of fire, degrees from north  >  ";
inline constexpr std::string_view card_angle_prompt = "Shot's angle, degrees (- downhill)  >  ";

// The word that leaves a figure out: no twist, no place, no azimuth.
inline constexpr std::string_view card_none_word = "none";

// What a card on the closed form says to R, L and H.
inline constexpr std::string_view forces_need_point_mass =
    "The rifle, the place and the angle take a point-mass model: M chooses one.";

// R: the twist (in inches, mm on a metric card; 0 or "none" leaves it out), then the
// bullet's length. The diameter is the load's.
void ask_rifle(Console& console, const LoadData& load, CardView& view);

// L: the latitude ("none" leaves the Earth's rotation out), then the azimuth of fire
// ("none": the flat-fire drift alone).
void ask_place(Console& console, CardView& view);

// H: the shot's angle, -60 to 60 degrees; 0 is a level shot.
void ask_angle(Console& console, CardView& view);

}  // namespace quorvan
