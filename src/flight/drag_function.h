// The standard drag functions: the drag coefficient of the standard projectile by Mach
// number, which a bullet's ballistic coefficient scales; and the one table of the drag
// models, each a row with its word, its name, its Mach table, its limits and its prompt.
// A new model is a value here and a row of the table.
#pragma once

#include <span>
#include <string_view>

namespace quorvan {

enum class DragFunction {
    g1,   // the flat-based standard projectile, the one most coefficients refer to
    g7,   // the long boat-tail standard projectile, for the coefficients of long bullets
    g2,   // the conical, banded boat-tail projectile
    g5,   // the round nose with a short boat tail
    g6,   // the flat base with a spire point
    g8,   // the flat base with a 10-calibre secant ogive
    gi,   // the older flat-based table of the artillery tables
    gs,   // the 9/16 inch smooth sphere
    ra4,  // the .22 rimfire bullet of 40 grains
};

// One point of a drag table.
struct DragPoint {
    double mach;  // speed over the speed of sound
    double cd;    // drag coefficient of the standard projectile at that speed
};

// One drag model as every part of the program names and flies it.
struct DragModel {
    DragFunction function;
    std::string_view word;              // as --model and the writers name it: "g1"
    std::string_view name;              // as the screen and the paper name it: "G1"
    std::span<const DragPoint> points;  // the published table, in increasing Mach number
    // The coefficient it flies: the load's own (a G1 one, the catalogue's and the form's)
    // when the prompt is empty, else one typed at the prompt, above the lowest and below
    // the highest.
    std::string_view coefficient_prompt;
    float lowest_coefficient;
    float highest_coefficient;
};

// Every drag model, in the order the card's M key steps through them.
std::span<const DragModel> drag_models();

// The row of `function`.
const DragModel& drag_model(DragFunction function);

// Whether the model flies a coefficient of its own, typed for it, in place of the load's.
bool asks_own_coefficient(const DragModel& model);

// The published table of the function, in increasing Mach number from 0 to 5 (to 4 for
// GS and RA4).
std::span<const DragPoint> drag_table(DragFunction function);

// The drag coefficient at `mach` from a table of points in increasing Mach number (two
// or more), a standard function's or a bullet's own curve: linear between the points and
// held at the table's ends outside them.
double drag_coefficient_of(std::span<const DragPoint> points, double mach);

// The model's name: "G1", "G7".
std::string_view drag_function_name(DragFunction function);

}  // namespace quorvan
