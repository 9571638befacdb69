// The program's trajectory model against the reference model, bit for bit, over many
// loads drawn at random (with a fixed seed) from what the form and the coefficient
// entry let through.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ballistics/reference_model.h"
#include "ballistics/trajectory.h"

namespace quorvan {
namespace {

constexpr int loads = 100'000;

// ---------------------------------------------------------------- drawing loads

class LoadDraw {
public:
    explicit LoadDraw(std::uint32_t seed) : bits_(seed) {}

    // A value in [low, high] as a user might give it: a whole number, a decimal of one
    // to three places read as the nearest float, or any float of the interval.
    float value(float low, float high) {
        const double x = low + (high - low) * unit();
        switch (below(3)) {
        case 0:
            return static_cast<float>(std::round(x));
        case 1: {
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", 1 + below(3), x);
            return std::strtof(text, nullptr);
        }
        default:
            return static_cast<float>(x);
        }
    }

    // True one time in `n`.
    bool one_in(int n) { return below(n) == 0; }

    int below(int n) { return static_cast<int>(bits_() % static_cast<std::uint32_t>(n)); }

private:
    double unit() { return static_cast<double>(bits_()) / 4294967296.0; }

    std::mt19937 bits_;  // its sequence is fixed by the standard, unlike the distributions'
};

// The catalogue's coefficients, from the smallest to the largest, and a few between.
constexpr float catalogue_coefficients[] = {0.118f, 0.124f, 0.16f,  0.195f, 0.214f, 0.25f, 0.279f, 0.33f,
                                            0.385f, 0.416f, 0.443f, 0.496f, 0.53f,  0.56f, 0.604f, 0.63f};

reference::Inputs draw_load(LoadDraw& draw) {
    reference::Inputs in;
    in.muzzle_velocity = draw.value(1400, 4000);
    in.sight_height = draw.one_in(16) ? 0.0f : draw.value(-1, 5);
    in.zero_range = draw.value(1, 1000);
    if (draw.one_in(8)) {
        in.target_range = in.zero_range;
    } else if (draw.one_in(8)) {
        in.target_range = in.zero_range / 2;
    } else {
        in.target_range = draw.value(1, 2000);
    }
    if (draw.one_in(32)) {  // the form takes ranges below zero too
        in.zero_range = -in.zero_range;
        if (draw.one_in(2)) in.target_range = -in.target_range;
    }
    if (draw.one_in(2)) {
        in.coefficient = catalogue_coefficients[draw.below(std::size(catalogue_coefficients))];
    } else {
        in.coefficient = draw.value(0.01f, 0.999f);  // a typed coefficient: above 0, below 1
        if (draw.one_in(32)) in.coefficient = -in.coefficient;
    }
    return in;
}

// ---------------------------------------------------------------- comparing

struct Figure {
    const char* name;
    float TrajectoryResult::*program;
    float reference::Figures::*reference;
};

constexpr Figure figures[] = {
    {"zero_velocity", &TrajectoryResult::zero_velocity, &reference::Figures::zero_velocity},
    {"target_velocity", &TrajectoryResult::target_velocity, &reference::Figures::target_velocity},
    {"retardation_factor", &TrajectoryResult::retardation_factor, &reference::Figures::retardation_factor},
    {"zero_time", &TrajectoryResult::zero_time, &reference::Figures::zero_time},
    {"target_time", &TrajectoryResult::target_time, &reference::Figures::target_time},
    {"zero_drop_factor", &TrajectoryResult::zero_drop_factor, &reference::Figures::zero_drop_factor},
    {"target_drop_factor", &TrajectoryResult::target_drop_factor, &reference::Figures::target_drop_factor},
    {"zero_drop", &TrajectoryResult::zero_drop, &reference::Figures::zero_drop},
    {"target_drop", &TrajectoryResult::target_drop, &reference::Figures::target_drop},
    {"max_path_height", &TrajectoryResult::max_path_height, &reference::Figures::max_path_height},
    {"zero_bore_slope", &TrajectoryResult::zero_bore_slope, &reference::Figures::zero_bore_slope},
    {"target_bore_slope", &TrajectoryResult::target_bore_slope, &reference::Figures::target_bore_slope},
    {"target_path", &TrajectoryResult::target_path, &reference::Figures::target_path},
};

// The same stored float: the same bits, or both not a number.
bool same(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string hex(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%a (%.9g)", static_cast<double>(value), static_cast<double>(value));
    return text;
}

std::string describe(const reference::Inputs& in) {
    return "V0 " + hex(in.muzzle_velocity) + ", H " + hex(in.sight_height) + ", Z " + hex(in.zero_range) + ", R " +
           hex(in.target_range) + ", C " + hex(in.coefficient);
}

// What differs between the program's figures and the reference's; empty when nothing.
std::string differences(const reference::Inputs& in, const TrajectoryResult& program,
                        const reference::Figures& expected) {
    std::string out;
    for (const Figure& f : figures) {
        if (!same(program.*f.program, expected.*f.reference)) {
            out += std::string("  ") + f.name + ": program " + hex(program.*f.program) + ", reference " +
                   hex(expected.*f.reference) + "\n";
        }
    }
    if (program.path_sign != expected.path_sign) out += "  path_sign: program " + program.path_sign + "\n";
    if (program.path_word != expected.path_word) out += "  path_word: program " + program.path_word + "\n";
    return out.empty() ? out : describe(in) + "\n" + out;
}

TrajectoryResult program_figures(const reference::Inputs& in) {
    LoadData load;
    load.bullet_weight = 150;
    load.bullet_diameter = 0.308f;
    load.muzzle_velocity = in.muzzle_velocity;
    load.sight_height = in.sight_height;
    load.zero_range = in.zero_range;
    load.target_range = in.target_range;
    load.ballistic_coefficient = in.coefficient;
    TrajectoryResult result;
    compute_trajectory(load, result);
    return result;
}

TEST(ReferenceModel, EveryFigureOfEveryLoadHasTheReferencesBits) {
    LoadDraw draw(20250611);
    int mismatched = 0;
    std::string shown;
    for (int i = 0; i < loads; ++i) {
        const reference::Inputs in = draw_load(draw);
        const TrajectoryResult program = program_figures(in);
        const reference::Figures expected = reference::trajectory(in, 64);
        const std::string diff = differences(in, program, expected);
        if (!diff.empty() && ++mismatched <= 5) shown += diff;
    }
    EXPECT_EQ(mismatched, 0) << "of " << loads << " loads, " << mismatched
                             << " differ from the reference; the first of them:\n"
                             << shown;
}

// Double and extended precision store the same figures for nearly every load: about one
// load in 50 million drawn as above tells them apart. These were found so; the first four
// are loads that make sense (the figures differ in their last bit only), the last two lie
// beyond where the velocity law reaches zero.
TEST(ReferenceModel, LoadsWhereDoubleWouldStoreAnotherFigureGetTheExtendedOnes) {
    const reference::Inputs loads_apart[] = {
        {0x1.66cp+11f, -0x1.aa63f4p-2f, 0x1.c70bc6p+8f, 0x1.b64e62p+9f, 0x1.1db22ep-2f},    // max_path_height
        {0x1.b8ap+11f, 0x1p+1f, 0x1.d822dp+9f, 0x1.087c08p+10f, 0x1.8a3d7p-2f},             // target_velocity
        {0x1.cc8p+11f, 0x1.6c2b64p+1f, 0x1.cp+8f, 0x1.4a6c42p+7f, 0x1.8f5c28p-3f},          // target_time
        {0x1.cdea1cp+11f, -0x1.c97c86p-2f, 0x1.928p+9f, 0x1.acp+8f, 0x1.666666p-1f},        // max_path_height
        {0x1.451a2cp+11f, 0x0p+0f, 0x1.41p+8f, 0x1.5c8p+9f, 0x1.e353f8p-4f},                // target_time
        {0x1.19f6b8p+11f, 0x1.63810cp+1f, 0x1.448cccp+9f, 0x1.448cccp+8f, 0x1.e353f8p-4f},  // zero_time
    };
    for (const reference::Inputs& in : loads_apart) {
        const reference::Figures extended = reference::trajectory(in, 64);
        EXPECT_EQ(differences(in, program_figures(in), extended), "");
        EXPECT_NE(differences(in, program_figures(in), reference::trajectory(in, 53)), "")
            << "double stores the same figures here: " << describe(in);
    }
}

// The reference itself, on the worked example: 2466.567 and 2135.599 ft/s, a drop of
// 7.228552 inches at 300 yards.
TEST(ReferenceModel, GivesTheWorkedExample) {
    const reference::Figures f = reference::trajectory({3200, 1.5f, 200, 300, 0.25f});
    char text[64];
    std::snprintf(text, sizeof text, "%#.7g %#.7g %#.7g %#.7g", static_cast<double>(f.zero_velocity),
                  static_cast<double>(f.target_velocity), static_cast<double>(f.max_path_height),
                  static_cast<double>(f.target_path));
    EXPECT_STREQ(text, "2466.567 2135.599 1.616930 -7.228552");
    EXPECT_EQ(f.path_word, "Drop ");
}

}  // namespace
}  // namespace quorvan
