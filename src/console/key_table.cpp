// The lines of hints and the list of keys that a screen's key table gives.
#include "console/key_table.h"

#include <algorithm>

namespace quorvan {

namespace {

constexpr std::string_view hint_gap = "  ";

constexpr Colour list_paper = Colour::light_grey;
constexpr Colour list_ink = Colour::black;
constexpr Colour list_label = Colour::red;  // the title and the keys' names
constexpr int list_title_row = 1;
constexpr int list_first_row = 3;
// Rows 3 to 22 make a page of 20 keys; show_key_list derives its page size from these two rows.
constexpr int list_last_row = 22;
constexpr int list_left = 2;
constexpr int list_does_column = 30;  // where the words of what a key does begin
constexpr int list_last_column = 79;
constexpr int list_way_out_row = 24;
constexpr std::string_view list_way_out = "Any key gives the screen back";
constexpr std::string_view list_more = "Any key: the rest of the keys; Esc gives the screen back";

// Text is cut at list_last_column, which is itself usable: from column 30 there is room for 79 -
// 30 + 1 = 50 characters.
void draw_text(Console& console, int row, int column, Colour colour, std::string_view text) {
    const int room = list_last_column - column + 1;
    if (room <= 0 || text.empty()) return;
    console.locate(row, column);
    console.set_colours(colour, list_paper);
    console.print_text(text.substr(0, static_cast<std::size_t>(room)), false);
}

}  // namespace

std::string hint_line(std::span<const KeyHint> hints, HintPlace place) {
    std::string line;
    for (const KeyHint& hint : hints) {
        // An empty hint is skipped here, or it would still add a gap to the line.
        if (hint.place != place || hint.hint.empty()) continue;
        if (!line.empty()) line += hint_gap;
        line += hint.hint;
    }
    return line;
}

std::string status_hints(std::span<const KeyHint> hints, std::size_t room) {
    // Holds indexes into hints, so that sorting by rank leaves the table's own order intact for
    // the line built at the end.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        if (hints[i].place == HintPlace::status && !hints[i].hint.empty()) order.push_back(i);
    }
    // The sort must be stable: of two hints with equal rank, the earlier row gets the room first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return hints[a].rank < hints[b].rank; });
    std::vector<bool> shown(hints.size(), false);
    std::size_t used = 0;
    for (std::size_t i : order) {
        // Counts the gap too, so used is the length of the finished line. With room 20 and hints
        // of 8, 7 and 6 characters, used goes to 8, then 17; the third would make 25 and ends the
        // loop.
        const std::size_t width = hints[i].hint.size() + (used > 0 ? hint_gap.size() : 0);
        if (used + width > room) break;  // no hint shows while one before it in rank does not
        used += width;
        shown[i] = true;
    }
    std::string line;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        if (!shown[i]) continue;
        if (!line.empty()) line += hint_gap;
        line += hints[i].hint;
    }
    return line;
}

void show_key_list(Console& console, std::string_view title, std::span<const KeyHint> hints) {
    // Must be taken before the first clear_screen, as it is what restore puts back.
    const Console::Snapshot before = console.snapshot();
    // More keys than a page holds go on pages after it, each shown on any key; Escape
    // gives the screen back from any of them.
    constexpr auto page_rows = static_cast<std::size_t>(list_last_row - list_first_row + 1);
    // The test for 0 lets an empty table still show one page with its title and way out. With 45
    // hints the pages start at 0, 20 and 40.
    for (std::size_t first = 0; first == 0 || first < hints.size(); first += page_rows) {
        console.set_colours(list_ink, list_paper);
        console.clear_screen();
        draw_text(console, list_title_row, list_left, list_label, title);
        int row = list_first_row;
        for (std::size_t i = first; i < hints.size() && i < first + page_rows; ++i) {
            draw_text(console, row, list_left, list_label, hints[i].names);
            draw_text(console, row, list_does_column, list_ink, hints[i].does);
            ++row;
        }
        // With exactly 20 hints the first page is already the last, so no blank page follows.
        const bool last = first + page_rows >= hints.size();
        const std::string_view way_out = last ? list_way_out : list_more;
        draw_text(console, list_way_out_row, list_left, list_ink, way_out);
        console.set_colours(list_ink, list_paper);
        console.locate(list_way_out_row, list_left + static_cast<int>(way_out.size()));
        if (last) {
            console.wait_any_key();
        } else if (console.wait_key() == keys::escape) {
            break;
        }
    }
    console.restore(before);
}

}  // namespace quorvan
