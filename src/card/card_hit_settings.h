// G on the range card: the target its chance of a hit is worked out for (a rectangle or a
// circle) and the shot's uncertainties, each asked on row 23 in the card's units. Enter
// alone keeps the figure shown; Escape at any prompt leaves them all as they were; a
// figure refused says so on row 23 and leaves them as they were.
#pragma once

#include <string_view>

#include "card/card_view.h"
#include "console/console.h"

namespace quorvan {

inline constexpr std::string_view card_target_prompt = "Target, WxH or cD for a circle  >  ";
inline constexpr std::string_view card_velocity_sd_prompt = "Velocity SD  >  ";
inline constexpr std::string_view card_coefficient_sd_prompt = "Coefficient SD  >  ";
inline constexpr std::string_view card_wind_sd_prompt = "Wind speed SD  >  ";
inline constexpr std::string_view card_wind_angle_sd_prompt = "Wind direction SD  >  ";
inline constexpr std::string_view card_range_sd_prompt = "Range SD  >  ";
inline constexpr std::string_view card_group_prompt = "Group size  >  ";
inline constexpr std::string_view card_group_shots_prompt = "Shots in each group  >  ";

// The target, then (for one) each uncertainty in turn, and a group's shots for a group.
// "none" at the target leaves the card without one, its uncertainties kept for the next.
void ask_hit(Console& console, CardView& view);

}  // namespace quorvan
