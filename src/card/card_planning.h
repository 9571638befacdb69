// `quorvan card`'s checks: a request made into the whole card (the load, the wind, the
// ranges, the model and its forces, the solving and the output), or refused.
#pragma once

#include <variant>

#include "card/card_options.h"
#include "card/card_plan.h"

namespace quorvan {

// The plan of a request, or why the request cannot be a card.
std::variant<CardPlan, Refusal> plan_card(const CardRequest& request);

}  // namespace quorvan
