// The whole card that `quorvan card` was asked for, checked: the load, the wind, the
// ranges and the output; and its rows as the model gives them.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "card/card_figures.h"
#include "card/card_options.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr float default_sight_height = 1.5f;  // inches
inline constexpr float default_last_range = 500;     // yards, unless the zero range is farther
inline constexpr float default_step = 50;            // yards

struct CardPlan {
    LoadData load;
    float wind = default_wind_speed;  // mph
    float to = 0;                     // yards, the last range
    float step = default_step;        // yards
    CardFormat format = CardFormat::text;
    std::vector<float> ranges;  // every multiple of the step up to `to`, the zero range and `to`
};

// The plan of a request, or why the request cannot be a card.
std::variant<CardPlan, Refusal> plan_card(const CardRequest& request);

// The rows of a plan: every range until the first that the model does not reach.
struct CardTable {
    std::vector<CardRow> rows;
    std::optional<CardRow> unreached;  // the first range beyond the model's reach, if any
};

CardTable card_table(const CardPlan& plan);

// The coefficient the type menu would choose for the diameter, weight and number.
std::variant<float, Refusal> catalogue_coefficient(float diameter, std::optional<float> weight,
                                                   std::optional<float> type);

}  // namespace quorvan
