// The load book's screen: its lines, its drawing and its keys.
#include "book/book_screen.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/fields.h"
#include "console/key_table.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

// ---------------------------------------------------------------- colours and places

constexpr Colour paper = Colour::light_grey;
constexpr Colour ink = Colour::black;              // the loads, the rule, the keys, the messages
constexpr Colour label = Colour::red;              // the title and the headings
constexpr Colour figure = Colour::blue;            // the counts and the text to find
constexpr Colour chosen_ink = Colour::light_grey;  // the chosen load, light on black
constexpr Colour chosen_paper = Colour::black;

constexpr std::uint8_t rule_glyph = 196;  // ─
constexpr int left_margin = 2;
constexpr int last_column = 79;  // nothing is drawn in column 80
constexpr int title_row = 1;
constexpr int find_row = 2;
constexpr int heading_row = 3;
constexpr int rule_row = 4;
constexpr int message_row = 23;
constexpr int keys_row = 24;
constexpr int empty_row = 12;

// Where each piece of a load's line stands: text from its column, numbers up to their
// right edge.
constexpr int date_column = 2;
constexpr int cartridge_column = 20;
constexpr std::size_t cartridge_width = 19;
constexpr int weight_edge = 45;
constexpr int bullet_column = 48;
constexpr std::size_t bullet_width = 10;
constexpr int velocity_edge = 66;
constexpr int zero_edge = 72;
constexpr int target_edge = 79;

constexpr std::string_view empty_text = "The load book is empty: every load computed is kept here.";
constexpr std::string_view none_found_text = "No load holds the text to find.";

constexpr std::size_t longest_find = 40;  // characters of the text to find

constexpr Key page_up = scan_key(scan::page_up);
constexpr Key page_down = scan_key(scan::page_down);

// ---------------------------------------------------------------- the lines

// A number as the free format writes it, without the sign position and the blank after.
std::string plain_number(float value) {
    const std::string item = free_format(value);
    return (item[0] == '-' ? "-" : "") + item.substr(1, item.size() - 2);
}

// The number an answer gives the entry, as the free format writes it.
std::string answer_number(const std::string& answer) { return plain_number(parse_number_field(answer).value); }

// `text` placed in `line` from `column` (1-based), over what stood there.
void place(std::string& line, int column, std::string_view text) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
}

void place_right(std::string& line, int edge, std::string_view text) {
    place(line, std::max(edge - static_cast<int>(text.size()) + 1, 1), text);
}

std::string lower(std::string_view text) {
    std::string low(text);
    for (char& c : low) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return low;
}

// ---------------------------------------------------------------- the screen

void draw_text(Console& console, int row, int column, Colour colour, std::string_view text) {
    const int room = last_column - column + 1;
    if (room <= 0 || text.empty()) return;
    console.locate(row, column);
    console.set_colours(colour, paper);
    console.print_text(text.substr(0, static_cast<std::size_t>(room)), false);
}

std::string count_text(const BookView& view) {
    const std::string total = std::to_string(view.loads.size()) + (view.loads.size() == 1 ? " load" : " loads");
    if (view.find.empty()) return total;
    return std::to_string(view.shown.size()) + " of " + total;
}

// ---------------------------------------------------------------- the keys

void keep_in_sight(BookView& view) {
    if (view.shown.empty()) {
        view.selected = view.top = 0;
        return;
    }
    view.selected = std::min(view.selected, view.shown.size() - 1);
    if (view.selected < view.top) view.top = view.selected;
    if (view.selected >= view.top + book_list_rows) view.top = view.selected - book_list_rows + 1;
}

// Moves the choice by `by` loads; false when it cannot move that way.
bool move(BookView& view, long by) {
    if (view.shown.empty()) return false;
    const long last = static_cast<long>(view.shown.size()) - 1;
    const long to = std::clamp(static_cast<long>(view.selected) + by, 0L, last);
    if (to == static_cast<long>(view.selected)) return false;
    view.selected = static_cast<std::size_t>(to);
    keep_in_sight(view);
    return true;
}

void find_again(BookView& view) {
    view.shown = found_loads(view.loads, view.find);
    view.selected = view.top = 0;
    keep_in_sight(view);
}

// A character that goes into the text to find: what an entry would take.
bool is_find_character(const Key& key) { return key.is_character() && (key.code() >= 32 && key.code() != 127); }

