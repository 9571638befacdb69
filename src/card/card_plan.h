// The whole card that `quorvan card` was asked for, checked: the load, the wind, the
// ranges and the output; and its rows as the model gives them.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "card/card_clicks.h"
#include "card/card_figures.h"
#include "card/card_limits.h"
#include "card/card_model.h"
#include "card/card_options.h"
#include "card/card_point_blank.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr float default_sight_height = 1.5f;  // inches
inline constexpr float default_last_range = 500;     // yards or metres, unless the zero range is farther
inline constexpr float default_step = 50;            // yards or metres

// The load is in the program's units (ft/s, yards, inches) as the form takes it; the
// ranges, the step and the wind are in the card's.
struct CardPlan {
    LoadData load;
    Units units = Units::imperial;
    float wind = default_wind_speed;  // mph (km/h)
    float to = 0;                     // the last range, yards (metres)
    float step = default_step;        // yards (metres)
    CardFormat format = CardFormat::text;
    CardModel model;                           // the closed form unless --model says otherwise, and the air
    std::vector<float> ranges;                 // every multiple of the step up to `to`, the zero range and `to`
    CardSolve solve;                           // the powder's temperature, the truing and the hit chance
    const ClickValue* click = &default_click;  // the scope's click value
    bool click_asked = false;                  // --click given: CSV has the clicks' columns
    PaperSize paper = PaperSize::letter;       // of a PDF
    std::optional<float> vital;                // in, the zone of the point-blank range asked for
    std::optional<PointBlank> point_blank;     // its maximum point-blank range, where there is one
    HuntingLimits limits;                      // --min-energy, --min-velocity
    LimitRanges limit_ranges;                  // where the bullet falls below them, yards
};

// The wind a card assumes when none is given: 10 mph, or its km/h to a tenth.
float default_wind_in(Units units);

// The rows of a plan: every range until the first that the model does not reach.
struct CardPlanTable {
    std::vector<CardRow> rows;
    std::optional<CardRow> unreached;  // the first range beyond the model's reach, if any
    std::string reason;                // why the model does not reach it
};

CardPlanTable card_table(const CardPlan& plan);

// The coefficient the type menu would choose for the diameter, weight and number.
std::variant<float, Refusal> catalogue_coefficient(float diameter, std::optional<float> weight,
                                                   std::optional<float> type);

}  // namespace quorvan
