// The long-range forces of `quorvan card`'s command line, checked into the plan: each
// refused with its reason where the model cannot take it.
#pragma once

#include <optional>

#include "card/card_options.h"
#include "card/card_plan.h"

namespace quorvan {

// The forces of the request into `plan.model.forces` (the plan's units and model
// already set); the first option the model cannot take refuses the line.
std::optional<Refusal> plan_forces(const CardRequest& request, CardPlan& plan);

}  // namespace quorvan
