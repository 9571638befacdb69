// The load data form: seven entries on rows 1 to 4, the checks that refuse a load
// before anything is computed, and the refusal messages below the form.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

// Reads the seven form entries into `load` on the prepared form screen (0 on 7,
// cleared). Cannot fail: bad numeric entries are asked again by the console. A screen
// that an entry's key asks for runs through `run`, and the entry then goes on.
void read_load_form(Console& console, LoadData& load, const ScreenRunner& run);

// The first check that applies to the seven form fields, or none.
std::optional<LoadRefusal> check_load(const LoadData& load);

// Prints the refusal's message below the form (rows 10 and 11) in its colours, and
// leaves the colours at 0 on 7.
void show_refusal(Console& console, LoadRefusal refusal);

}  // namespace quorvan