// Delete: the question on row 23, then y removes the load.
void ask_remove(Console& console, LoadBook& book, BookView& view) {
    const BookListing& load = view.loads[view.shown[view.selected]];
    view.message = "Remove the load of " + local_minute_text(load.saved_at) + ", " + load.cartridge + " (y/N)? ";
    draw_book_screen(console, view);
    const Key answer = console.wait_key();
    if (answer != char_key('y') && answer != char_key('Y')) {
        view.message = "The load is kept.";
        return;
    }
    if (!book.remove(load.id)) {
        view.message = "The load was not removed.";
        return;
    }
    view.loads.erase(view.loads.begin() + static_cast<long>(view.shown[view.selected]));
    const std::size_t selected = view.selected;
    view.shown = found_loads(view.loads, view.find);
    view.selected = selected;
    keep_in_sight(view);
    view.message = "The load is removed.";
}

// ---------------------------------------------------------------- the key table

// What the screen's keys work on.
struct BookKeys {
    Console& console;
    LoadBook& book;
    BookView& view;
    std::optional<BookLoad> chosen;
};

KeyOutcome outcome(bool done) { return done ? KeyOutcome::done : KeyOutcome::refused; }

KeyOutcome move_by_key(BookKeys& k, const Key& key) {
    const long all = static_cast<long>(k.view.shown.size());
    const long by = key == keys::down   ? 1
                    : key == keys::up   ? -1
                    : key == page_down  ? static_cast<long>(book_list_rows)
                    : key == page_up    ? -static_cast<long>(book_list_rows)
                    : key == keys::home ? -all
                                        : all;
    return outcome(move(k.view, by));
}

KeyOutcome find_character(BookKeys& k, const Key& key) {
    if (k.view.find.size() >= longest_find) return KeyOutcome::refused;
    k.view.find += static_cast<char>(key.code());
    find_again(k.view);
    return KeyOutcome::done;
}

KeyOutcome find_less(BookKeys& k, const Key& /*key*/) {
    if (k.view.find.empty()) return KeyOutcome::refused;
    k.view.find.pop_back();
    find_again(k.view);
    return KeyOutcome::done;
}

KeyOutcome use_load(BookKeys& k, const Key& /*key*/) {
    if (k.view.shown.empty()) return KeyOutcome::refused;
    k.chosen = k.book.load(k.view.loads[k.view.shown[k.view.selected]].id);
    if (k.chosen) return KeyOutcome::closes;
    k.view.message = "That load is no longer in the book.";
    return KeyOutcome::done;
}

KeyOutcome remove_load(BookKeys& k, const Key& /*key*/) {
    if (k.view.shown.empty()) return KeyOutcome::refused;
    ask_remove(k.console, k.book, k.view);
    return KeyOutcome::done;
}

KeyOutcome go_back(BookKeys& /*k*/, const Key& /*key*/) { return KeyOutcome::closes; }

KeyOutcome list_keys(BookKeys& k, const Key& /*key*/);

// The screen's keys, in the order row 24 names them.
std::span<const KeyRow<BookKeys>> book_keys() {
    static const KeyRow<BookKeys> table[] = {
        {{keys::up, keys::down, page_up, page_down, keys::home, keys::end},
         nullptr,
         "Up Down PgUp PgDn Home End",
         "one load, a page, or to the newest or the oldest",
         "Up Down PgUp PgDn Home End",
         HintPlace::screen,
         0,
         move_by_key},
        {{},
         is_find_character,
         "Type",
         "finds the loads whose texts hold what is typed",
         "Type: find",
         HintPlace::screen,
         0,
         find_character},
        {{keys::backspace},
         nullptr,
         "Backspace",
         "takes the last character to find back",
         "",
         HintPlace::none,
         0,
         find_less},
        {{keys::enter},
         nullptr,
         "Enter",
         "brings the chosen load back into the form",
         "Enter: use",
         HintPlace::screen,
         0,
         use_load},
        {{keys::del},
         nullptr,
         "Del",
         "removes the chosen load, after a question",
         "Del: remove",
         HintPlace::screen,
         0,
         remove_load},
        {{keys::escape},
         nullptr,
         "Esc",
         "back to the form, no load chosen",
         "Esc: back",
         HintPlace::screen,
         0,
         go_back},
        {{key_list_key}, nullptr, "F1", "this list of keys", key_list_hint, HintPlace::status, 0, list_keys},
    };
    return table;
}

KeyOutcome list_keys(BookKeys& k, const Key& /*key*/) {
    const std::vector<KeyHint> hints = key_hints(book_keys());
    show_key_list(k.console, "KEYS OF THE LOAD BOOK", hints);
    return KeyOutcome::done;
}

}  // namespace

EntryKey load_book_entry_key(LoadBook& book) {
    return {load_book_key, std::string(load_book_status_keys),
            [&book](const EntryId& entry) -> std::optional<KeyEffect> {
                if (entry.name != EntryName::cartridge || !book.has_loads()) return std::nullopt;
                return KeyEffect{{}, ScreenRequest::load_book};
            }};
}

