// The long-range forces of a card into the point-mass model's shot, and the lists of the
// command line.
#include "card/card_forces.h"

#include <charconv>
#include <cmath>

#include "flight/figure_text.h"

namespace quorvan {

namespace {

constexpr double full_circle = 360;

// The whole text has to be one finite number: trailing characters, blanks, "inf" and "nan" all
// give none.
std::optional<double> number_of(std::string_view text) {
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Empty pieces are kept: "a,,b" gives three parts and an empty text gives one empty part. The list
// parsers depend on this to refuse a stray or trailing comma, since an empty piece has no numbers
// in it. The parts are views into `text` and last only as long as it does.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return parts;
        at = next + 1;
    }
}

}  // namespace

void add_forces(const CardForces& forces, const LoadData& load, Shot& shot) {
    // A diameter of 0 in the forces means not given, and the load's stands in. card_stability and
    // stability_heading build their Bullet by the same rule; the three must agree, or the heading
    // would describe another bullet than the one flown.
    shot.bullet = {load.bullet_weight, forces.diameter != 0 ? forces.diameter : load.bullet_diameter, forces.length};
    shot.twist = forces.twist;
    // Without a latitude or an azimuth the shot keeps the value it came with.
    if (forces.latitude) shot.latitude = *forces.latitude;
    if (forces.azimuth) shot.azimuth = *forces.azimuth;
    shot.angle = forces.angle;
    shot.wind_zones = forces.zones;
    shot.bands = forces.bands;
}

std::optional<double> card_stability(const CardForces& forces, const LoadData& load, const AirSetting& air) {
    const Bullet bullet{load.bullet_weight, forces.diameter != 0 ? forces.diameter : load.bullet_diameter,
                        forces.length};
    return stability_factor(bullet, forces.twist, load.muzzle_velocity, air_of(air));
}

std::string stability_heading(const CardForces& forces, const LoadData& load, const AirSetting& air, Units units) {
    // Neither a twist nor a length was given, so the card has no stability line at all. With just
    // one of them the factor cannot be had, and the line says what is needed.
    if (forces.twist == 0 && forces.length == 0) return {};
    const std::optional<double> factor = card_stability(forces, load, air);
    if (!factor) return "Stability unknown: it needs the twist and the bullet's length";
    constexpr int factor_decimals = 2;
    // The word is chosen from the unrounded factor, so near a limit it can differ from what the
    // two shown decimals suggest.
    std::string text =
        "Stability " + figure_text(*factor, factor_decimals) + " " + std::string(stability_word(*factor));
    const Bullet bullet{load.bullet_weight, forces.diameter != 0 ? forces.diameter : load.bullet_diameter,
                        forces.length};
    // The advice on the twist is left off when no such twist can be worked out.
    if (const std::optional<double> slowest = slowest_stable_twist(bullet, load.muzzle_velocity, air_of(air))) {
        text += "; 1.4 needs a twist of " + units_text(*slowest, Quantity::twist, units) + " " +
                std::string(unit_name(Quantity::twist, units));
    }
    return text;
}

double other_drift(const FlightRow& row) { return row.spin_drift + row.coriolis_h; }

std::variant<std::vector<CoefficientBand>, std::string> parse_bands(std::string_view text, Units units) {
    std::vector<CoefficientBand> bands;
    for (const std::string_view band : split(text, ',')) {
        const std::vector<std::string_view> parts = split(band, ':');
        // Exactly two parts are needed: "2000" and "2000:0.45:1" both leave the velocity and
        // coefficient unset and get the same refusal.
        const std::optional<double> velocity = parts.size() == 2 ? number_of(parts[0]) : std::nullopt;
        const std::optional<double> coefficient = parts.size() == 2 ? number_of(parts[1]) : std::nullopt;
        if (!velocity || !coefficient) return std::string("each band is VELOCITY:COEFFICIENT");
        if (!(*velocity >= 0)) return std::string("a band's velocity is 0 or more");
        if (!(*coefficient > 0 && *coefficient < 1)) return std::string("a band's coefficient is above 0 and below 1");
        // The velocity passes through a float on its way to ft/s, so two typed velocities that
        // round to the same float count as duplicates below.
        const double fps = from_units(static_cast<float>(*velocity), Quantity::velocity, units);
        // Two bands starting at one velocity would leave the coefficient there undecided. The
        // order of the bands is free, so each new one is compared with all before it.
        for (const CoefficientBand& other : bands) {
            if (other.above_velocity == fps) return std::string("two bands above the same velocity");
        }
        bands.push_back({fps, *coefficient});
    }
    if (bands.size() > most_coefficient_bands) return std::string("at most 5 bands");
    return bands;
}

std::variant<std::vector<WindZone>, std::string> parse_wind_zones(std::string_view text, Units units) {
    std::vector<WindZone> zones;
    for (const std::string_view zone : split(text, ',')) {
        const std::vector<std::string_view> range_wind = split(zone, ':');
        // The wind part is split only when the range part is sound; an empty list here leaves the
        // speed and direction unset, and the zone is refused for its form.
        const std::vector<std::string_view> speed_direction =
            range_wind.size() == 2 ? split(range_wind[1], '@') : std::vector<std::string_view>{};
        const std::optional<double> range = range_wind.size() == 2 ? number_of(range_wind[0]) : std::nullopt;
        const std::optional<double> speed = speed_direction.size() == 2 ? number_of(speed_direction[0]) : std::nullopt;
        const std::optional<double> direction =
            speed_direction.size() == 2 ? number_of(speed_direction[1]) : std::nullopt;
        if (!range || !speed || !direction) return std::string("each zone is RANGE:SPEED@DEGREES");
        const double yards = from_units(static_cast<float>(*range), Quantity::range, units);
        // The first zone has to end above 0 and each later one beyond the zone before: on an
        // imperial card 300:5@90,200:8@90 is refused at the second zone, as 200 is not above 300.
        if (!(yards > (zones.empty() ? 0 : zones.back().to_range))) {
            return std::string("the zones' ranges rise from 0, each above the one before");
        }
        if (!(*speed >= 0)) return std::string("a zone's wind speed is 0 or more");
        if (!(*direction >= 0 && *direction <= full_circle)) {
            return std::string("a zone's wind blows from 0 to 360 degrees");
        }
        // Range and speed are stored in the program's units; the direction is in degrees in either
        // system.
        zones.push_back({yards, {from_units(static_cast<float>(*speed), Quantity::wind, units), *direction}});
    }
    // The count is checked after the loop, so a malformed zone is reported ahead of a list that is
    // too long.
    if (zones.size() > most_wind_zones) return std::string("at most 3 zones");
    return zones;
}

}  // namespace quorvan
