// The load data form: seven entries on rows 1 to 4, the checks that refuse a load
// before anything is computed, and the refusal messages below the form.
#pragma once

#include <optional>

#include "console/console.h"
#include "session/load_data.h"

namespace quorvan {

// Why a load is refused. The first four are the form's own checks, in the order they
// are tested; unsupported_diameter is raised by the bullet type selection.
enum class LoadRefusal {
    velocity_below_minimum,  // a muzzle velocity other than 0 and below 1400 fps
    velocity_above_maximum,  // a muzzle velocity above 4000 fps
    diameter_not_below_one,  // a bullet diameter of 1 inch or more
    blank_values,            // weight, diameter, velocity, zero or target range is 0
    unsupported_diameter,    // a diameter the bullet catalogue does not hold
};

// Reads the seven form entries into `load` on the prepared form screen (0 on 7,
// cleared). Cannot fail: bad numeric entries are asked again by the console.
void read_load_form(Console& console, LoadData& load);

// The first check that applies to the seven form fields, or none.
std::optional<LoadRefusal> check_load(const LoadData& load);

// Prints the refusal's message below the form (rows 10 and 11) in its colours, and
// leaves the colours at 0 on 7.
void show_refusal(Console& console, LoadRefusal refusal);

}  // namespace quorvan
