// A bullet's own drag curve: its drag coefficient by Mach number, as a maker measures it
// by radar, read from the text of a file of points.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flight/drag_function.h"

namespace quorvan {

// A bullet's own curve and what its file says of the bullet.
struct DragCurve {
    std::vector<DragPoint> points;      // in increasing Mach number, at least two
    std::string name;                   // the radar file's name of the bullet; empty for two columns
    std::optional<double> weight_gr;    // the radar file's weight, grains
    std::optional<double> diameter_in;  // its diameter, inches
    std::optional<double> length_in;    // its length, inches
};

// The most points a curve may have, far more than a maker publishes.
inline constexpr std::size_t most_curve_points = 1000;

// A curve read, or the reason it could not be ("line 4: the Mach numbers must rise from
// line to line").
struct DragCurveReading {
    std::optional<DragCurve> curve;
    std::string error;
};

// The curve of a file's text, in either of its two forms:
//   - two columns, `mach cd` (blanks, tabs or a comma between them), a header line of
//     words allowed before the first point;
//   - the radar form: a first line `BRL|CFM, name, weight kg, diameter m, length m,
//     comment`, then lines `cd mach`.
// Blank lines and lines starting with # are passed over. The Mach numbers rise from point
// to point; each figure is a finite number, the Mach numbers 0 or more and the
// coefficients above 0.
DragCurveReading read_drag_curve(std::string_view text);

// Whether the curve runs from at most `low` to at least `high` (Mach).
bool curve_covers(std::span<const DragPoint> points, double low, double high);

}  // namespace quorvan
