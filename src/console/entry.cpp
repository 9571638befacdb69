// Entries by name and the lines they accepted.
#include "console/entry.h"

namespace quorvan {

// The pointer leads into `lines` itself: a later keep_line can change the text behind it or, by
// appending, leave it dangling.
const std::string* find_line(const EntryLines& lines, const EntryId& entry) {
    for (const auto& [id, line] : lines.lines) {
        if (id == entry) return &line;
    }
    return nullptr;
}

void keep_line(EntryLines& lines, const EntryId& entry, const std::string& line) {
    for (auto& [id, kept] : lines.lines) {
        if (id == entry) {
            kept = line;
            return;
        }
    }
    // Reached only when no pair matched, so appending adds no duplicate.
    lines.lines.emplace_back(entry, line);
}

}  // namespace quorvan
