// The maximum point-blank range of a load: for a vital zone of a given diameter, the
// zero range that keeps the path within half the zone above and below the line of sight
// for the longest range, and that range. Pure: a family of paths in, figures out.
#pragma once

#include <functional>
#include <optional>

#include "card/card_model.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr float default_vital_zone = 6;   // inches, a deer's vitals
inline constexpr float lowest_vital_zone = 1;    // inches
inline constexpr float highest_vital_zone = 24;  // inches

// The path of a load zeroed at one range: inches above (+) or below the line of sight at
// a range in yards (above 0); none where the model does not reach.
using PathAt = std::function<std::optional<double>(double range)>;

// The paths of a load by the zero range they are zeroed at, in yards.
using PathsByZero = std::function<PathAt(double zero)>;

// A load's point-blank range: every figure in yards but the zone.
struct PointBlank {
    double vital = 0;      // in, the diameter of the zone
    double zero = 0;       // the zero range that gives the longest range: the far zero
    double near_zero = 0;  // where the path first crosses the line of sight, going up
    double far_zero = 0;   // where it crosses it again going down: the zero range
    double start = 0;      // where the path enters the zone: the muzzle unless the sight
                           // stands higher than half the zone
    double range = 0;      // where the path leaves the zone below: the point-blank range
    double peak = 0;       // in, the path's greatest height above the line, half the zone
};

// The point-blank range of the paths for a zone of `vital` inches, with the sight
// `sight_height` inches above the bore (the path at the muzzle); none when no zero
// within `farthest_zero` yards brings the path up to half the zone (a sight above the
// zone, a bullet that drops out of it before it rises into it).
std::optional<PointBlank> point_blank(const PathsByZero& paths, double sight_height, double vital,
                                      double farthest_zero);

// The farthest zero range the card's solve looks at, yards.
inline constexpr double farthest_point_blank_zero = 2000;

// The point-blank range of a card's load in its model, air and wind (the wind's head or
// tail part changes the drag of the point mass).
std::optional<PointBlank> card_point_blank(const LoadData& load, const CardModel& model, float wind_mph, double vital);

}  // namespace quorvan
