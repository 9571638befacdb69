// The bullet's spin: whether the rifle's twist makes it stable (Miller's rule, with the
// velocity and the air), how far it drifts to the side of the twist, and how much a
// crosswind lifts or lowers it at the muzzle (aerodynamic jump).
#pragma once

#include <optional>
#include <string_view>

#include "flight/air.h"

namespace quorvan {

// The bullet as its spin sees it.
struct Bullet {
    double weight_gr = 0;    // grains
    double diameter_in = 0;  // inches
    double length_in = 0;    // inches, tip to base
    bool operator==(const Bullet&) const = default;
};

// The stability factors that part the words: below the first the bullet tumbles, up to
// the second it is marginal, above it stable.
inline constexpr double least_stable_factor = 1.0;
inline constexpr double stable_factor = 1.4;

// The twists and lengths the model takes, inches (a twist's sign is its hand).
inline constexpr double fastest_twist_in = 1;
inline constexpr double slowest_twist_in = 100;
inline constexpr double longest_bullet_in = 5;

// The words of a stability factor.
inline constexpr std::string_view unstable_word = "unstable: it will tumble";
inline constexpr std::string_view marginal_word = "marginal";
inline constexpr std::string_view stable_word = "stable";

// The gyroscopic stability factor of the bullet fired at `velocity` ft/s through a
// barrel of `twist` inches per turn (either hand) in the air: Miller's rule, times
// (v / 2800)^(1/3) and the air's (T + 460) / 519 x 29.92 / P. None unless the weight,
// diameter, length and twist are all given (above 0; the twist not 0).
std::optional<double> stability_factor(const Bullet& bullet, double twist_in, double velocity_fps, const Air& air);

// "unstable: it will tumble" below 1.0, "marginal" from 1.0 to 1.4, "stable" above.
std::string_view stability_word(double factor);

// The slowest twist, inches per turn, that still gives the bullet a factor of 1.4 at
// `velocity` in the air; none without its weight, diameter and length.
std::optional<double> slowest_stable_twist(const Bullet& bullet, double velocity_fps, const Air& air);

// The spin drift after `time_s` seconds of flight, inches, to the side of the twist:
// 1.25 (Sg + 1.2) t^1.83.
double spin_drift_in(double factor, double time_s);

// The vertical deflection a crosswind gives a spinning bullet as it leaves the muzzle,
// MOA, + up: (0.01 Sg - 0.0024 l + 0.032) MOA per mph of crosswind, l the length in
// calibres; a wind from the right lowers a bullet of a right-hand twist. `crosswind_mph`
// is + from the right; `twist_in` + for a right-hand twist.
double aerodynamic_jump_moa(double factor, const Bullet& bullet, double twist_in, double crosswind_mph);

}  // namespace quorvan
