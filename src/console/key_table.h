// A screen's keys as one table: each row the keys it takes, the hint shown beside them,
// the words the list of keys (F1) gives them, and what they do. The screen's key loop
// looks the key up and runs the row's action; its lines of hints and its list of keys
// are built from the same rows, so a key and its hint never part.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"

namespace quorvan {

// What a key did.
enum class KeyOutcome {
    done,     // acted on; the screen is drawn again
    refused,  // nothing to do: the bell
    closes,   // the screen ends
};

// Where a row's hint shows.
enum class HintPlace {
    none,    // only in the list of keys
    screen,  // on the screen's own line of keys (a line of rows 1 to 24)
    status,  // on row 25, beside the status message
};

inline constexpr Key key_list_key = keys::f1;
inline constexpr std::string_view key_list_hint = "F1 keys";

// One row of a screen's keys, acting on the screen's `Context`.
template <typename Context>
struct KeyRow {
    std::vector<Key> keys;                    // the keys it takes
    bool (*takes)(const Key&) = nullptr;      // or a kind of key it takes (a character typed)
    std::string_view names;                   // the keys as the list names them: "Up Down"
    std::string_view does;                    // what they do, for the list: "the load above, below"
    std::string_view hint;                    // "Enter: use"; empty: none shown
    HintPlace place = HintPlace::none;        //
    int rank = 0;                             // row 25 shows the lower ranks first where room is short
    KeyOutcome (*act)(Context&, const Key&);  //

    bool takes_key(const Key& key) const {
        for (const Key& own : keys) {
            if (own == key) return true;
        }
        return takes != nullptr && takes(key);
    }
};

// The row that takes `key`, the first in the table's order, or null.
template <typename Context>
const KeyRow<Context>* key_row(std::span<const KeyRow<Context>> table, const Key& key) {
    for (const KeyRow<Context>& row : table) {
        if (row.takes_key(key)) return &row;
    }
    return nullptr;
}

// Runs the row that takes `key`; a key no row takes is refused.
template <typename Context>
KeyOutcome act_on_key(std::span<const KeyRow<Context>> table, Context& context, const Key& key) {
    const KeyRow<Context>* row = key_row(table, key);
    return row != nullptr ? row->act(context, key) : KeyOutcome::refused;
}

// What the list of keys and the lines of hints are made from, whatever the screen.
struct KeyHint {
    std::string_view names;
    std::string_view does;
    std::string_view hint;
    HintPlace place = HintPlace::none;
    int rank = 0;
};

template <typename Context>
std::vector<KeyHint> key_hints(std::span<const KeyRow<Context>> table) {
    std::vector<KeyHint> hints;
    hints.reserve(table.size());
    for (const KeyRow<Context>& row : table) hints.push_back({row.names, row.does, row.hint, row.place, row.rank});
    return hints;
}

// The hints of `place` in the table's order, two blanks apart: a screen's line of keys.
std::string hint_line(std::span<const KeyHint> hints, HintPlace place);

// Row 25's keys: the status hints, lowest rank first, as many as fit in `room` (none
// after the first that does not), shown in the table's order.
std::string status_hints(std::span<const KeyHint> hints, std::size_t room = status_room);

// F1: a screen listing every key of the table under `title`, until any key; then the
// console is given back cell for cell. Keys more than a screen's 20 rows go on screens
// after it, each on any key (Escape gives the console back from any of them).
void show_key_list(Console& console, std::string_view title, std::span<const KeyHint> hints);

}  // namespace quorvan
