// The zero day's launch angle flown today.
#include "flight/zero_day.h"

#include "flight/angles.h"

namespace quorvan {

std::optional<ZeroShift> zero_shift(const Shot& zero_day, const Shot& today) {
    if (!shot_is_valid(zero_day) || !shot_is_valid(today)) return std::nullopt;
    const std::optional<double> angle = solve_zero(zero_day);
    if (!angle) return std::nullopt;
    FlightPath path(today, *angle);
    const std::optional<FlightRow> row = path.at(today.zero_range);
    if (!row) return std::nullopt;
    return ZeroShift{row->path, moa_of_path(row->path, today.zero_range)};
}

}  // namespace quorvan