std::vector<std::size_t> found_loads(const std::vector<BookListing>& loads, std::string_view find) {
    std::vector<std::size_t> found;
    found.reserve(loads.size());
    const std::string wanted = lower(find);
    for (std::size_t i = 0; i < loads.size(); ++i) {
        if (wanted.empty() || loads[i].found_by.find(wanted) != std::string::npos) found.push_back(i);
    }
    return found;
}

std::string book_line(const BookListing& load) {
    const BookListing& a = load;
    std::string line;
    place(line, date_column, local_minute_text(load.saved_at));
    place(line, cartridge_column, std::string_view(a.cartridge).substr(0, cartridge_width));
    place_right(line, weight_edge, answer_number(a.weight) + " gr");
    const std::string bullet = load.bullet_type.empty() ? "C " + plain_number(load.coefficient) : load.bullet_type;
    place(line, bullet_column, std::string_view(bullet).substr(0, bullet_width));
    place_right(line, velocity_edge, answer_number(a.velocity));
    place_right(line, zero_edge, answer_number(a.zero));
    place_right(line, target_edge, answer_number(a.target));
    return line.substr(static_cast<std::size_t>(left_margin - 1));
}

void draw_book_screen(Console& console, const BookView& view) {
    console.set_colours(ink, paper);
    console.clear_screen();
    draw_text(console, title_row, left_margin, label, "LOAD BOOK");
    const std::string count = count_text(view);
    draw_text(console, title_row, last_column - static_cast<int>(count.size()) + 1, figure, count);
    draw_text(console, find_row, left_margin, label, "Find");
    draw_text(console, find_row, left_margin + 6, figure, view.find);
    std::string headings;
    place(headings, date_column, "Saved");
    place(headings, cartridge_column, "Cartridge");
    place_right(headings, weight_edge, "Weight");
    place(headings, bullet_column, "Bullet");
    place_right(headings, velocity_edge, "Velocity");
    place_right(headings, zero_edge, "Zero");
    place_right(headings, target_edge, "Target");
    draw_text(console, heading_row, left_margin, label, std::string_view(headings).substr(left_margin - 1));
    draw_text(console, rule_row, left_margin, ink, repeat_char(last_column - left_margin + 1, rule_glyph));
    if (view.loads.empty()) {
        draw_text(console, empty_row, (screen_cols - static_cast<int>(empty_text.size())) / 2 + 1, ink, empty_text);
    } else if (view.shown.empty()) {
        draw_text(console, empty_row, (screen_cols - static_cast<int>(none_found_text.size())) / 2 + 1, ink,
                  none_found_text);
    }
    for (std::size_t i = view.top; i < view.shown.size() && i < view.top + book_list_rows; ++i) {
        const int row = book_list_row + static_cast<int>(i - view.top);
        std::string line = book_line(view.loads[view.shown[i]]);
        if (i != view.selected) {
            draw_text(console, row, left_margin, ink, line);
            continue;
        }
        line.resize(static_cast<std::size_t>(last_column - left_margin + 1), ' ');
        console.locate(row, left_margin);
        console.set_colours(chosen_ink, chosen_paper);
        console.print_text(line, false);
    }
    draw_text(console, message_row, left_margin, ink, view.message);
    draw_text(console, keys_row, left_margin, ink, hint_line(key_hints(book_keys()), HintPlace::screen));
    console.set_colours(ink, paper);
    console.locate(find_row, std::min(left_margin + 6 + static_cast<int>(view.find.size()), last_column));
}

std::optional<BookLoad> run_book_screen(Console& console, LoadBook& book) {
    BookView view;
    view.loads = book.listing();
    find_again(view);
    BookKeys context{console, book, view, std::nullopt};
    const std::vector<KeyHint> hints = key_hints(book_keys());
    const std::string status_keys = status_hints(hints);
    std::string status;  // why the book failed, shown on row 25 from then on
    for (;;) {
        draw_book_screen(console, view);
        if (std::optional<BookFault> fault = book.take_fault()) {
            status = book_fault_text(*fault, status_message_room(status_keys));
        }
        console.set_status(status);
        console.show_keys(status_keys);
        const Key key = console.wait_key();
        view.message.clear();
        switch (act_on_key(book_keys(), context, key)) {
        case KeyOutcome::closes:
            return std::move(context.chosen);
        case KeyOutcome::refused:
            console.bell();
            break;
        case KeyOutcome::done:
            break;
        }
    }
}

}  // namespace quorvan
