// The load book's screen: its lines, its drawing and its keys.
#include "book/book_screen.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "book/load_page_screen.h"
#include "console/fields.h"
#include "console/key_table.h"
#include "console/number_format.h"
#include "console/page_style.h"

namespace quorvan {

namespace {

using namespace page;

// ---------------------------------------------------------------- colours and places

constexpr int title_row = 1;
constexpr int find_row = 2;
constexpr int heading_row = 3;
constexpr int rule_row = 4;
constexpr int message_row = 23;
constexpr int keys_row = 24;
constexpr int empty_row = 12;
constexpr int mark_column = 1;  // a marked load's mark, left of its line
constexpr std::string_view mark_text = "*";

// Where each piece of a load's line stands: text from its column, numbers up to their
// right edge.
constexpr int date_column = 2;
constexpr int cartridge_column = 20;
// Fills columns 20 to 38, which leaves column 39 and what the right-aligned weight does not use as
// a gap.
constexpr std::size_t cartridge_width = 19;
constexpr int weight_edge = 45;
constexpr int bullet_column = 48;
constexpr std::size_t bullet_width = 10;
constexpr int velocity_edge = 66;
constexpr int zero_edge = 72;
constexpr int target_edge = 79;

constexpr std::string_view empty_text = "The load book is empty: every load computed is kept here.";
constexpr std::string_view none_found_text = "No load holds the text to find.";

constexpr std::size_t longest_find = 40;           // characters of the text to find
constexpr std::string_view counting_text = "...";  // the loads found, while they are counted

constexpr Key page_up = scan_key(scan::page_up);

constexpr auto page_rows = static_cast<std::size_t>(book_list_rows);
constexpr Key page_down = scan_key(scan::page_down);

// ---------------------------------------------------------------- the lines

// A number as the free format writes it, without the sign position and the blank after.
std::string plain_number(float value) {
    const std::string item = free_format(value);
    // Drops the first and the last character and puts back a minus: " 150 " becomes "150" and "-2
    // " becomes "-2".
    return (item[0] == '-' ? "-" : "") + item.substr(1, item.size() - 2);
}

// The number an answer gives the entry, as the free format writes it.
std::string answer_number(const std::string& answer) { return plain_number(parse_number_field(answer).value); }

// `text` placed in `line` from `column` (1-based), over what stood there.
void place(std::string& line, int column, std::string_view text) {
    const auto at = static_cast<std::size_t>(column - 1);
    // The line grows with blanks when the text reaches past its end and is never shortened, so
    // pieces may be placed in any order.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
}

void place_right(std::string& line, int edge, std::string_view text) {
    // "150 gr" has six characters, so with its edge at 45 it starts in column 40. The floor of 1
    // keeps a text too long for its edge from giving a column before the line's start.
    place(line, std::max(edge - static_cast<int>(text.size()) + 1, 1), text);
}

// ---------------------------------------------------------------- the screen

std::string count_text(const BookView& view) {
    const std::string total = std::to_string(view.total) + (view.total == 1 ? " load" : " loads");
    if (view.find.empty()) return total;
    return (view.counting ? std::string(counting_text) : std::to_string(view.found)) + " of " + total;
}

// ---------------------------------------------------------------- the keys

// The screen holds one page of the list, read from the book as the keys move: each
// move asks for the loads beyond the page's first or last, never for the whole book.
BookPageMark mark_of(const BookListing& load) { return {load.saved_at, load.id}; }

std::vector<BookListing> page(LoadBook& book, const BookView& view, std::optional<BookPageMark> from,
                              BookPageAsk::Towards towards, std::size_t limit, bool with_mark = false) {
    return book.page({view.find, from, towards, with_mark, limit});
}

// Down, PgDn: the choice `by` loads older, the page moving with it when it leaves it,
// so that it is on the page's last row.
bool move_older(LoadBook& book, BookView& view, std::size_t by) {
    if (view.rows.empty()) return false;
    std::vector<BookListing> all = view.rows;
    for (BookListing& load : page(book, view, mark_of(view.rows.back()), BookPageAsk::Towards::older, by)) {
        all.push_back(std::move(load));
    }
    const std::size_t to = std::min(view.selected + by, all.size() - 1);
    if (to == view.selected) return false;
    if (to < view.rows.size()) {
        view.selected = to;
        return true;
    }
    const std::size_t first = to + 1 - std::min(to + 1, page_rows);
    view.rows.assign(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(to) + 1);
    view.selected = view.rows.size() - 1;
    return true;
}

// Up, PgUp: the choice `by` loads newer, on the page's first row when it leaves it.
bool move_newer(LoadBook& book, BookView& view, std::size_t by) {
    if (view.rows.empty()) return false;
    std::vector<BookListing> all = page(book, view, mark_of(view.rows.front()), BookPageAsk::Towards::newer, by);
    const std::size_t before = all.size();
    for (const BookListing& load : view.rows) all.push_back(load);
    const std::size_t at = view.selected + before;
    const std::size_t to = at - std::min(at, by);
    if (to == at) return false;
    if (to >= before) {
        view.selected = to - before;
        return true;
    }
    const std::size_t end = std::min(to + page_rows, all.size());
    view.rows.assign(all.begin() + static_cast<long>(to), all.begin() + static_cast<long>(end));
    view.selected = 0;
    return true;
}

// Home, End: the newest page with its first load chosen, or the oldest with its last.
bool move_to_end(LoadBook& book, BookView& view, BookPageAsk::Towards towards) {
    if (view.rows.empty()) return false;
    const bool newest = towards == BookPageAsk::Towards::newer;
    const BookListing& edge = newest ? view.rows.front() : view.rows.back();
    const bool at_edge = (newest ? view.selected == 0 : view.selected + 1 == view.rows.size()) &&
                         page(book, view, mark_of(edge), towards, 1).empty();
    if (at_edge) return false;
    // The newest page is read from its newest, the oldest from its oldest.
    view.rows =
        page(book, view, std::nullopt, newest ? BookPageAsk::Towards::older : BookPageAsk::Towards::newer, page_rows);
    view.selected = newest || view.rows.empty() ? 0 : view.rows.size() - 1;
    return true;
}

// The page read again from its first load on, after one of it was removed.
void read_page_again(LoadBook& book, BookView& view) {
    const std::optional<BookPageMark> top =
        view.rows.empty() ? std::nullopt : std::optional<BookPageMark>(mark_of(view.rows.front()));
    view.rows = page(book, view, top, BookPageAsk::Towards::older, page_rows, true);
    if (view.rows.empty() && view.found > 0) {
        view.rows = page(book, view, std::nullopt, BookPageAsk::Towards::newer, page_rows);
    }
    view.selected = view.rows.empty() ? 0 : std::min(view.selected, view.rows.size() - 1);
}

void find_again(LoadBook& book, BookView& view) {
    view.found = book.count_found(view.find);
    view.rows = page(book, view, std::nullopt, BookPageAsk::Towards::older, page_rows);
    view.selected = 0;
}

// The same for a text typed, while no key comes: the first page, drawn through `show`,
// then the count. A key typed meanwhile gives the reading up (false), the text still
// stale, to be read again once the key is taken.
template <typename Show>
bool find_again_for_keys(Console& console, LoadBook& book, BookView& view, const Show& show) {
    const BookGiveUp key_typed = [&console] { return console.key_waiting(); };
    std::optional<std::vector<BookListing>> rows =
        book.page({view.find, std::nullopt, BookPageAsk::Towards::older, false, page_rows}, key_typed);
    if (!rows) return false;
    view.rows = std::move(*rows);
    view.selected = 0;
    show();
    const std::optional<std::int64_t> found = book.count_found(view.find, key_typed);
    if (!found) return false;
    view.found = *found;
    view.counting = false;
    view.stale = false;
    return true;
}

// A character that goes into the text to find: what an entry would take.
bool is_find_character(const Key& key) { return key.is_character() && (key.code() >= 32 && key.code() != 127); }

// Delete: the question on row 23, then y removes the load.
void ask_remove(Console& console, LoadBook& book, BookView& view) {
    const BookListing load = view.rows[view.selected];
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
    --view.total;
    --view.found;
    read_page_again(book, view);
    view.message = "The load is removed.";
}

// ---------------------------------------------------------------- the key table

// What the screen's keys work on.
struct BookKeys {
    Console& console;
    LoadBook& book;
    BookView& view;
    std::optional<BookLoad> chosen;
    const LoadComparer& compare;
    std::string shown_message;  // row 23 before the key, which a screen given back shows again
};

KeyOutcome outcome(bool done) { return done ? KeyOutcome::done : KeyOutcome::refused; }

KeyOutcome move_by_key(BookKeys& k, const Key& key) {
    if (key == keys::down) return outcome(move_older(k.book, k.view, 1));
    if (key == keys::up) return outcome(move_newer(k.book, k.view, 1));
    if (key == page_down) return outcome(move_older(k.book, k.view, page_rows));
    if (key == page_up) return outcome(move_newer(k.book, k.view, page_rows));
    return outcome(
        move_to_end(k.book, k.view, key == keys::home ? BookPageAsk::Towards::newer : BookPageAsk::Towards::older));
}

// The text to find changed: the book is asked again once the keys typed ahead are
// taken, not for each of them.
KeyOutcome find_character(BookKeys& k, const Key& key) {
    if (k.view.find.size() >= longest_find) return KeyOutcome::refused;
    k.view.find += static_cast<char>(key.code());
    k.view.stale = k.view.counting = true;
    return KeyOutcome::done;
}

KeyOutcome find_less(BookKeys& k, const Key& /*key*/) {
    if (k.view.find.empty()) return KeyOutcome::refused;
    k.view.find.pop_back();
    k.view.stale = k.view.counting = true;
    return KeyOutcome::done;
}

KeyOutcome use_load(BookKeys& k, const Key& /*key*/) {
    if (k.view.rows.empty()) return KeyOutcome::refused;
    k.chosen = k.book.load(k.view.rows[k.view.selected].id);
    if (k.chosen) return KeyOutcome::closes;
    k.view.message = "That load is no longer in the book.";
    return KeyOutcome::done;
}

KeyOutcome remove_load(BookKeys& k, const Key& /*key*/) {
    if (k.view.rows.empty()) return KeyOutcome::refused;
    ask_remove(k.console, k.book, k.view);
    return KeyOutcome::done;
}

KeyOutcome go_back(BookKeys& /*k*/, const Key& /*key*/) { return KeyOutcome::closes; }

// F5: the chosen load's page; back from it, the list as it was, read again for what
// the page changed.
KeyOutcome open_page(BookKeys& k, const Key& /*key*/) {
    if (k.view.rows.empty()) return KeyOutcome::refused;
    if (!run_load_page(k.console, k.book, k.view.rows[k.view.selected].id)) {
        k.view.message = "That load is no longer in the book.";
    }
    k.view.total = k.book.count_found("");
    k.view.found = k.book.count_found(k.view.find);
    read_page_again(k.book, k.view);
    return KeyOutcome::done;
}

constexpr std::size_t compared_loads = 2;

// Ins: the chosen load marked for a comparison, or unmarked; a third mark takes the
// place of the older of the two.
KeyOutcome mark_load(BookKeys& k, const Key& /*key*/) {
    if (k.view.rows.empty() || !k.compare) return KeyOutcome::refused;
    std::vector<std::int64_t>& marked = k.view.marked;
    const std::int64_t id = k.view.rows[k.view.selected].id;
    if (const auto at = std::find(marked.begin(), marked.end(), id); at != marked.end()) {
        marked.erase(at);
        k.view.message = "The load is no longer marked.";
        return KeyOutcome::done;
    }
    if (marked.size() == compared_loads) marked.erase(marked.begin());
    marked.push_back(id);
    k.view.message = marked.size() == compared_loads ? "Two loads are marked: F6 compares their chance of a hit."
                                                     : "The load is marked: mark another with Ins.";
    return KeyOutcome::done;
}

// F6: the two marked loads compared on the session's screen, then this one as it was.
KeyOutcome compare_marked(BookKeys& k, const Key& /*key*/) {
    if (!k.compare) return KeyOutcome::refused;
    if (k.view.marked.size() != compared_loads) {
        k.view.message = "Mark two loads with Ins to compare them.";
        return KeyOutcome::done;
    }
    const std::optional<BookLoad> first = k.book.load(k.view.marked[0]);
    const std::optional<BookLoad> second = k.book.load(k.view.marked[1]);
    if (!first || !second) {
        k.view.message = "A marked load is no longer in the book.";
        return KeyOutcome::done;
    }
    const Console::Snapshot before = k.console.snapshot();
    k.compare(k.console, *first, *second);
    k.console.restore(before);
    k.view.message = k.shown_message;
    return KeyOutcome::done;
}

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
        {{mark_key},
         nullptr,
         "Ins",
         "marks the chosen load to compare, or unmarks it",
         "",
         HintPlace::none,
         0,
         mark_load},
        {{compare_key},
         nullptr,
         "F6",
         "the two marked loads' chance of a hit by range",
         "",
         HintPlace::none,
         0,
         compare_marked},
        {{keys::escape},
         nullptr,
         "Esc",
         "back to the form, no load chosen",
         "Esc: back",
         HintPlace::screen,
         0,
         go_back},
        {{key_list_key}, nullptr, "F1", "this list of keys", key_list_hint, HintPlace::status, 0, list_keys},
        {{load_page_key},
         nullptr,
         "F5",
         "the chosen load's page: recipe, strings, groups",
         "F5 page",
         HintPlace::status,
         1,
         open_page},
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
    // The returned key holds a reference to the book, so the book must outlive it. Its action only
    // asks for the screen, and gives none at entries other than the cartridge or while the book
    // has no loads.
    return {load_book_key, std::string(load_book_status_keys),
            [&book](const EntryId& entry) -> std::optional<KeyEffect> {
                if (entry.name != EntryName::cartridge || !book.has_loads()) return std::nullopt;
                return KeyEffect{{}, ScreenRequest::load_book};
            }};
}

std::string book_line(const BookListing& load) {
    const BookListing& a = load;
    std::string line;
    place(line, date_column, local_minute_text(load.saved_at));
    place(line, cartridge_column, std::string_view(a.cartridge).substr(0, cartridge_width));
    place_right(line, weight_edge, answer_number(a.weight) + " gr");
    // A typed coefficient has no type name, so the number itself stands in the column after a C.
    const std::string bullet = load.bullet_type.empty() ? "C " + plain_number(load.coefficient) : load.bullet_type;
    place(line, bullet_column, std::string_view(bullet).substr(0, bullet_width));
    place_right(line, velocity_edge, answer_number(a.velocity));
    place_right(line, zero_edge, answer_number(a.zero));
    place_right(line, target_edge, answer_number(a.target));
    // The pieces were placed by screen column; the first character is cut off because the line is
    // drawn from column 2.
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
    draw_rule(console, rule_row);
    if (view.total == 0) {
        draw_text(console, empty_row, (screen_cols - static_cast<int>(empty_text.size())) / 2 + 1, ink, empty_text);
    } else if (view.rows.empty()) {
        draw_text(console, empty_row, (screen_cols - static_cast<int>(none_found_text.size())) / 2 + 1, ink,
                  none_found_text);
    }
    for (std::size_t i = 0; i < view.rows.size() && i < page_rows; ++i) {
        const int row = book_list_row + static_cast<int>(i);
        if (std::find(view.marked.begin(), view.marked.end(), view.rows[i].id) != view.marked.end()) {
            draw_text(console, row, mark_column, label, mark_text);
        }
        std::string line = book_line(view.rows[i]);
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

std::optional<BookLoad> run_book_screen(Console& console, LoadBook& book, const LoadComparer& compare) {
    BookView view;
    find_again(book, view);
    view.total = view.found;
    BookKeys context{console, book, view, std::nullopt, compare, {}};
    const std::vector<KeyHint> hints = key_hints(book_keys());
    const std::string status_keys = status_hints(hints);
    std::optional<BookFault> status;  // why the book failed, shown on row 25 from then on
    const auto show = [&] {
        draw_book_screen(console, view);
        if (std::optional<BookFault> fault = book.take_fault()) status = std::move(fault);
        if (status) {
            console.set_status(book_fault_lead_of(*status), book_fault_note(*status));
        } else {
            console.set_status("");
        }
        console.show_keys(status_keys);
        console.present();
    };
    for (;;) {
        show();
        // The key's answer is out; the book is read for the text while no key comes.
        if (view.stale && !console.key_waiting() && find_again_for_keys(console, book, view, show)) continue;
        const Key key = console.wait_key();
        context.shown_message = std::exchange(view.message, {});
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
