// The ladder: the loads of one cartridge, bullet and powder by charge, each step with
// its shots' figures, the velocity it gains per grain up to the next charge, and its
// smallest group. A flat step is what a hand-loader looks for.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "book/book_load.h"
#include "book/shot_string.h"

namespace quorvan {

struct LadderStep {
    std::int64_t id = 0;
    std::optional<double> charge;            // grains
    int shots = 0;                           // of every string of the load
    std::optional<double> mean;              // ft/s, of every shot
    std::optional<double> deviation;         // ft/s, the strings' pooled deviation
    std::optional<double> extreme_spread;    // ft/s, the widest of its strings'
    std::optional<double> gain_per_grain;    // ft/s per grain up to the next step's charge
    std::optional<double> smallest_group;    // MOA
    std::vector<ShotStringFigures> strings;  // each string's figures, oldest first
};

// The steps of `loads` (read_ladder's, by charge).
std::vector<LadderStep> ladder_steps(const std::vector<BookLoad>& loads);

// A string's figures from its kept velocities.
ShotStringFigures string_figures(const BookString& string);

}  // namespace quorvan
