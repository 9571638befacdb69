// The three instruction pages, shown once before the first form when asked for.
#pragma once

#include "console/console.h"

namespace quorvan {

// Page 1 (what the program tells you), page 2 (the form of the entries), page 3 (the
// diameters of the catalogue and a caution); each cleared first and ended by a wait for
// any key. Keys typed ahead end the later waits at once.
void show_instructions(Console& console);

}  // namespace quorvan
