// Miller's stability rule and Litz's spin drift and aerodynamic jump.
#include "flight/spin.h"

#include <cmath>

namespace quorvan {

namespace {

constexpr double miller_constant = 30;
constexpr double miller_velocity_fps = 2800;  // the velocity the rule is written for
constexpr double miller_rankine_offset = 460;
constexpr double miller_temperature_r = 519;  // 59 F
constexpr double miller_pressure_inhg = 29.92;
constexpr double spin_drift_scale = 1.25;  // in
constexpr double spin_drift_offset = 1.2;
constexpr double spin_drift_exponent = 1.83;
constexpr double jump_per_factor = 0.01;     // MOA per mph
constexpr double jump_per_calibre = 0.0024;  // MOA per mph
constexpr double jump_offset = 0.032;        // MOA per mph

bool bullet_given(const Bullet& bullet) {
    return std::isfinite(bullet.weight_gr) && bullet.weight_gr > 0 && std::isfinite(bullet.diameter_in) &&
           bullet.diameter_in > 0 && std::isfinite(bullet.length_in) && bullet.length_in > 0;
}

// Miller's rule with a twist of one calibre per turn: the factor is this over the square
// of the twist in calibres.
double factor_at_one_calibre(const Bullet& bullet, double velocity_fps, const Air& air) {
    const double d = bullet.diameter_in;
    const double l = bullet.length_in / d;
    const double rule = miller_constant * bullet.weight_gr / (d * d * d * l * (1 + l * l));
    const double velocity = std::cbrt(velocity_fps / miller_velocity_fps);
    const double density =
        (air.temperature_f + miller_rankine_offset) / miller_temperature_r * miller_pressure_inhg / air.pressure_inhg;
    return rule * velocity * density;
}

}  // namespace

std::optional<double> stability_factor(const Bullet& bullet, double twist_in, double velocity_fps, const Air& air) {
    if (!bullet_given(bullet) || !std::isfinite(twist_in) || twist_in == 0) return std::nullopt;
    const double calibres = std::abs(twist_in) / bullet.diameter_in;
    return factor_at_one_calibre(bullet, velocity_fps, air) / (calibres * calibres);
}

std::string_view stability_word(double factor) {
    if (factor < least_stable_factor) return unstable_word;
    if (factor <= stable_factor) return marginal_word;
    return stable_word;
}

std::optional<double> slowest_stable_twist(const Bullet& bullet, double velocity_fps, const Air& air) {
    if (!bullet_given(bullet)) return std::nullopt;
    return bullet.diameter_in * std::sqrt(factor_at_one_calibre(bullet, velocity_fps, air) / stable_factor);
}

double spin_drift_in(double factor, double time_s) {
    if (!(time_s > 0)) return 0;
    // t^1.83 as exp(1.83 ln t): the same to the last bits that matter, at a third of the cost
    // of the power on every row of a table.
    return spin_drift_scale * (factor + spin_drift_offset) * std::exp(spin_drift_exponent * std::log(time_s));
}

double aerodynamic_jump_moa(double factor, const Bullet& bullet, double twist_in, double crosswind_mph) {
    const double per_mph =
        jump_per_factor * factor - jump_per_calibre * bullet.length_in / bullet.diameter_in + jump_offset;
    return -std::copysign(1.0, twist_in) * per_mph * crosswind_mph;
}

}  // namespace quorvan
