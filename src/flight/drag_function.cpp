// The standard drag functions as data: the drag coefficient of the standard projectile
// by Mach number, the published tables of G1 (the flat-based bullet) and G7 (the long
// boat-tail), point for point.
#include "flight/drag_function.h"

#include <algorithm>

namespace quorvan {

namespace {

// clang-format off
constexpr DragPoint g1_points[] = {
    {0.000, 0.2629}, {0.050, 0.2558}, {0.100, 0.2487}, {0.150, 0.2413}, {0.200, 0.2344}, {0.250, 0.2278},
    {0.300, 0.2214}, {0.350, 0.2155}, {0.400, 0.2104}, {0.450, 0.2061}, {0.500, 0.2032}, {0.550, 0.2020},
    {0.600, 0.2034}, {0.700, 0.2165}, {0.725, 0.2230}, {0.750, 0.2313}, {0.775, 0.2417}, {0.800, 0.2546},
    {0.825, 0.2706}, {0.850, 0.2901}, {0.875, 0.3136}, {0.900, 0.3415}, {0.925, 0.3734}, {0.950, 0.4084},
    {0.975, 0.4448}, {1.000, 0.4805}, {1.025, 0.5136}, {1.050, 0.5427}, {1.075, 0.5677}, {1.100, 0.5883},
    {1.125, 0.6053}, {1.150, 0.6191}, {1.200, 0.6393}, {1.250, 0.6518}, {1.300, 0.6589}, {1.350, 0.6621},
    {1.400, 0.6625}, {1.450, 0.6607}, {1.500, 0.6573}, {1.550, 0.6528}, {1.600, 0.6474}, {1.650, 0.6413},
    {1.700, 0.6347}, {1.750, 0.6280}, {1.800, 0.6210}, {1.850, 0.6141}, {1.900, 0.6072}, {1.950, 0.6003},
    {2.000, 0.5934}, {2.050, 0.5867}, {2.100, 0.5804}, {2.150, 0.5743}, {2.200, 0.5685}, {2.250, 0.5630},
    {2.300, 0.5577}, {2.350, 0.5527}, {2.400, 0.5481}, {2.450, 0.5438}, {2.500, 0.5397}, {2.600, 0.5325},
    {2.700, 0.5264}, {2.800, 0.5211}, {2.900, 0.5168}, {3.000, 0.5133}, {3.100, 0.5105}, {3.200, 0.5084},
    {3.300, 0.5067}, {3.400, 0.5054}, {3.500, 0.5040}, {3.600, 0.5030}, {3.700, 0.5022}, {3.800, 0.5016},
    {3.900, 0.5010}, {4.000, 0.5006}, {4.200, 0.4998}, {4.400, 0.4995}, {4.600, 0.4992}, {4.800, 0.4990},
    {5.000, 0.4988},
};

// The spacing is uneven, finer around Mach 1 where the drag climbs steeply, and 1.400 is followed
// directly by 1.500, so a point is found by search and not worked out from the Mach number. The
// Mach numbers must rise from point to point for that search; the assertion below checks only how
// many points there are, so an edit has to keep the order.
constexpr DragPoint g7_points[] = {
    {0.000, 0.1198}, {0.050, 0.1197}, {0.100, 0.1196}, {0.150, 0.1194}, {0.200, 0.1193}, {0.250, 0.1194},
    {0.300, 0.1194}, {0.350, 0.1194}, {0.400, 0.1193}, {0.450, 0.1193}, {0.500, 0.1194}, {0.550, 0.1193},
    {0.600, 0.1194}, {0.650, 0.1197}, {0.700, 0.1202}, {0.725, 0.1207}, {0.750, 0.1215}, {0.775, 0.1226},
    {0.800, 0.1242}, {0.825, 0.1266}, {0.850, 0.1306}, {0.875, 0.1368}, {0.900, 0.1464}, {0.925, 0.1660},
    {0.950, 0.2054}, {0.975, 0.2993}, {1.000, 0.3803}, {1.025, 0.4015}, {1.050, 0.4043}, {1.075, 0.4034},
    {1.100, 0.4014}, {1.125, 0.3987}, {1.150, 0.3955}, {1.200, 0.3884}, {1.250, 0.3810}, {1.300, 0.3732},
    {1.350, 0.3657}, {1.400, 0.3580}, {1.500, 0.3440}, {1.550, 0.3376}, {1.600, 0.3315}, {1.650, 0.3260},
    {1.700, 0.3209}, {1.750, 0.3160}, {1.800, 0.3117}, {1.850, 0.3078}, {1.900, 0.3042}, {1.950, 0.3010},
    {2.000, 0.2980}, {2.050, 0.2951}, {2.100, 0.2922}, {2.150, 0.2892}, {2.200, 0.2864}, {2.250, 0.2835},
    {2.300, 0.2807}, {2.350, 0.2779}, {2.400, 0.2752}, {2.450, 0.2725}, {2.500, 0.2697}, {2.550, 0.2670},
    {2.600, 0.2643}, {2.650, 0.2615}, {2.700, 0.2588}, {2.750, 0.2561}, {2.800, 0.2533}, {2.850, 0.2506},
    {2.900, 0.2479}, {2.950, 0.2451}, {3.000, 0.2424}, {3.100, 0.2368}, {3.200, 0.2313}, {3.300, 0.2258},
    {3.400, 0.2205}, {3.500, 0.2154}, {3.600, 0.2106}, {3.700, 0.2060}, {3.800, 0.2017}, {3.900, 0.1975},
    {4.000, 0.1935}, {4.200, 0.1861}, {4.400, 0.1793}, {4.600, 0.1730}, {4.800, 0.1672}, {5.000, 0.1618},
};
// clang-format on

static_assert(std::size(g1_points) == 79 && std::size(g7_points) == 84);

constexpr float coefficient_above = 0;  // a coefficient typed is above this
constexpr float coefficient_below = 1;  // and below this, as the form's is

// In the order of DragFunction's values.
constexpr DragModel models[] = {
    {DragFunction::g1, "g1", "G1", g1_points, "", coefficient_above, coefficient_below},
    {DragFunction::g7, "g7", "G7", g7_points, "G7 coefficient  >  ", coefficient_above, coefficient_below},
};

// Evaluated at compile time, so a row out of place stops the build. drag_model uses the function's
// value as an index: with the two rows swapped, G1 would get the G7 table. Two points are the
// least drag_coefficient can work with, as it needs one on each side of the Mach number.
constexpr bool rows_in_order() {
    for (std::size_t i = 0; i < std::size(models); ++i) {
        if (static_cast<std::size_t>(models[i].function) != i || models[i].points.size() < 2) return false;
    }
    return true;
}
static_assert(rows_in_order(), "one row for each drag function, in its order, each with a table");

}  // namespace

// A view of the constant table itself, so it stays valid for the whole run, and a row's place in
// it is its function's value.
std::span<const DragModel> drag_models() { return models; }

// The index is not checked, so `function` must be one that has a row in models; a new function
// needs its row at the place of its value.
const DragModel& drag_model(DragFunction function) { return models[static_cast<std::size_t>(function)]; }

// The prompt doubles as the flag: a row that has one, as G7's does, is asked for its own
// coefficient, and there is no second setting to keep in step.
bool asks_own_coefficient(const DragModel& model) { return !model.coefficient_prompt.empty(); }

std::span<const DragPoint> drag_table(DragFunction function) { return drag_model(function).points; }

// Interpolates in a straight line between the two neighbouring points. For G7 at Mach 1.01 these
// are 1.000 and 1.025, which gives 0.3803 + 0.0212 * 0.010 / 0.025 = 0.3888, rounded.
double drag_coefficient(DragFunction function, double mach) {
    const std::span<const DragPoint> points = drag_table(function);
    // Beyond the table the end point's coefficient holds and nothing is extrapolated: G1 at Mach 6
    // gives 0.4988. Written as a negated comparison so that a NaN, which compares false with
    // everything, also ends here and never reaches the search.
    if (!(mach > points.front().mach)) return points.front().cd;
    if (mach >= points.back().mach) return points.back().cd;
    // The first point above the Mach number and the one before it, sought among the
    // inner points only, so that no Mach number leads past either end of the table.
    const auto above = std::upper_bound(points.begin() + 1, points.end() - 1, mach,
                                        [](double value, const DragPoint& point) { return value < point.mach; });
    // The search starts at the second point, so there is always one before the result. If no inner
    // point is above the Mach number, the result is the last point: G1 at 4.9 lies between 4.800
    // and 5.000 and gives 0.4989.
    const DragPoint& low = *(above - 1);
    const DragPoint& high = *above;
    // The divisor cannot be zero, since low.mach <= mach < high.mach. Exactly on a point the added
    // term is zero and the table's own figure comes back.
    return low.cd + (high.cd - low.cd) * (mach - low.mach) / (high.mach - low.mach);
}

std::string_view drag_function_name(DragFunction function) { return drag_model(function).name; }

}  // namespace quorvan
