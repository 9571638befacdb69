/*
 * Works out a ladder in two passes: each load's own figures first, then the gain between
 * neighbours, which needs both means. The steps keep the order of the loads given.
 */
#include "book/ladder.h"

#include <algorithm>
#include <numeric>

namespace quorvan {

ShotStringFigures string_figures(const BookString& string) { return shot_string_figures(string.velocities); }

std::vector<LadderStep> ladder_steps(const std::vector<BookLoad>& loads) {
    std::vector<LadderStep> steps;
    for (const BookLoad& load : loads) {
        LadderStep& step = steps.emplace_back();
        step.id = load.id;
        step.charge = load.recipe.charge;
        double sum = 0;
        for (const BookString& string : load.strings) {
            step.strings.push_back(string_figures(string));
            step.shots += static_cast<int>(string.velocities.size());
            // The sum runs on across strings, so each shot weighs the same: strings of 2700, 2710
            // and of 2750 give 8160 / 3 = 2720, not the 2727.5 of averaging their means.
            sum = std::accumulate(string.velocities.begin(), string.velocities.end(), sum);
            if (const auto& spread = step.strings.back().extreme_spread) {
                step.extreme_spread = std::max(step.extreme_spread.value_or(0), *spread);
            }
        }
        if (step.shots > 0) step.mean = sum / step.shots;
        step.deviation = pooled_deviation(step.strings);
        for (const BookGroup& group : load.groups) {
            const double moa = group_moa(group);
            step.smallest_group = std::min(step.smallest_group.value_or(moa), moa);
        }
    }
    // The gain to the next step that has a charge above this one's and a mean.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const LadderStep& next = steps[i + 1];
        LadderStep& step = steps[i];
        // Demanding a higher charge also keeps the divisor above zero when two loads share one.
        // From 41.0 to 41.5 grains, 2700 to 2730 ft/s gives 30 / 0.5 = 60.
        if (step.charge && next.charge && step.mean && next.mean && *next.charge > *step.charge) {
            step.gain_per_grain = (*next.mean - *step.mean) / (*next.charge - *step.charge);
        }
    }
    return steps;
}

}  // namespace quorvan
