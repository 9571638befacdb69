// A figure as the flight model's texts write it: to so many decimals, without trailing
// zeros ("59", "1.2", "-20").
#pragma once

#include <string>

namespace quorvan {

std::string figure_text(double value, int decimals);

}  // namespace quorvan
