// The rifle's own figures and the chance of a hit in a card's plan: the options checked
// into it, the truing solved, the hit chance worked out, and the heading lines they add.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card/card_plan.h"
#include "card/card_solve.h"

namespace quorvan {

// The options checked into `plan.solve` (the velocity corrected for the powder's
// temperature); a refusal (status 2) for bad input.
std::optional<Refusal> plan_solve(const CardSolveRequest& request, CardPlan& plan);

// The truing asked for, solved into the plan's load (the velocity, or the coefficient of
// its model); the reason when nothing fits (status 1).
std::optional<std::string> solve_card(CardPlan& plan);

// The chance of a hit at the ranges of `rows` (the card's units) into `plan.solve.hits`.
void work_out_hits(CardPlan& plan, const std::vector<float>& ranges);

// How far today's air and powder move the point of impact at the zero range from the zero
// day's: "Zero day 20 F: 1.3 in high at 100 yd".
std::string zero_day_line(const CardPlan& plan);

// The heading lines the plan's solving adds to the text and CSV: the powder's velocity,
// what was trued, the zero day's shift, the hit chance's target and samples.
std::vector<std::string> solve_heading(const CardPlan& plan);

}  // namespace quorvan
