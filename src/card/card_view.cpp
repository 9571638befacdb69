// The range card's view: the load it works out, its ranges, its steps and its units.
#include "card/card_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quorvan {

namespace {

// The step after `step` in the direction `by` (+1 longer, -1 shorter), or none at the end.
std::optional<float> next_step(float step, int by) {
    const auto at = std::find(std::begin(card_steps), std::end(card_steps), step);
    const auto index = static_cast<int>(at - std::begin(card_steps)) + by;
    // An unknown step needs its own test: with `by` at -1 its index would be 2, a valid one, and
    // would give 100.
    if (at == std::end(card_steps) || index < 0 || index >= static_cast<int>(std::size(card_steps))) {
        return std::nullopt;
    }
    return card_steps[index];
}

// The range on top of the table as it stands.
float top_range(const LoadData& load, const CardView& view) {
    const std::vector<float> ranges = card_screen_ranges(load, view);
    return ranges.empty() ? 0 : ranges[static_cast<std::size_t>(clamped_first(view.first, ranges.size()))];
}

}  // namespace

LoadData card_load(const LoadData& load, const CardView& view) {
    LoadData changed = load;
    // Zero means unchanged, so the load's own figure stays.
    if (view.velocity != 0) changed.muzzle_velocity = view.velocity;
    if (view.coefficient != 0) changed.ballistic_coefficient = view.coefficient;
    return changed;
}

CardFigures card_figures(const LoadData& load, const CardView& view) {
    // The view's wind is in the view's units and is brought back to mph here; callers pass the
    // load unchanged, as card_load is applied here.
    return CardFigures(card_load(load, view), view.model, from_units(view.wind, Quantity::wind, view.units));
}

std::vector<float> card_view_ranges(const LoadData& load, const CardView& view, CardFigures& figures) {
    const float step = view.step;
    const Units units = view.units;
    std::vector<float> multiples;
    for (int i = 1; i <= most_card_rows; ++i) {
        const float x = nth_multiple(i, step);
        // Added before the reach is tested, so the first range not reached stays in the list and
        // is the last multiple handed to card_ranges.
        multiples.push_back(x);
        if (figures.row_in(x, units).reach != Reach::within) break;
    }
    return card_ranges(
        step, multiples.back(),
        {in_units(load.zero_range, Quantity::range, units), in_units(load.target_range, Quantity::range, units)});
}

std::vector<float> card_screen_ranges(const LoadData& load, const CardView& view) {
    CardFigures figures = card_figures(load, view);
    return card_view_ranges(load, view, figures);
}

int clamped_first(int first, std::size_t ranges) {
    // The size becomes an int before the subtraction, since an unsigned one would wrap for a short
    // table: 10 ranges give -5, raised to 0, and 20 give 5.
    const int last_first = std::max(static_cast<int>(ranges) - card_table_rows, 0);
    return std::clamp(first, 0, last_first);
}

CardView opening_view(const LoadData& load) {
    CardView view;
    for (float step : card_steps) {
        view.step = step;
        const std::vector<float> ranges = card_screen_ranges(load, view);
        // Exact comparison works because the new view is imperial, where in_units returns the
        // target range untouched.
        const auto target = std::find(ranges.begin(), ranges.end(), load.target_range);
        const int index = static_cast<int>(target - ranges.begin());
        // Puts the target on the last row of the page: index 19 gives first 5. An index below 15
        // clamps to 0 and ends the search; if no step manages that, the last step stays with its
        // scroll.
        view.first = clamped_first(index - card_table_rows + 1, ranges.size());
        if (index < card_table_rows) break;
    }
    return view;
}

const CardColumnView& column_view(const CardView& view) {
    // An index past the end falls back to the first view.
    return card_column_views[view.columns < card_column_view_count ? view.columns : 0];
}

void next_column_view(CardView& view) { view.columns = (view.columns + 1) % card_column_view_count; }

bool change_step(const LoadData& load, CardView& view, int by) {
    const std::optional<float> step = next_step(view.step, by);
    if (!step) return false;
    // Read while the view still has its old step, since the table is worked out from it.
    const float top = top_range(load, view);
    view.step = *step;
    const std::vector<float> after = card_screen_ranges(load, view);
    // Needs the ranges ascending. With 75 on top and a change from 25 to 50, the table starts at
    // 100 unless the zero or target range lies between.
    const auto at = std::lower_bound(after.begin(), after.end(), top);
    view.first = clamped_first(static_cast<int>(at - after.begin()), after.size());
    return true;
}

void change_units(const LoadData& load, CardView& view) {
    // The top range and the wind are taken to the program's units before the switch, because
    // view.units says how to read both.
    const float top_yards = from_units(top_range(load, view), Quantity::range, view.units);
    const float wind_mph = from_units(view.wind, Quantity::wind, view.units);
    view.units = view.units == Units::metric ? Units::imperial : Units::metric;
    constexpr float tenths = 10;
    // Rounding to a tenth also lets the wind come back: 10 mph becomes 16.1 km/h, which returns as
    // 10.004 and rounds to 10.
    view.wind = std::round(in_units(wind_mph, Quantity::wind, view.units) * tenths) / tenths;
    const std::vector<float> after = card_screen_ranges(load, view);
    const float top_now = in_units(top_yards, Quantity::range, view.units);
    // The step keeps its number, so rows rarely coincide: 100 yd is 91.44 m, nearest to 100 m at a
    // step of 25, and 100 m is 109.4 yd, nearest to 100 yd again. A tie goes to the shorter range.
    const auto nearest = std::min_element(
        after.begin(), after.end(), [&](float a, float b) { return std::abs(a - top_now) < std::abs(b - top_now); });
    view.first = clamped_first(static_cast<int>(nearest - after.begin()), after.size());
}

}  // namespace quorvan
