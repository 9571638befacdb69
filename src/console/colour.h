// The 16 colours of the PC text screen, by the numbers the display knows them by.
#pragma once

#include <cstdint>

namespace quorvan {

// Foregrounds are any of the 16; backgrounds are the first 8 (black to light grey).
enum class Colour : std::uint8_t {
    black,
    blue,
    green,
    cyan,
    red,
    magenta,
    brown,
    light_grey,
    dark_grey,
    light_blue,
    light_green,
    light_cyan,
    light_red,
    light_magenta,
    yellow,
    white,
};

// The display's number for a colour, 0 to 15.
constexpr int colour_number(Colour colour) { return static_cast<int>(colour); }

// The background a colour gives: the light colours show as their dark halves.
constexpr Colour background_of(Colour colour) { return static_cast<Colour>(colour_number(colour) & 7); }

}  // namespace quorvan
