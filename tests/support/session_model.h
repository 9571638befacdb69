// The model a real program's screen is compared with: the whole session on a scripted
// terminal, fed the same keys.
#pragma once

#include <string>

#include "console/screen.h"

namespace quorvan::testing {

// The screen the session shows once `keys` run out (or at its end), printing to the
// device or file `printer`.
Screen session_screen(const std::string& keys, const std::string& printer = "/dev/null");

}  // namespace quorvan::testing
