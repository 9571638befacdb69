// A message about a file, a device or a queue, in words for the status line: a subject
// between the words before and after it, so that a long subject can be shortened and
// the words kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvan {

struct StatusNote {
    std::string before;   // "appended to ", "sent to ", "printed on ", or empty
    std::string subject;  // "/home/u/inserts.txt", "/dev/usb/lp0", "Office"
    std::string after;    // " (job 12)", ": No such file or directory", or empty
};

// `lead` and the note as one line of at most `width` characters: a byte outside
// printable ASCII becomes '?' (a UTF-8 sequence one '?'), and a subject too long for
// the line loses its middle to "...".
std::string note_text(std::string_view lead, const StatusNote& note, std::size_t width);

}  // namespace quorvan
