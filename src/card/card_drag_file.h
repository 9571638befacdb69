// `--drag-file FILE`: a bullet's own drag curve read from its file and checked into the
// plan, in place of the model's drag function and its coefficient; each refusal with its
// reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "card/card_options.h"
#include "flight/drag_curve_file.h"

namespace quorvan {

struct CardPlan;

// The lowest Mach number a curve must reach down to: the card's rows go on far below it.
inline constexpr double lowest_curve_mach = 0.5;

// The request's curve, when it gives one, as the plan's model: checked against the other
// options (no --model, --coefficient, --type or --bands beside it; --weight and
// --diameter needed), then read.
std::optional<Refusal> plan_drag_file(const CardRequest& request, CardPlan& plan);

// Whether the plan's curve covers Mach 0.5 up to the muzzle's in the plan's air, at the
// muzzle velocity the plan has come to (the powder's temperature moves it).
std::optional<Refusal> check_curve_reach(const CardRequest& request, const CardPlan& plan);

}  // namespace quorvan
