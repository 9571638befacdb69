// A curve's file read whole: a regular file of at most a curve's size, never waited on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quorvan {

// A curve's file is text of a few kilobytes; a larger one is no curve.
inline constexpr std::size_t most_drag_file_bytes = 256 * 1024;

// The text of the file at `path`, or why it cannot be: a file that does not open, is not
// a regular file (a FIFO or a device is never waited on) or is larger than a curve.
struct DragFileText {
    std::optional<std::string> text;
    std::string error;
};
DragFileText read_drag_file(const std::string& path);

}  // namespace quorvan
