// The standard drag functions G1 and G7: the drag coefficient of the standard projectile
// by Mach number, which a bullet's ballistic coefficient scales.
#pragma once

#include <span>
#include <string_view>

namespace quorvan {

enum class DragFunction {
    g1,  // the flat-based standard projectile, the one most coefficients refer to
    g7,  // the long boat-tail standard projectile, for the coefficients of long bullets
};

// One point of a drag table.
struct DragPoint {
    double mach;  // speed over the speed of sound
    double cd;    // drag coefficient of the standard projectile at that speed
};

// The published table of the function, in increasing Mach number from 0 to 5.
std::span<const DragPoint> drag_table(DragFunction function);

// The drag coefficient at `mach`, linear between the table's points and held at its
// ends outside them.
double drag_coefficient(DragFunction function, double mach);

// "G1" or "G7".
std::string_view drag_function_name(DragFunction function);

}  // namespace quorvan
