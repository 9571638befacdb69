// The program's example load, as the keys that type it at the form and as the record the
// form makes of it, and the rows of the closing screens the tests look for.
#pragma once

#include <string>

#include "load/load_data.h"

namespace quorvan::testing {

// The example load typed at the form: 223 Rem, 55 grains, .224 inch, 3200 ft/s, sight 1.5,
// zero 200, target 300, 8 for "Other" at the .224 inch, 55 grains menu, a coefficient of .25.
inline const std::string example_road = "223 Rem\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r";

// The insert taken at its offer and its details typed; the key after them starts the printing.
inline const std::string example_insert = "y\rNo. 210\rFederal\rH335\r26.7\rFMJ\rSierra\r";

// The same load as the form keeps it, for a target at `target` yards.
inline LoadData example_load(float target = 300) { return {"223 Rem", 55, 0.224f, 3200, 1.5f, 200, target, 0.25f, 8}; }

// The row of the offer of the insert and that of the closing question, as far as the answer.
inline const std::string offer_row = "         Print ammo box insert (y/N)  ?";
inline const std::string question_row = "         Another bullet (y/N)  ?";
// The heading of the first box of the insert's details.
inline const std::string cartridge_row = "                             CARTRIDGE";

}  // namespace quorvan::testing
