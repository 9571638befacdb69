// The velocities of a chronograph's file: one number a line, or a CSV whose header has a
// column whose name holds "velocity" or "speed" (any case), in ft/s, or in m/s when that
// name says m/s or mps.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvan {

// The most of a file read: a chronograph's string is a few hundred bytes.
inline constexpr std::size_t most_chronograph_file_bytes = 1 << 20;

// The velocities in ft/s, or why the text holds none ("line 4: 'x' is not a velocity").
std::variant<std::vector<double>, std::string> read_chronograph_file(std::string_view text);

}  // namespace quorvan
