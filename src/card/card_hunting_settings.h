// The card's keys of a hunting load: K the scope's click value (the come-ups in clicks
// stand in the view of them that C reaches), E a hunter's limits (the least energy, then
// the bullet's least expansion velocity), Z the vital zone of the maximum point-blank
// range. E and Z ask on row 23 with what they take on row 24: Enter alone keeps the value
// shown, "none" leaves the figure out, Escape leaves every figure of the key as it was,
// and a figure refused says so on row 23 and changes nothing.
#pragma once

#include <string_view>

#include "card/card_view.h"
#include "console/console.h"

namespace quorvan {

inline constexpr std::string_view card_energy_prompt = "Least energy at the target  >  ";
inline constexpr std::string_view card_expansion_prompt = "Least velocity, the bullet's expansion  >  ";
inline constexpr std::string_view card_vital_prompt = "Vital zone, its diameter  >  ";

// K: the next of the scope's click values, the first after the last; row 23 names it.
void next_card_click(CardView& view);

// E: the least energy (ft-lb, J on a metric card), then the least velocity (ft/s, m/s);
// the rows past either are marked, and the rule names where the bullet falls below them.
void ask_limits(Console& console, CardView& view);

// Z: the vital zone's diameter (in, cm on a metric card); the rule names the maximum
// point-blank range for it, its zero and its near and far zeros.
void ask_vital(Console& console, CardView& view);

}  // namespace quorvan
