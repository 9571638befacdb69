// Keys as test reports show them: "'a'", "13", "scan 75", "no code".
#pragma once

#include <ostream>

#include "console/keys.h"

namespace quorvan {

inline void PrintTo(Key key, std::ostream* out) { *out << describe(key); }

}  // namespace quorvan
