// Row 25, the program's status and key line: the one owner of its layout and of what
// shows there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/screen.h"
#include "console/status_note.h"

namespace quorvan {

inline constexpr int status_row = 25;
inline constexpr Colour status_foreground = Colour::white;
inline constexpr Colour status_background = Colour::blue;
// The columns a message and the keys share: 2 to 79.
inline constexpr std::size_t status_room = screen_cols - 2;
// The blanks between a message and the keys beside it.
inline constexpr std::size_t status_gap = 2;

// The room left for a message beside `keys`, for a caller that shortens its message
// itself (a path keeps its start and end).
std::size_t status_message_room(std::string_view keys);

// What the left of row 25 says: a plain message, or words and a note about a file, a
// device or a queue (a fault's reason among them).
struct StatusMessage {
    std::string lead;                // the plain message, or the words before the note
    std::optional<StatusNote> note;  // none for a plain message
};

// Row 25's two parts as they are shown: the message from column 2, the keys ending in
// column 79, at most 78 columns together with the gap between them.
struct StatusLayout {
    std::string message;
    std::string keys;
};

// The one layout of row 25. A plain message gives way to the keys. A note keeps its
// reason whole: its subject is shortened first (down to `shortest_subject` characters
// beside the keys), then the keys give way, and only a reason longer than the row on its
// own loses its end.
StatusLayout status_layout(const StatusMessage& message, std::string_view keys);
inline constexpr std::size_t shortest_subject = 12;

// What row 25 holds: a message on the left, the keys that apply on the right, in colours
// of their own. A printer fault's reason and its way out show over both while the fault
// is being recovered from; the message lasts until the next screen (the next clear),
// the keys while the entry that offers them is asked.
class StatusLine {
public:
    void set_message(std::string_view text) { message_ = {std::string(text), std::nullopt}; }
    // `lead` and `note`, the note's reason kept whole (see status_layout).
    void set_message(std::string_view lead, const StatusNote& note) { message_ = {std::string(lead), note}; }
    void set_keys(std::string_view keys) { keys_ = keys; }
    void show_fault(const StatusNote& reason, std::string_view way_out);
    void end_fault();
    // A new screen: the message and the keys go, and a blank row 25 takes `paper`'s colours.
    void clear(const Cell& paper);

    // What shows, a fault's first: the message whole, as it would show on a row of any
    // width, and the keys.
    std::string message() const;
    std::string_view keys() const { return fault_ ? fault_way_out_ : keys_; }

    // Row 25 of `screen` as the line stands, laid out by status_layout: nothing runs past
    // column 80.
    void draw(Screen& screen) const;

private:
    const StatusMessage& shown() const { return fault_ ? fault_reason_ : message_; }

    StatusMessage message_;       // until the next screen, empty for none
    std::string keys_;            // the entry's keys, empty for none
    bool fault_ = false;          // a printer fault is being recovered from
    StatusMessage fault_reason_;  // why the printer failed
    std::string fault_way_out_;   // the key that gives the printing up
    Cell paper_;                  // a blank of row 25 as the last clear left it
};

}  // namespace quorvan
