// The maximum point-blank range: the zero whose path rises just to the top of the zone.
#include "card/card_point_blank.h"

#include <cmath>
#include <limits>
#include <memory>

namespace quorvan {

namespace {

constexpr double range_tolerance = 1e-3;  // yards: where each search stops
constexpr double first_zero_tried = 50;   // yards, doubled until the path reaches the zone's top
constexpr double nearest_zero = 1;        // yards: a zero so near that it is the path's near one
constexpr double beyond = std::numeric_limits<double>::infinity();

// The path's height at a range: the sight below the line at the muzzle, and below any
// figure where the model does not reach (so that a search takes it for a path that fell).
double height(const PathAt& path, double sight_height, double range) {
    if (!(range > 0)) return -sight_height;
    const std::optional<double> figure = path(range);
    return figure ? *figure : -beyond;
}

struct Peak {
    double range = 0;
    double height = 0;
};

// The highest point of the path on (0, last]: a path is concave (gravity bends it down
// everywhere), so a golden-section search finds it.
Peak peak_of(const PathAt& path, double sight_height, double last) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double a = 0;
    double b = last;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double at_c = height(path, sight_height, c);
    double at_d = height(path, sight_height, d);
    while (b - a > range_tolerance) {
        if (at_c < at_d) {
            a = c;
            c = d;
            at_c = at_d;
            d = a + ratio * (b - a);
            at_d = height(path, sight_height, d);
        } else {
            b = d;
            d = c;
            at_d = at_c;
            c = b - ratio * (b - a);
            at_c = height(path, sight_height, c);
        }
    }
    const double x = (a + b) / 2;
    return {x, height(path, sight_height, x)};
}

// Where the path crosses `level` between `low` (on one side of it) and `high` (on the
// other), by halving.
double crossing(const PathAt& path, double sight_height, double level, double low, double high) {
    const bool low_below = height(path, sight_height, low) < level;
    while (high - low > range_tolerance) {
        const double middle = (low + high) / 2;
        if ((height(path, sight_height, middle) < level) == low_below) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return (low + high) / 2;
}

// Whether the path zeroed at `zero` has `zero` as its far zero and rises to `top` or
// above: false for every zero nearer than the best one, true for every one farther.
bool reaches_top(const PathsByZero& paths, double sight_height, double top, double zero) {
    const PathAt path = paths(zero);
    const Peak peak = peak_of(path, sight_height, zero);
    const bool descending = peak.range < zero - 2 * range_tolerance;
    return descending && peak.height >= top;
}

}  // namespace

std::optional<PointBlank> point_blank(const PathsByZero& paths, double sight_height, double vital,
                                      double farthest_zero) {
    if (!(vital > 0) || !std::isfinite(sight_height) || !(farthest_zero > nearest_zero)) return std::nullopt;
    const double top = vital / 2;
    double low = nearest_zero;
    double high = first_zero_tried;
    while (!reaches_top(paths, sight_height, top, high)) {
        if (high >= farthest_zero) return std::nullopt;
        low = high;
        high = std::min(2 * high, farthest_zero);
    }
    while (high - low > range_tolerance) {
        const double middle = (low + high) / 2;
        if (reaches_top(paths, sight_height, top, middle)) {
            high = middle;
        } else {
            low = middle;
        }
    }

    PointBlank blank;
    blank.vital = vital;
    blank.zero = high;
    blank.far_zero = high;
    const PathAt path = paths(high);
    const Peak peak = peak_of(path, sight_height, high);
    blank.peak = peak.height;
    blank.near_zero = -sight_height >= 0 ? 0 : crossing(path, sight_height, 0, 0, peak.range);
    blank.start = -sight_height >= -top ? 0 : crossing(path, sight_height, -top, 0, peak.range);
    // Beyond the far zero the path falls ever faster: double the range until it is out.
    constexpr int most_doublings = 64;
    double out = 2 * high;
    for (int i = 0; i < most_doublings && height(path, sight_height, out) >= -top; ++i) out *= 2;
    blank.range = crossing(path, sight_height, -top, high, out);
    return blank;
}

std::optional<PointBlank> card_point_blank(const LoadData& load, const CardModel& model, float wind_mph, double vital) {
    const PathsByZero paths = [&](double zero) -> PathAt {
        LoadData zeroed = load;
        zeroed.zero_range = static_cast<float>(zero);
        zeroed.target_range = zeroed.zero_range;
        auto figures = std::make_shared<CardFigures>(zeroed, model, wind_mph);
        return [figures](double range) -> std::optional<double> {
            const CardRow row = figures->row(static_cast<float>(range));
            if (row.reach != Reach::within) return std::nullopt;
            return row.path;
        };
    };
    return point_blank(paths, load.sight_height, vital, farthest_point_blank_zero);
}

}  // namespace quorvan
