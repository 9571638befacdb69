// A velocity moved to the powder's temperature today, and the sensitivity from strings.
#include "flight/powder_temperature.h"

#include <algorithm>
#include <cmath>

#include "flight/figure_text.h"

namespace quorvan {

// A straight line through the measured point: 2650 ft/s at 59 F with 1.2 ft/s per F, fired at 79
// F, gives 2650 + 1.2 x 20 = 2674. Equal temperatures leave the velocity as measured.
double corrected_velocity(const PowderCorrection& correction) {
    return correction.measured_velocity + correction.sensitivity * (correction.fired_at_f - correction.measured_at_f);
}

std::string powder_heading(const PowderCorrection& correction) {
    return figure_text(corrected_velocity(correction), 0) + " ft/s: " + figure_text(correction.measured_velocity, 0) +
           " at " + figure_text(correction.measured_at_f, 1) + " F + " + figure_text(correction.sensitivity, 2) +
           " ft/s per F x " + figure_text(correction.fired_at_f - correction.measured_at_f, 1) + " F";
}

std::optional<SensitivityFit> sensitivity_from_strings(std::span<const PowderString> strings) {
    // Also keeps front() below from being called on an empty span, which is undefined.
    if (strings.size() < 2) return std::nullopt;
    double lowest = strings.front().temperature_f;
    double highest = lowest;
    double mean_temperature = 0;
    double mean_velocity = 0;
    for (const PowderString& string : strings) {
        // One bad figure rejects the whole set; a NaN in the first temperature would otherwise
        // pass the spread test, since comparisons with NaN are false.
        if (!std::isfinite(string.temperature_f) || !std::isfinite(string.mean_velocity)) return std::nullopt;
        lowest = std::min(lowest, string.temperature_f);
        highest = std::max(highest, string.temperature_f);
        mean_temperature += string.temperature_f;
        mean_velocity += string.mean_velocity;
    }
    // This spread also keeps the variance, the divisor below, above zero.
    if (highest - lowest < least_sensitivity_spread_f) return std::nullopt;
    const double count = static_cast<double>(strings.size());
    mean_temperature /= count;
    mean_velocity /= count;
    // Strings of 2626 at 40 F and 2674 at 80 F have means 60 and 2650, so covariance 960 over
    // variance 800 gives 1.2.
    double covariance = 0;
    double variance = 0;
    for (const PowderString& string : strings) {
        const double apart = string.temperature_f - mean_temperature;
        covariance += apart * (string.mean_velocity - mean_velocity);
        variance += apart * apart;
    }
    // Both are plain sums, as dividing each by the count would cancel.
    return SensitivityFit{covariance / variance, static_cast<int>(strings.size())};
}

}  // namespace quorvan
