// A bullet's own curve from its file into the card's plan.
#include "card/card_drag_file.h"

#include "card/card_plan.h"
#include "console/printable.h"
#include "flight/drag_curve.h"
#include "flight/figure_text.h"

namespace quorvan {

namespace {

// Rounds only the figures named in the refusal; check_curve_reach hands curve_covers the unrounded
// Mach numbers.
constexpr int mach_decimals = 3;

std::string option_of(const std::string& path) { return "--drag-file '" + printable(path) + "'"; }

// The curve as its refusals name it: its file, or the load's own.
std::string curve_option(const CardRequest& request) {
    // The file comes first, though run_card_command refuses a request with both a file and a
    // load's curve before planning.
    return request.drag_file ? option_of(*request.drag_file) : std::string("the load's drag curve");
}

// The file's base name: a two-column curve goes by it.
std::string base_name(const std::string& path) {
    // "loads/a.txt" gives "a.txt"; a path with no slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// An empty result means either that no curve was asked for or that the plan now holds it. The plan
// is written only after the checks here have passed, so a refusal leaves it as it was.
std::optional<Refusal> plan_drag_file(const CardRequest& request, CardPlan& plan) {
    if (!request.drag_file && !request.drag_curve) return std::nullopt;
    const std::string option = curve_option(request);
    // Option conflicts and missing measurements are refused before the file is opened.
    if (request.model || request.coefficient || request.type || request.bands) {
        return Refusal{"--drag-file is in place of --model, --coefficient, --type and --bands: give one of them"};
    }
    if (!request.weight) return Refusal{"--drag-file needs --weight (and --diameter): the curve flies its bullet"};
    if (!request.diameter) return Refusal{"--drag-file needs --diameter (and --weight): the curve flies its bullet"};
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too;
    // 0.308 passes, 0 and 1 do not.
    if (!(*request.diameter > 0 && *request.diameter < 1)) {
        return Refusal{"--diameter " + free_text(*request.diameter) + ": the diameter is above 0 and below 1 in"};
    }
    if (!request.drag_file) {
        plan.model.kind = CardModelKind::own_curve;
        // The points are copied, since the request is const and check_curve_reach still reads it
        // later.
        plan.model.curve = {printable(request.drag_curve->name), request.drag_curve->points};
        plan.model.forces.diameter = *request.diameter;
        return std::nullopt;
    }
    const std::string& path = *request.drag_file;
    const DragFileText file = read_drag_file(path);
    if (!file.text) return Refusal{option + ": cannot be read: " + file.error};
    DragCurveReading reading = read_drag_curve(*file.text);
    if (!reading.curve) return Refusal{option + ": " + printable(reading.error)};
    DragCurve& curve = *reading.curve;
    plan.model.kind = CardModelKind::own_curve;
    // The points are moved out of `reading`, so its curve must not be used for them after this
    // line.
    plan.model.curve = {printable(curve.name.empty() ? base_name(path) : curve.name), std::move(curve.points)};
    plan.model.forces.diameter = *request.diameter;
    return std::nullopt;
}

std::optional<Refusal> check_curve_reach(const CardRequest& request, const CardPlan& plan) {
    if (!plan.model.kind.curve()) return std::nullopt;
    const std::vector<DragPoint>& points = plan.model.curve.points;
    // Both speeds are in feet per second: 2800 in air where sound travels at 1120 is Mach 2.5, so
    // the curve has to span 0.5 to 2.5.
    const double muzzle_mach = plan.load.muzzle_velocity / air_of(plan.model.air).speed_of_sound_fps;
    if (curve_covers(points, lowest_curve_mach, muzzle_mach)) return std::nullopt;
    // Taking the first and last points as the ends of the span relies on points that are not empty
    // and rise in Mach number.
    return Refusal{
        curve_option(request) + ": the curve runs from Mach " + figure_text(points.front().mach, mach_decimals) +
        " to " + figure_text(points.back().mach, mach_decimals) + "; the card needs Mach " +
        figure_text(lowest_curve_mach, mach_decimals) + " to the muzzle's " + figure_text(muzzle_mach, mach_decimals)};
}

}  // namespace quorvan
