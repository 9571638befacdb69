// Row 25: what shows, and its one layout.
#include "console/status_line.h"

#include <algorithm>

namespace quorvan {

// With the 12 characters of "Esc gives up", 78 - 12 - 2 leaves 64: the message ends by column 65
// and the keys start at column 68. Keys of 76 characters or more leave 0; the comparison keeps the
// unsigned subtraction from wrapping.
std::size_t status_message_room(std::string_view keys) {
    const std::size_t used = std::min(keys.size(), status_room);
    const std::size_t gap = used > 0 ? status_gap : 0;
    return status_room > used + gap ? status_room - used - gap : 0;
}

// The message and keys stay stored underneath, so end_fault() uncovers them; the row changes only
// at the next draw().
void StatusLine::show_fault(std::string_view reason, std::string_view way_out) {
    fault_ = true;
    fault_reason_ = reason;
    fault_way_out_ = way_out;
}

void StatusLine::end_fault() {
    fault_ = false;
    fault_reason_.clear();
    fault_way_out_.clear();
}

// A fault being shown outlasts the clear.
void StatusLine::clear(const Cell& paper) {
    message_.clear();
    keys_.clear();
    paper_ = paper;
}

// The message from column 2, the keys ending in column 79.
void StatusLine::draw(Screen& screen) const {
    const std::string_view text = message();
    const std::string_view shown_keys = keys();
    for (int c = 1; c <= screen_cols; ++c) screen.at(status_row, c) = paper_;
    if (text.empty() && shown_keys.empty()) return;
    for (int c = 1; c <= screen_cols; ++c) screen.at(status_row, c) = Cell{' ', status_foreground, status_background};
    const std::size_t keys_shown = std::min(shown_keys.size(), status_room);
    const std::size_t room = text.empty() ? status_room : status_message_room(shown_keys);
    const std::size_t message_shown = std::min(text.size(), room);
    for (std::size_t i = 0; i < message_shown; ++i) {
        // Only the code is set, keeping the colours painted above.
        screen.at(status_row, 2 + static_cast<int>(i)).code = static_cast<std::uint8_t>(text[i]);
    }
    // Keys cut to 78 characters start at column 2, the lowest start possible.
    const int keys_start = screen_cols - static_cast<int>(keys_shown);
    for (std::size_t i = 0; i < keys_shown; ++i) {
        screen.at(status_row, keys_start + static_cast<int>(i)).code = static_cast<std::uint8_t>(shown_keys[i]);
    }
}

}  // namespace quorvan
