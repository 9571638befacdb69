// The velocity moved to today's powder temperature, its heading, and the sensitivity the
// strings of a load give.
#include "flight/powder_temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorvan {
namespace {

// Checks the powder arithmetic from both ends with tables of worked rows: one test applies a given
// sensitivity to a velocity, the other derives a sensitivity from strings shot at different
// temperatures. Each row runs under its own trace, so a failure names the row it came from.
TEST(PowderTemperature, TheVelocityMovesBySensitivityAndTheHeadingSaysHow) {
    struct Case {
        PowderCorrection correction;
        double velocity;
        const char* heading;
    };
    // The braces hold the velocity, the temperature it belongs to, today's temperature and the
    // sensitivity: 2650 + 1.2 x (79 - 59) = 2674. The last row shows that the heading rounds each
    // velocity by itself: 2700.4 reads 2700 and 2700.9 reads 2701, though the step between them is
    // 0.5.
    const Case cases[] = {
        {{2650, 59, 79, 1.2}, 2674, "2674 ft/s: 2650 at 59 F + 1.2 ft/s per F x 20 F"},
        {{2650, 59, 39, 1.2}, 2626, "2626 ft/s: 2650 at 59 F + 1.2 ft/s per F x -20 F"},
        {{2800, 70.5, 70.5, 2.25}, 2800, "2800 ft/s: 2800 at 70.5 F + 2.25 ft/s per F x 0 F"},
        {{3000, 90, 10, 0}, 3000, "3000 ft/s: 3000 at 90 F + 0 ft/s per F x -80 F"},
        {{2700.4, 59, 60, 0.5}, 2700.9, "2701 ft/s: 2700 at 59 F + 0.5 ft/s per F x 1 F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_NEAR(corrected_velocity(c.correction), c.velocity, 1e-9);
        EXPECT_EQ(powder_heading(c.correction), c.heading);
    }
}

TEST(PowderTemperature, TheSlopeOfTheStringsMeansOverTheirTemperatures) {
    struct Case {
        const char* what;
        std::vector<PowderString> strings;
        std::optional<SensitivityFit> fit;
    };
    // A spread of exactly 10 F is enough and 9.9 F is not. The count is of strings, not of
    // temperatures, so two at 50 F and one at 60 F give 3.
    const Case cases[] = {
        {"two strings 20 F apart", {{40, 2640}, {60, 2664}}, SensitivityFit{1.2, 2}},
        {"three on a line, in any order", {{90, 2700}, {30, 2580}, {60, 2640}}, SensitivityFit{2, 3}},
        // Means 2600, 2612, 2618 at 40, 50, 60: the least-squares slope is 0.9.
        {"three off a line", {{40, 2600}, {50, 2612}, {60, 2618}}, SensitivityFit{0.9, 3}},
        {"two at one temperature and one 10 F away", {{50, 2600}, {50, 2610}, {60, 2615}}, SensitivityFit{1, 3}},
        {"exactly 10 F apart", {{50, 2600}, {60, 2610}}, SensitivityFit{1, 2}},
        {"a slope down", {{20, 2700}, {80, 2640}}, SensitivityFit{-1, 2}},
        {"less than 10 F apart", {{50, 2600}, {59.9, 2610}}, std::nullopt},
        {"all at one temperature", {{50, 2600}, {50, 2620}, {50, 2610}}, std::nullopt},
        {"one string", {{50, 2600}}, std::nullopt},
        {"none", {}, std::nullopt},
        {"a temperature that is no number",
         {{std::numeric_limits<double>::quiet_NaN(), 2600}, {40, 2600}, {80, 2640}},
         std::nullopt},
        {"a velocity that is no number", {{40, 2600}, {80, std::numeric_limits<double>::infinity()}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SensitivityFit> fit = sensitivity_from_strings(c.strings);
        ASSERT_EQ(fit.has_value(), c.fit.has_value());
        // Both are empty here, and reading through them below would be undefined.
        if (!fit) continue;
        EXPECT_NEAR(fit->sensitivity, c.fit->sensitivity, 1e-9);
        EXPECT_EQ(fit->strings, c.fit->strings);
    }
}

}  // namespace
}  // namespace quorvan
