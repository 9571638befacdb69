/*
 * Checks a string's velocities and reduces them to figures, then combines the spreads of several
 * strings into one. The functions share no state: `shot_string_figures` does not check the range
 * itself, so a caller that needs it runs `refuse_shots` first. The figures of each string are what
 * `pooled_deviation` takes.
 */
#include "book/shot_string.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <charconv>
#include <cmath>
#include <numeric>

namespace quorvan {

namespace {

// A figure as short as it reads back: 2650, 2650.5, 60.
std::string shortest_text(double value) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    // `to_chars` writes no terminating zero, so the end pointer gives the length.
    return std::string(text, end);
}

std::string velocity_text(double velocity) {
    if (!std::isfinite(velocity)) return "a velocity that is not a number";
    return "a velocity of " + shortest_text(velocity) + " ft/s";
}

// The bounds of the deviation's interval for `shots` shots and a sample deviation of
// `deviation`: (n - 1) s^2 / sigma^2 follows chi-square with n - 1 degrees of freedom.
std::pair<double, double> deviation_interval(int shots, double deviation) {
    // Needs at least two shots, since chi-square has no distribution for zero degrees of freedom;
    // the caller returns earlier for fewer.
    const double freedom = shots - 1;
    const boost::math::chi_squared chi_square(freedom);
    const double tail = (1 - deviation_interval_level) / 2;
    const double upper_quantile = boost::math::quantile(boost::math::complement(chi_square, tail));
    const double lower_quantile = boost::math::quantile(chi_square, tail);
    // The upper quantile gives the low bound, as it divides. Three shots with a deviation of 10
    // give about 5.8 to 44.2.
    return {deviation * std::sqrt(freedom / upper_quantile), deviation * std::sqrt(freedom / lower_quantile)};
}

}  // namespace

std::optional<ShotStringRefusal> refuse_shots(std::span<const double> velocities) {
    if (velocities.empty()) return ShotStringRefusal{"a string needs at least one shot"};
    for (const double velocity : velocities) {
        // Negated so that a NaN, which fails both comparisons, is refused too.
        if (!(velocity >= lowest_shot_velocity && velocity <= highest_shot_velocity)) {
            return ShotStringRefusal{velocity_text(velocity) + " is outside " + shortest_text(lowest_shot_velocity) +
                                     " to " + shortest_text(highest_shot_velocity) + " ft/s"};
        }
    }
    return std::nullopt;
}

ShotStringFigures shot_string_figures(std::span<const double> velocities) {
    ShotStringFigures figures;
    figures.shots = static_cast<int>(velocities.size());
    if (velocities.empty()) return figures;
    figures.mean = std::accumulate(velocities.begin(), velocities.end(), 0.0) / figures.shots;
    // One shot has a mean but no spread, and n - 1 would divide by zero below.
    if (figures.shots < 2) return figures;
    double squares = 0;
    for (const double velocity : velocities) squares += (velocity - figures.mean) * (velocity - figures.mean);
    // For 2650, 2660 and 2670 the mean is 2660, the squares add up to 200, and the root of 200 / 2
    // is 10.
    const double deviation = std::sqrt(squares / (figures.shots - 1));
    const auto [low, high] = std::minmax_element(velocities.begin(), velocities.end());
    figures.deviation = deviation;
    figures.lowest = *low;
    figures.highest = *high;
    figures.extreme_spread = *high - *low;
    const auto [deviation_low, deviation_high] = deviation_interval(figures.shots, deviation);
    figures.deviation_low = deviation_low;
    figures.deviation_high = deviation_high;
    return figures;
}

std::optional<double> pooled_deviation(std::span<const ShotStringFigures> strings) {
    double squares = 0;
    int freedom = 0;
    for (const auto& string : strings) {
        if (!string.deviation) continue;
        squares += *string.deviation * *string.deviation * (string.shots - 1);
        freedom += string.shots - 1;
    }
    if (freedom == 0) return std::nullopt;
    // Deviations of 10 from three shots and 20 from five give the root of (200 + 1600) / 6, about
    // 17.3.
    return std::sqrt(squares / freedom);
}

}  // namespace quorvan
