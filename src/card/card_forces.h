// The long-range forces a card is flown with, as the point-mass model takes them: the
// rifle's twist and the bullet's length and diameter (its stability, spin drift and
// jump), the place (latitude and azimuth of fire: the Earth's rotation), the shot's angle,
// winds along the way and coefficients by velocity band; and the lists the command line
// gives the last two in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "card/card_units.h"
#include "flight/point_mass.h"
#include "load/load_data.h"

namespace quorvan {

struct CardForces {
    float twist = 0;                       // in per turn, + right-hand, - left-hand; 0: not given
    float length = 0;                      // in, the bullet's; 0: not given
    float diameter = 0;                    // in, the bullet's, for the spin; 0: the load's
    std::optional<float> latitude{};       // degrees, + north
    std::optional<float> azimuth{};        // degrees of fire, 0 north, 90 east
    float angle = 0;                       // degrees of the line of sight, + uphill
    std::vector<WindZone> zones{};         // mph and yards; in place of the card's wind when given
    std::vector<CoefficientBand> bands{};  // ft/s and coefficients of the model's drag function
};

// The shot of a point-mass card with the forces put in: the bullet's weight from the load.
void add_forces(const CardForces& forces, const LoadData& load, Shot& shot);

// The bullet's stability factor at the muzzle velocity in the air; none without a twist,
// the bullet's length, weight and diameter (the forces' or the load's).
std::optional<double> card_stability(const CardForces& forces, const LoadData& load, const AirSetting& air);

// The heading's words for it and the slowest twist that gives 1.4: "Stability 1.21
// marginal; 1.4 needs a twist of 11.1 in" (mm on a metric card); "Stability unknown: it
// needs the twist and the bullet's length" with a twist or a length alone; empty with
// neither.
std::string stability_heading(const CardForces& forces, const LoadData& load, const AirSetting& air, Units units);

// The horizontal effects beside the wind's drift in a row of the model: the spin drift
// and the Earth's rotation, inches, + left.
double other_drift(const FlightRow& row);

// `--bands V1:C1,V2:C2,...`: up to five coefficients, each above its velocity (in the
// card's units); or why the list is refused.
std::variant<std::vector<CoefficientBand>, std::string> parse_bands(std::string_view text, Units units);

// `--wind-zones R1:MPH@DEG,R2:MPH@DEG,...`: up to three zones, each a range it blows up to
// (increasing), a speed and the direction it blows from (0 to 360 degrees from the line of
// fire), in the card's units. The last zone's wind holds beyond its range.
std::variant<std::vector<WindZone>, std::string> parse_wind_zones(std::string_view text, Units units);

}  // namespace quorvan
