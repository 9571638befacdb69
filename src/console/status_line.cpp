// Row 25: what shows, and its one layout.
#include "console/status_line.h"

#include <algorithm>

#include "console/printable.h"

namespace quorvan {

// Worked in unsigned columns, so the last line compares before it subtracts: 20 columns of keys
// leave 78 - 20 - 2 = 56, while 77 leave 0 instead of wrapping to a huge number. Without keys
// there is no gap to pay for and all 78 are left.
std::size_t status_message_room(std::string_view keys) {
    const std::size_t used = std::min(keys.size(), status_room);
    const std::size_t gap = used > 0 ? status_gap : 0;
    return status_room > used + gap ? status_room - used - gap : 0;
}

namespace {

// Whether a note fits `width` with its subject shortened no further than the shortest
// that still says something.
bool note_fits(const StatusMessage& message, std::size_t width) {
    // The note must be set; status_layout asks this only after it has ruled out a plain message.
    const StatusNote& note = *message.note;
    const std::size_t words =
        printable(message.lead).size() + printable(note.before).size() + printable(note.after).size();
    // Lengths are taken after printable, as note_text builds its line from the same text. A
    // subject of 5 characters needs only its 5, not 12.
    return words + std::min(printable(note.subject).size(), shortest_subject) <= width;
}

}  // namespace

StatusLayout status_layout(const StatusMessage& message, std::string_view keys) {
    StatusLayout layout{"", std::string(keys.substr(0, status_room))};
    const bool plain = !message.note;
    if (plain && message.lead.empty()) return layout;
    const std::size_t room = layout.keys.empty() ? status_room : status_message_room(layout.keys);
    if (plain) {
        layout.message = message.lead.substr(0, room);
    } else if (layout.keys.empty() || note_fits(message, room)) {
        // Without keys nothing is left to give way, so the note is taken even if it does not fit
        // and note_text cuts it to the row.
        layout.message = note_text(message.lead, *message.note, room);
    } else {
        layout.message = note_text(message.lead, *message.note, status_room);
        layout.keys.clear();
    }
    return layout;
}

// message_ and keys_ are left as they are, so they show again once end_fault drops the flag.
void StatusLine::show_fault(const StatusNote& reason, std::string_view way_out) {
    fault_ = true;
    fault_reason_ = {"", reason};
    fault_way_out_ = way_out;
}

void StatusLine::end_fault() {
    fault_ = false;
    fault_reason_ = {};
    fault_way_out_.clear();
}

// The fault is not touched: one that is showing goes on showing on the new screen, until
// end_fault.
void StatusLine::clear(const Cell& paper) {
    message_ = {};
    keys_.clear();
    paper_ = paper;
}

std::string StatusLine::message() const {
    const StatusMessage& message = shown();
    if (!message.note) return message.lead;
    return note_text(message.lead, *message.note, std::string::npos);
}

// The message from column 2, the keys ending in column 79.
void StatusLine::draw(Screen& screen) const {
    const StatusLayout layout = status_layout(shown(), keys());
    // Blanking the whole row first removes what an earlier, longer line left there, and gives a
    // row with nothing to say the paper's colours.
    for (int c = 1; c <= screen_cols; ++c) screen.at(status_row, c) = paper_;
    if (layout.message.empty() && layout.keys.empty()) return;
    for (int c = 1; c <= screen_cols; ++c) screen.at(status_row, c) = Cell{' ', status_foreground, status_background};
    for (std::size_t i = 0; i < layout.message.size(); ++i) {
        screen.at(status_row, 2 + static_cast<int>(i)).code = static_cast<std::uint8_t>(layout.message[i]);
    }
    // With 80 columns, 20 characters of keys start at 60 and end at 79. A message of the 56
    // characters then allowed ends at column 57, which leaves 58 and 59 blank.
    const int keys_start = screen_cols - static_cast<int>(layout.keys.size());
    for (std::size_t i = 0; i < layout.keys.size(); ++i) {
        screen.at(status_row, keys_start + static_cast<int>(i)).code = static_cast<std::uint8_t>(layout.keys[i]);
    }
}

}  // namespace quorvan
