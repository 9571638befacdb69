// A note as one line of the status line.
#include "console/status_note.h"

#include "console/printable.h"

namespace quorvan {

std::string note_text(std::string_view lead, const StatusNote& note, std::size_t width) {
    const std::string words = printable(lead) + printable(note.before);
    const std::string after = printable(note.after);
    std::string subject = printable(note.subject);
    const std::size_t around = words.size() + after.size();
    constexpr std::string_view cut = "...";
    if (around + subject.size() > width && width > around + cut.size() + 1) {
        // The subject's start and end tell it best: its middle gives way.
        const std::size_t keep = width - around - cut.size();
        const std::size_t head = keep / 2;
        subject = subject.substr(0, head) + std::string(cut) + subject.substr(subject.size() - (keep - head));
    }
    std::string line = words + subject + after;
    if (line.size() > width) line.resize(width);
    return line;
}

}  // namespace quorvan
