// The card's figures against a computation of their own: the reference model of the
// tests for a target at X, then the formulas of the energy, the come-up and the drift;
// the zero and target rows against the results screen; the rows the model does not
// reach; wind 0 and an unknown weight; and the rounding of the shown forms.
#include "card/card_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ballistics/reference_model.h"
#include "ballistics/trajectory.h"
#include "card/card_rows.h"
#include "console/number_format.h"

namespace quorvan {
namespace {

using L = long double;
using testing::row_figures;

// A float stored from an extended-precision value (the loads here stay in range).
float single(L value) { return static_cast<float>(value); }

// The model for a target at X by the reference of the tests (MPFR at a 64-bit
// significand), the path before the greatest height may take its place at half the
// zero range: the last expression of the model on the reference's stored slopes.
struct Reference {
    float velocity, time, path;
};

Reference reference_model(float v0, float h, float z, float c, float x) {
    const reference::Figures f = reference::trajectory({v0, h, z, x, c});
    return {f.target_velocity, f.target_time, single((L{f.zero_bore_slope} - L{f.target_bore_slope}) * L{x} / 100)};
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

LoadData load_of(float v0, float h, float z, float r, float c, float weight) {
    LoadData load;
    load.cartridge = "test";
    load.bullet_weight = weight;
    load.bullet_diameter = 0.224f;
    load.muzzle_velocity = v0;
    load.sight_height = h;
    load.zero_range = z;
    load.target_range = r;
    load.ballistic_coefficient = c;
    return load;
}

struct FigureCase {
    const char* name;
    float v0, h, z, c, weight, wind;
    float ranges[6];
};

const FigureCase figure_cases[] = {
    {"worked example", 3200, 1.5f, 200, 0.25f, 55, 10, {25, 100, 200, 300, 1000, 1600}},
    {"published G1 load", 2600, 2.5f, 100, 0.365f, 65, 10, {50, 100, 200, 300, 500, 800}},
    {"slow, poor bullet", 1500, 1.5f, 100, 0.2f, 150, 20, {50, 100, 300, 400, 700, 850}},
    {"no wind, no sight", 3000, 0, 25, 0.25f, 55, 0, {10, 25, 100, 250, 500, 1200}},
    {"fractional zero and ranges", 2800, 1.5f, 175.5f, 0.409f, 150, -5, {87.75f, 175.5f, 300.5f, 333, 12.5f, 1}},
    {"unknown weight", 2600, 2.5f, 100, 0.365f, 0, 10, {50, 100, 200, 300, 500, 800}},
};

TEST(CardFigures, EveryFigureIsTheFormulasOnTheModelsFigures) {
    for (const FigureCase& c : figure_cases) {
        const LoadData load = load_of(c.v0, c.h, c.z, c.z, c.c, c.weight);
        for (float x : c.ranges) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(x) + " yards");
            const CardRow row = card_row(load, x, c.wind);
            const Reference ref = reference_model(c.v0, c.h, c.z, c.c, x);
            ASSERT_EQ(row.reach, Reach::within);
            EXPECT_EQ(row.range, x);
            EXPECT_TRUE(same_bits(row.velocity, ref.velocity)) << row.velocity << " " << ref.velocity;
            EXPECT_TRUE(same_bits(row.time, ref.time)) << row.time << " " << ref.time;
            EXPECT_TRUE(same_bits(row.path, ref.path)) << row.path << " " << ref.path;
            if (c.weight == 0) {
                EXPECT_FALSE(row.energy.has_value());
            } else {
                ASSERT_TRUE(row.energy.has_value());
                EXPECT_FLOAT_EQ(*row.energy, single(L{c.weight} * L{ref.velocity} * L{ref.velocity} / 450240));
            }
            EXPECT_FLOAT_EQ(row.moa, single(-L{ref.path} / (L{1.047f} * L{x} / 100)));
            EXPECT_FLOAT_EQ(row.mil, single(-L{ref.path} / (L{0.036f} * L{x})));
            const L lag = L{ref.time} - 3 * L{x} / L{c.v0};
            EXPECT_FLOAT_EQ(row.drift, single(12 * (L{c.wind} * 5280 / 3600) * lag));
            // The wind's come-up is dialled into the wind: the drift's sign, not the path's.
            EXPECT_FLOAT_EQ(row.wind_moa, single(L{row.drift} / (L{1.047f} * L{x} / 100)));
            EXPECT_FLOAT_EQ(row.wind_mil, single(L{row.drift} / (L{0.036f} * L{x})));
            EXPECT_EQ(std::signbit(row.wind_moa), std::signbit(row.drift));
            if (c.wind == 0) {
                EXPECT_EQ(row.drift, 0.0f);
            }
        }
    }
}

// The rows a hand-loader reads, as the card shows them: the published G1 load.
TEST(CardFigures, ShownFiguresOfOneLoad) {
    const LoadData load = load_of(2600, 2.5f, 100, 100, 0.365f, 65);
    const auto shown = [&](float x) {
        std::string line;
        for (const std::string& figure : row_figures(card_row(load, x, 10))) line += figure + " ";
        return line;
    };
    EXPECT_EQ(shown(100), "100 2364 807 0.0 0.0 0.00 0.121 1.0 0.9 0.27 2.12 0.0 0.0 0.0 0.00 ");
    EXPECT_EQ(shown(200), "200 2140 661 -3.7 1.8 0.52 0.254 4.2 2.0 0.58 1.92 0.0 0.0 0.0 0.00 ");
    EXPECT_EQ(shown(500), "500 1534 340 -68.7 13.1 3.82 0.751 30.7 5.9 1.70 1.37 0.0 0.0 0.0 0.00 ");
    const LoadData no_weight = load_of(2600, 2.5f, 100, 100, 0.365f, 0);
    EXPECT_EQ(row_figures(card_row(no_weight, 200, 0))[2], "");
    EXPECT_EQ(row_figures(card_row(no_weight, 200, 0))[7], "0.0");
    // A figure that rounds to zero has no sign, one that does not keeps it.
    CardRow hair = card_row(load, 100, 10);
    hair.path = -0.0004f;
    hair.moa = -0.04f;
    EXPECT_EQ(row_figures(hair)[3], "0.0");
    EXPECT_EQ(row_figures(hair)[4], "0.0");
    hair.path = -0.06f;
    EXPECT_EQ(row_figures(hair)[3], "-0.1");
}

// The zero and target rows are the results screen's figures: the same floats, and the
// same texts once rounded as the results screen rounds them.
TEST(CardFigures, ZeroAndTargetRowsAreTheResultsScreensFigures) {
    const LoadData loads[] = {
        load_of(3200, 1.5f, 200, 300, 0.25f, 55),  load_of(3200, 1.5f, 200, 150, 0.25f, 55),
        load_of(3200, 1.5f, 200, 10, 0.25f, 55),   load_of(3000, 1.5f, 25, 100, 0.25f, 55),
        load_of(1500, 1.5f, 100, 300, 0.2f, 150),  load_of(2800, 1.5f, 175.5f, 300.5f, 0.409f, 150),
        load_of(2600, 2.5f, 100, 500, 0.365f, 65), load_of(3200, 1.5f, 200, 200, 0.25f, 55),
    };
    for (const LoadData& load : loads) {
        SCOPED_TRACE("zero " + std::to_string(load.zero_range) + ", target " + std::to_string(load.target_range));
        TrajectoryResult result;
        compute_trajectory(load, result);
        const CardRow zero = card_row(load, load.zero_range, 10);
        const CardRow target = card_row(load, load.target_range, 10);
        EXPECT_TRUE(same_bits(zero.velocity, result.zero_velocity));
        EXPECT_TRUE(same_bits(target.velocity, result.target_velocity));
        EXPECT_TRUE(same_bits(target.path, result.target_path));
        EXPECT_TRUE(same_bits(zero.time, result.zero_time));
        EXPECT_TRUE(same_bits(target.time, result.target_time));
        EXPECT_EQ(zero.path, 0.0f);
        EXPECT_EQ(rounded(target.velocity, 0),
                  picture_format("####", result.target_velocity)
                      .substr(picture_format("####", result.target_velocity).find_first_not_of(' ')));
        const std::string results_path = picture_format("+##.#", result.target_path);
        EXPECT_EQ(std::stof(rounded(target.path, 1)), std::stof(results_path));
    }
}

// Half the zero range: the results screen puts the greatest height there (+1.6), the
// card keeps the model's own path at that range (+1.4).
TEST(CardFigures, AtHalfTheZeroRangeTheCardShowsThePathNotTheGreatestHeight) {
    const LoadData load = load_of(3200, 1.5f, 200, 100, 0.25f, 55);
    TrajectoryResult result;
    compute_trajectory(load, result);
    EXPECT_EQ(picture_format("+##.#", result.target_path), " +1.6");
    EXPECT_EQ(rounded(card_row(load, 100, 10).path, 1), "1.4");
}

TEST(CardFigures, RowsTheModelDoesNotReachHaveAReason) {
    const LoadData example = load_of(3200, 1.5f, 200, 300, 0.25f, 55);
    // The time of flight has its pole at about 1638.0 yards: from there on it is negative.
    EXPECT_EQ(card_row(example, 1637, 10).reach, Reach::within);
    const CardRow past = card_row(example, 1650, 10);
    EXPECT_EQ(past.reach, Reach::past_the_pole);
    EXPECT_LT(past.time, 0.0f);
    EXPECT_EQ(reach_reason(example, past), "the time of flight has its pole at 1638.0 yards");
    EXPECT_EQ(reach_reason(example, card_row(example, 1637, 10)), "");
    // A range so far that the velocity overflows; a coefficient so small that every figure does.
    EXPECT_EQ(card_row(example, 1e30f, 10).reach, Reach::not_finite);
    const CardRow tiny = card_row(load_of(3200, 1.5f, 200, 300, 1e-30f, 55), 100, 10);
    EXPECT_EQ(tiny.reach, Reach::not_finite);
    EXPECT_FALSE(std::isfinite(tiny.velocity));
    EXPECT_EQ(reach_reason(example, tiny), "the figures there are too large to hold");
    // Nothing at or before the muzzle: the model's slopes divide by the range.
    EXPECT_EQ(card_row(example, 0, 10).reach, Reach::not_ahead);
    EXPECT_EQ(card_row(example, -100, 10).reach, Reach::not_ahead);
    // A negative coefficient has no pole ahead: the velocities grow, the times stay positive.
    const LoadData negative = load_of(3200, 1.5f, 200, 300, -0.3f, 55);
    EXPECT_EQ(card_row(negative, 5000, 10).reach, Reach::within);
}

TEST(CardFigures, RangesAreTheMultiplesOfTheStepWithTheExtraOnesInOrder) {
    EXPECT_EQ(card_ranges(50, 200, {}), (std::vector<float>{50, 100, 150, 200}));
    EXPECT_EQ(card_ranges(50, 210, {210, 175.5f, 100}), (std::vector<float>{50, 100, 150, 175.5f, 200, 210}));
    EXPECT_EQ(card_ranges(100, 50, {50}), (std::vector<float>{50}));
    const std::vector<float> tenths = card_ranges(0.1f, 1, {});
    ASSERT_EQ(tenths.size(), 10u);
    EXPECT_EQ(tenths.back(), 1.0f);
    EXPECT_EQ(multiples_up_to(25, 25000), 1000);
    EXPECT_EQ(multiples_up_to(0, 100), 0);
}

// Half away from zero on the 16-digit expansion, as the pictures of the program round.
TEST(CardFigures, RoundingOfTheShownForms) {
    struct Case {
        float value;
        int decimals;
        const char* text;
    } const cases[] = {
        {2134.5f, 0, "2135"}, {-2.25f, 1, "-2.3"},   {2.25f, 1, "2.3"},
        {0.125f, 2, "0.13"},  {0.0005f, 3, "0.001"}, {0, 1, "0.0"},
        {-0.0f, 1, "0.0"},    {-0.04f, 1, "-0.0"},   {1e30f, 0, "1000000015047466000000000000000"},
        {0.06f, 2, "0.06"},   {-68.74f, 1, "-68.7"},
    };
    for (const Case& c : cases) EXPECT_EQ(rounded(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(free_text(0.365f), ".365");
    EXPECT_EQ(free_text(175.5f), "175.5");
    EXPECT_EQ(free_text(-3.5f), "-3.5");
    EXPECT_EQ(free_text(1e30f), "1E+30");
}

TEST(CardFigures, RightAlignedItemsKeepABlankBetweenThem) {
    EXPECT_EQ(right_aligned({{6, "100"}, {15, "2364"}}), "   100     2364");
    EXPECT_EQ(right_aligned({{6, "100"}, {8, "123456"}}), "   100 123456");
}

}  // namespace
}  // namespace quorvan
