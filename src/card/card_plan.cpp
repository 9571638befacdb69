// A card's plan: the wind it assumes, and its rows as the model gives them.
#include "card/card_plan.h"

#include <cmath>

namespace quorvan {

float default_wind_in(Units units) {
    // Only the converted speed needs rounding: 10 mph is 16.093 km/h, which becomes 160.93, then
    // 161, then 16.1.
    if (units == Units::imperial) return default_wind_speed;
    constexpr float tenths = 10;
    return std::round(in_units(default_wind_speed, Quantity::wind, units) * tenths) / tenths;
}

CardPlanTable card_table(const CardPlan& plan) {
    CardPlanTable table;
    CardFigures figures(plan.load, plan.model, from_units(plan.wind, Quantity::wind, plan.units));
    table.rows.reserve(plan.ranges.size());  // grown once: each page first touched costs
    for (float range : plan.ranges) {
        CardRow row = figures.row_in(range, plan.units);
        if (row.reach != Reach::within) {
            table.reason = figures.reason(row, plan.units);
            table.unreached = row;
            break;
        }
        table.rows.push_back(row);
    }
    return table;
}

}  // namespace quorvan
