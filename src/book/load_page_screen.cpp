// A load's page: its drawing, its keys and its entries.
#include "book/load_page_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "book/bench_writers.h"
#include "book/ladder_screen.h"
#include "console/key_table.h"
#include "console/number_format.h"
#include "console/page_style.h"

namespace quorvan {

namespace {

using namespace page;

// ---------------------------------------------------------------- colours and places

constexpr int title_row = 1;
constexpr int answers_row = 2;
constexpr int type_row = 3;
constexpr int recipe_row = 4;  // rows 4 to 6
constexpr int rule_row = 7;
constexpr int string_heading_row = 8;
constexpr int group_heading_row = 18;
constexpr int shots_row = 22;  // the velocities typed so far
constexpr int message_row = 23;
constexpr int keys_row = 24;

constexpr std::size_t row_width = last_column - left_margin + 1;

// A line of the page cut to its width, "..." at its end.
std::string fitted(const std::string& text) {
    if (text.size() <= row_width) return text;
    // The dots take the last three places, so a cut line is exactly row_width characters long.
    return text.substr(0, row_width - 3) + "...";
}

// The dash shown for an empty field is also what edit_recipe takes as the answer that clears one.
std::string or_none(const std::string& text) { return text.empty() ? std::string("-") : text; }

std::string number_or_none(const std::optional<double>& value) {
    return value ? bench_number_text(*value) : std::string("-");
}

std::string one_decimal_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The chosen entry is one index over both lists, strings first: with 2 strings and 3 groups,
// selected 3 is the second group.
std::size_t entries(const LoadPageView& view) { return view.load.strings.size() + view.load.groups.size(); }

// The first of `count` items shown in `rows` rows so that `chosen` (or the last, when
// none of them is chosen) is among them.
std::size_t first_shown(std::size_t count, std::size_t rows, std::optional<std::size_t> chosen) {
    // The window ends at the kept item once that lies past the rows: with 12 items, 9 rows and
    // item 10 chosen, 11 - 9 = 2, so items 2 to 10 show. With none chosen, item 11 is kept and the
    // window starts at 3.
    const std::size_t keep = chosen.value_or(count == 0 ? 0 : count - 1);
    return keep + 1 > rows ? keep + 1 - rows : 0;
}

void draw_rows(Console& console, int first_row, int rows, const std::vector<std::string>& lines,
               std::optional<std::size_t> chosen) {
    const std::size_t first = first_shown(lines.size(), static_cast<std::size_t>(rows), chosen);
    for (int i = 0; i < rows && first + static_cast<std::size_t>(i) < lines.size(); ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i);
        std::string line = fitted(lines[at]);
        if (chosen != at) {
            draw_text(console, first_row + i, left_margin, ink, line);
            continue;
        }
        line.resize(row_width, ' ');
        console.locate(first_row + i, left_margin);
        console.set_colours(chosen_ink, chosen_paper);
        console.print_text(line, false);
    }
}

// ---------------------------------------------------------------- the entries

// Asks `prompt` on row 23; the line typed, its blanks trimmed. Escape leaves the entry
// as Enter alone does: nothing more is asked of that kind.
std::string asked(Console& console, std::string_view prompt) {
    console.set_colours(ink, paper);
    console.locate(message_row, 1);
    console.print_spaces(last_column);
    console.locate(message_row, left_margin);
    // Escape gives no line, which becomes the same empty text as Enter alone, so the callers have
    // one case to test for.
    const std::string line = console.input_line(EntryName::load_page, prompt).value_or("");
    const auto first = line.find_first_not_of(' ');
    // A line of blanks counts as empty. Otherwise the blanks at both ends go: two blanks, 41.5 and
    // one blank give first 2, last 5 and so four characters.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// What each key's method is given. The methods leave their result in view, and run_load_page draws
// the page from it before it waits for the next key.
struct PageKeys {
    Console& console;
    LoadBook& book;
    LoadPageView& view;
};

// The page read again from the book after a change; false when the load is gone.
bool read_again(PageKeys& k) {
    // The load is replaced only once it has been read, so a failed read leaves the page as it was.
    std::optional<BookLoad> load = k.book.load(k.view.load.id);
    if (!load) return false;
    k.view.load = std::move(*load);
    // The choice is kept inside the lists when they get shorter: when the last of 3 entries goes,
    // selected 2 becomes 1, and with no entries it becomes 0.
    k.view.selected = std::min(k.view.selected, entries(k.view) == 0 ? 0 : entries(k.view) - 1);
    return true;
}

// A date typed, today for Enter alone; none and a message for one that is no day.
std::optional<std::string> asked_date(PageKeys& k) {
    const std::string today = today_text();
    const std::string typed = asked(k.console, "Date (Enter: " + today + ")  > ");
    if (typed.empty()) return today;
    if (is_day(typed)) return typed;
    k.view.message = "The date " + typed + " is not a day (YYYY-MM-DD): nothing is kept.";
    return std::nullopt;
}

// Gathers velocities until an empty answer, then the date and temperature, and writes to the book
// only after string_refusal accepts the whole. An earlier return drops all that was typed and
// leaves its reason in the message.
KeyOutcome add_string(PageKeys& k, const Key& /*key*/) {
    BookString string;
    for (;;) {
        std::string shown = "Shots:";
        for (const double v : string.velocities) shown += " " + bench_number_text(v);
        k.console.set_colours(ink, paper);
        k.console.locate(shots_row, 1);
        k.console.print_spaces(last_column);
        // A long list loses its start, not its end, so the shot just typed stays in sight: three
        // dots and the last room - 3 characters.
        const std::size_t room = row_width;
        draw_text(k.console, shots_row, left_margin, figure,
                  shown.size() <= room ? shown : "..." + shown.substr(shown.size() - room + 3));
        const std::string typed = asked(
            k.console, "Velocity " + std::to_string(string.velocities.size() + 1) + ", ft/s (Enter alone ends)  > ");
        if (typed.empty()) break;
        const std::optional<double> velocity = parse_bench_number(typed);
        // The 0 only fills the vector when the text did not parse; refuse_shots is then not
        // called, and the refusal is made on the spot. Each velocity is tried alone, so a bad one
        // is turned away before the next is asked.
        const std::vector<double> one = {velocity.value_or(0)};
        const auto refusal = velocity ? refuse_shots(one) : std::optional<ShotStringRefusal>{{"not a velocity"}};
        if (refusal) {
            draw_text(k.console, shots_row, left_margin, label, fitted(typed + ": " + refusal->reason + ", not kept"));
            // The top of the loop writes the list over this row, so the refusal stays until a key
            // is pressed. The prompt then asks for the same shot number again.
            k.console.wait_key();
            continue;
        }
        string.velocities.push_back(*velocity);
    }
    if (string.velocities.empty()) {
        k.view.message = "No string is added.";
        return KeyOutcome::done;
    }
    const std::optional<std::string> date = asked_date(k);
    if (!date) return KeyOutcome::done;
    string.date = *date;
    const std::string temperature = asked(k.console, "Powder temperature, F (Enter: not known)  > ");
    if (!temperature.empty()) {
        string.powder_temperature = parse_bench_number(temperature);
        if (!string.powder_temperature) {
            k.view.message = "The temperature " + temperature + " is not a number: nothing is kept.";
            return KeyOutcome::done;
        }
    }
    if (auto refusal = string_refusal(string)) {
        k.view.message = fitted("Not kept: " + *refusal + ".");
        return KeyOutcome::done;
    }
    if (!k.book.add_string(k.view.load.id, string)) {
        k.view.message = "The string was not kept.";
        return KeyOutcome::done;
    }
    read_again(k);
    // The id set by the book finds the new string in the list read again, so the choice lands on
    // it whatever its place.
    const auto at = std::find_if(k.view.load.strings.begin(), k.view.load.strings.end(),
                                 [&](const BookString& s) { return s.id == string.id; });
    k.view.selected = static_cast<std::size_t>(at - k.view.load.strings.begin());
    const ShotStringFigures f = string_figures(string);
    k.view.message = "String " + std::to_string(string.id) + " added: " + std::to_string(f.shots) +
                     (f.shots == 1 ? " shot" : " shots") + ", mean " + one_decimal_text(f.mean) + " ft/s.";
    return KeyOutcome::done;
}

// Takes the figures as text first and parses them together at the end, so a mistyped distance is
// told only after the date. An empty distance skips the size question and ends the entry, as an
// empty size does; empty shots stand for the usual number.
KeyOutcome add_group(PageKeys& k, const Key& /*key*/) {
    BookGroup group;
    const std::string distance = asked(k.console, "Distance, yd  > ");
    const std::string size = distance.empty() ? std::string() : asked(k.console, "Size, in, centre to centre  > ");
    if (distance.empty() || size.empty()) {
        k.view.message = "No group is added.";
        return KeyOutcome::done;
    }
    const std::string shots = asked(k.console, "Shots (Enter: " + std::to_string(usual_shots_in_a_group) + ")  > ");
    const std::optional<std::string> date = asked_date(k);
    if (!date) return KeyOutcome::done;
    group.date = *date;
    const std::optional<double> d = parse_bench_number(distance);
    const std::optional<double> s = parse_bench_number(size);
    const std::optional<double> n =
        shots.empty() ? std::optional<double>(usual_shots_in_a_group) : parse_bench_number(shots);
    // The shot count has to be whole: 4.5 differs from its cast, 4, and is refused like a figure
    // that did not parse.
    if (!d || !s || !n || *n != static_cast<int>(*n)) {
        k.view.message = "A figure is not a number: nothing is kept.";
        return KeyOutcome::done;
    }
    group.distance = *d;
    group.size = *s;
    group.shots = static_cast<int>(std::clamp(*n, -1.0, 1000.0));
    if (auto refusal = group_refusal(group)) {
        k.view.message = fitted("Not kept: " + *refusal + ".");
        return KeyOutcome::done;
    }
    if (!k.book.add_group(k.view.load.id, group)) {
        k.view.message = "The group was not kept.";
        return KeyOutcome::done;
    }
    read_again(k);
    k.view.selected = entries(k.view) - 1;
    k.view.message = "Group " + std::to_string(group.id) + " added.";
    return KeyOutcome::done;
}

// Each field of the recipe asked with its value: Enter keeps it, "-" clears it.
KeyOutcome edit_recipe(PageKeys& k, const Key& /*key*/) {
    // Both are copies, so a refusal or a mistake below leaves the page's load as it is.
    BookRecipe recipe = k.view.load.recipe;
    BookFlight flight = k.view.load.flight;
    constexpr std::string_view clear_mark = "-";
    // Enter and Escape both come back empty and keep the field; Escape goes on to the next
    // question and does not leave the recipe.
    const auto text = [&](std::string_view name, std::string& field) {
        const std::string typed =
            asked(k.console, std::string(name) + " (" + fitted(or_none(field)).substr(0, 30) + "; - clears)  > ");
        if (typed == clear_mark) {
            field.clear();
        } else if (!typed.empty()) {
            field = typed;
        }
    };
    bool numbers_read = true;
    const auto number = [&](std::string_view name, std::optional<double>& field) {
        const std::string typed =
            asked(k.console, std::string(name) + " (" + number_or_none(field) + "; - clears)  > ");
        if (typed == clear_mark) {
            field.reset();
        } else if (!typed.empty()) {
            const std::optional<double> value = parse_bench_number(typed);
            // The questions go on after an unreadable number, but it is remembered: the field is
            // emptied next, and without this flag the edit would clear the old value.
            if (!value) numbers_read = false;
            field = value;
        }
    };
    text("Powder", recipe.powder);
    number("Charge, gr", recipe.charge);
    text("Primer", recipe.primer);
    text("Case", recipe.cartridge_case);
    text("Bullet", recipe.bullet);
    number("Cartridge overall length, in", recipe.overall_length);
    number("Cartridge base to ogive, in", recipe.base_to_ogive);
    text("Rifle", recipe.rifle);
    number("Twist, in per turn, - for left", flight.twist);
    number("Bullet length, in", flight.length);
    text("Notes", recipe.notes);
    if (!numbers_read) {
        k.view.message = "A figure is not a number: the recipe is unchanged.";
        return KeyOutcome::done;
    }
    std::optional<std::string> refusal = recipe_refusal(recipe);
    if (!refusal) refusal = flight_refusal(flight);
    if (refusal) {
        k.view.message = fitted("The recipe is unchanged: " + *refusal + ".");
        return KeyOutcome::done;
    }
    BenchOutcome outcome;
    // The flight is written only when the twist or the length changed.
    const BookFlight* changed = flight == k.view.load.flight ? nullptr : &flight;
    if (!k.book.set_recipe(k.view.load.id, recipe, outcome, changed)) {
        // A clash names the load that stands in the way, by outcome.other; anything else gets the
        // general words, and a fault of the book is told on row 25 by run_load_page.
        k.view.message = outcome.kind == BenchOutcome::Kind::clash
                             ? "Load " + std::to_string(outcome.other) + " has these answers and this recipe."
                             : std::string("The recipe was not kept.");
        return KeyOutcome::done;
    }
    read_again(k);
    k.view.message = "The recipe is kept.";
    return KeyOutcome::done;
}

KeyOutcome copy_load(PageKeys& k, const Key& /*key*/) {
    const std::string typed = asked(k.console, "Charge of the copy, gr  > ");
    if (typed.empty()) {
        k.view.message = "No copy is made.";
        return KeyOutcome::done;
    }
    // The copy takes this load's whole recipe with the charge changed, and is checked as an edited
    // recipe is. The page stays on the load it was made from.
    BookRecipe recipe = k.view.load.recipe;
    recipe.charge = parse_bench_number(typed);
    if (!recipe.charge) {
        k.view.message = "The charge " + typed + " is not a number: no copy is made.";
        return KeyOutcome::done;
    }
    if (auto refusal = recipe_refusal(recipe)) {
        k.view.message = fitted("No copy is made: " + *refusal + ".");
        return KeyOutcome::done;
    }
    BenchOutcome outcome;
    const std::optional<std::int64_t> made = k.book.copy(k.view.load.id, recipe, outcome);
    if (!made) {
        k.view.message = outcome.kind == BenchOutcome::Kind::clash
                             ? "Load " + std::to_string(outcome.other) + " has this charge already."
                             : std::string("No copy was made.");
        return KeyOutcome::done;
    }
    k.view.message =
        "Load " + std::to_string(*made) + " is the copy with " + bench_number_text(*recipe.charge) + " gr.";
    return KeyOutcome::done;
}

KeyOutcome show_ladder(PageKeys& k, const Key& /*key*/) {
    // The ladder draws over the page, so the screen is kept first and put back after. The steps
    // are read from the book before the ladder's screen starts.
    const Console::Snapshot before = k.console.snapshot();
    run_ladder_screen(k.console, k.view.load, k.book.ladder(k.view.load.id));
    k.console.restore(before);
    return KeyOutcome::done;
}

KeyOutcome remove_entry(PageKeys& k, const Key& /*key*/) {
    if (entries(k.view) == 0) return KeyOutcome::refused;
    const std::size_t strings = k.view.load.strings.size();
    const bool string = k.view.selected < strings;
    // Strings take the first places, so a group's index is what is left after them: with 2
    // strings, selected 3 gives 3 - 2 = 1.
    const std::int64_t id =
        string ? k.view.load.strings[k.view.selected].id : k.view.load.groups[k.view.selected - strings].id;
    const std::string what = (string ? "string " : "group ") + std::to_string(id);
    k.view.message = "Remove " + what + " (y/N)? ";
    // The loop draws only after this method returns, so the question has to be drawn here;
    // draw_load_page leaves the cursor after it.
    draw_load_page(k.console, k.view);
    const Key answer = k.console.wait_key();
    if (answer != char_key('y') && answer != char_key('Y')) {
        k.view.message = "The " + what + " is kept.";
        return KeyOutcome::done;
    }
    const bool removed = string ? k.book.remove_string(id) : k.book.remove_group(id);
    // Read again even when nothing was removed, since another program may have taken the entry out
    // already.
    read_again(k);
    k.view.message = "The " + what + (removed ? " is removed." : " was not removed.");
    return KeyOutcome::done;
}

// Up and Down stop at the ends and are refused there, while Home and End are accepted even when
// they change nothing. Down from the last string goes on to the first group, as selected covers
// both lists.
KeyOutcome move(PageKeys& k, const Key& key) {
    const std::size_t count = entries(k.view);
    if (count == 0) return KeyOutcome::refused;
    if (key == keys::up) {
        if (k.view.selected == 0) return KeyOutcome::refused;
        --k.view.selected;
    } else if (key == keys::down) {
        if (k.view.selected + 1 >= count) return KeyOutcome::refused;
        ++k.view.selected;
    } else if (key == keys::home) {
        k.view.selected = 0;
    } else {
        k.view.selected = count - 1;
    }
    return KeyOutcome::done;
}

KeyOutcome go_back(PageKeys& /*k*/, const Key& /*key*/) { return KeyOutcome::closes; }

// Declared ahead because the table names it and it reads the table itself.
KeyOutcome list_keys(PageKeys& k, const Key& /*key*/);

bool is_letter(const Key& key, char letter) {
    // letter has to be lower case: 's' - 'a' + 'A' is 'S', so Shift or Caps Lock makes no
    // difference.
    return key == char_key(letter) || key == char_key(static_cast<char>(letter - 'a' + 'A'));
}
bool string_key(const Key& key) { return is_letter(key, 's'); }
bool group_key(const Key& key) { return is_letter(key, 'g'); }
bool recipe_key(const Key& key) { return is_letter(key, 'r'); }
bool copy_key(const Key& key) { return is_letter(key, 'c'); }
bool ladder_key(const Key& key) { return is_letter(key, 'l'); }

// The one table behind the page's keys: run_load_page acts on it, and row 24, the status row and
// the F1 list take their words from it, so a key's action and its hints are changed together.
std::span<const KeyRow<PageKeys>> page_keys() {
    // Static because the span returned only points at the rows, which must outlive the call.
    static const KeyRow<PageKeys> table[] = {
        {{keys::up, keys::down, keys::home, keys::end},
         nullptr,
         "Up Down Home End",
         "chooses a string or a group",
         "Up Down",
         HintPlace::screen,
         0,
         move},
        {{},
         string_key,
         "S",
         "adds a string: its velocities one a line, Enter alone ends",
         "S string",
         HintPlace::screen,
         0,
         add_string},
        {{}, group_key, "G", "adds a group: distance, size, shots, date", "G group", HintPlace::screen, 0, add_group},
        {{}, recipe_key, "R", "edits the recipe, field by field", "R recipe", HintPlace::screen, 0, edit_recipe},
        {{}, copy_key, "C", "copies the load with another charge", "C copy", HintPlace::screen, 0, copy_load},
        {{},
         ladder_key,
         "L",
         "the ladder of the load's cartridge, bullet and powder",
         "L ladder",
         HintPlace::screen,
         0,
         show_ladder},
        {{keys::del},
         nullptr,
         "Del",
         "removes the chosen string or group, after a question",
         "Del remove",
         HintPlace::screen,
         0,
         remove_entry},
        {{keys::escape}, nullptr, "Esc", "back to the list of loads", "Esc back", HintPlace::screen, 0, go_back},
        {{key_list_key}, nullptr, "F1", "this list of keys", key_list_hint, HintPlace::status, 0, list_keys},
    };
    return table;
}

KeyOutcome list_keys(PageKeys& k, const Key& /*key*/) {
    const std::vector<KeyHint> hints = key_hints(page_keys());
    show_key_list(k.console, "KEYS OF A LOAD'S PAGE", hints);
    return KeyOutcome::done;
}

// The twist and the length, where the load has them: "  Twist 10 L  Length 1.215".
std::string flight_text(const BookFlight& f) {
    std::string text;
    // The sign gives the direction and is not shown as a number: -10 reads 10 L, and 10 reads 10
    // R.
    if (f.twist) text += "  Twist " + bench_number_text(std::abs(*f.twist)) + (*f.twist < 0 ? " L" : " R");
    if (f.length) text += "  Length " + bench_number_text(*f.length);
    return text;
}

}  // namespace

void draw_load_page(Console& console, const LoadPageView& view) {
    const BookLoad& load = view.load;
    const BookAnswers& a = load.answers;
    const BookRecipe& r = load.recipe;
    console.set_colours(ink, paper);
    console.clear_screen();
    draw_text(console, title_row, left_margin, label, "LOAD PAGE");
    const std::string number = "Load " + std::to_string(load.id);
    // The number ends in the last column: "Load 12" has 7 characters and starts 6 columns before
    // it.
    draw_text(console, title_row, last_column - static_cast<int>(number.size()) + 1, figure, number);
    // LOAD PAGE takes 9 columns and two stay blank, hence 11; the cut at 50 limits how far the
    // cartridge reaches towards the load's number.
    draw_text(console, title_row, left_margin + 11, ink, fitted(a.cartridge).substr(0, 50));
    draw_text(console, answers_row, left_margin, ink,
              fitted(a.weight + " gr  " + a.diameter + " in  " + a.velocity + " ft/s  sight " + a.sight + " in  zero " +
                     a.zero + " yd  target " + a.target + " yd"));
    draw_text(
        console, type_row, left_margin, ink,
        fitted((load.bullet_type.empty() ? std::string("Typed coefficient ") : load.bullet_type + ", coefficient ") +
               float_text(load.coefficient)));
    // Only the first line of the notes is shown; with no line break, find gives npos and substr
    // takes the whole.
    const std::string notes = r.notes.substr(0, r.notes.find('\n'));
    const std::string recipe[] = {
        "Powder " + or_none(r.powder) + "  Charge " + number_or_none(r.charge) + " gr  Primer " + or_none(r.primer),
        "Case " + or_none(r.cartridge_case) + "  Bullet " + or_none(r.bullet) + "  COAL " +
            number_or_none(r.overall_length) + "  CBTO " + number_or_none(r.base_to_ogive),
        "Rifle " + or_none(r.rifle) + flight_text(load.flight) + "  Notes " + or_none(notes),
    };
    for (int i = 0; i < 3; ++i) draw_text(console, recipe_row + i, left_margin, ink, fitted(recipe[i]));
    draw_rule(console, rule_row);
    const std::size_t strings = load.strings.size();
    draw_text(console, string_heading_row, left_margin, label, fitted(string_heading()));
    std::vector<std::string> lines;
    for (const BookString& string : load.strings) lines.push_back(string_line(string));
    if (lines.empty()) draw_text(console, page_string_row, left_margin, ink, "No strings: S adds one.");
    // When the choice is a group, no string is marked and the list shows its last lines, as
    // first_shown does with no choice.
    draw_rows(console, page_string_row, page_string_rows, lines,
              view.selected < strings ? std::optional(view.selected) : std::nullopt);
    draw_text(console, group_heading_row, left_margin, label,
              "     ID Date       Distance Shots  Size in     MOA     MIL");
    lines.clear();
    for (const BookGroup& group : load.groups) {
        char text[96];
        // The widths follow the heading above, 7 for the id, 10 for the date and so on, so a
        // change to one needs the other. The cast suits %lld on platforms where int64_t is a long.
        std::snprintf(text, sizeof text, "%7lld %-10s %8s %5d %8.3f %7.2f %7.2f", static_cast<long long>(group.id),
                      group.date.c_str(), (bench_number_text(group.distance) + " yd").c_str(), group.shots, group.size,
                      group_moa(group), group_mil(group));
        lines.emplace_back(text);
    }
    if (lines.empty()) draw_text(console, page_group_row, left_margin, ink, "No groups: G adds one.");
    draw_rows(console, page_group_row, page_group_rows, lines,
              view.selected >= strings && entries(view) > 0 ? std::optional(view.selected - strings) : std::nullopt);
    draw_text(console, message_row, left_margin, ink, fitted(view.message));
    draw_text(console, keys_row, left_margin, ink, hint_line(key_hints(page_keys()), HintPlace::screen));
    console.set_colours(ink, paper);
    // Leaves the cursor after the message, where the answer to a question is typed; a long message
    // stops it at the last column.
    console.locate(message_row, std::min(left_margin + static_cast<int>(view.message.size()), last_column));
}

bool run_load_page(Console& console, LoadBook& book, std::int64_t id) {
    std::optional<BookLoad> load = book.load(id);
    if (!load) return false;
    LoadPageView view{std::move(*load), 0, {}};
    PageKeys context{console, book, view};
    const std::string status_keys = status_hints(key_hints(page_keys()));
    std::string status;  // why the book failed, shown on row 25 from then on
    for (;;) {
        draw_load_page(console, view);
        // take_fault gives a fault once, so its words are kept in status outside the loop and set
        // again at each turn. It also brings a warning from the opening that book.load may have
        // caused.
        if (std::optional<BookFault> fault = book.take_fault()) {
            status = book_fault_text(*fault, status_message_room(status_keys));
        }
        console.set_status(status);
        console.show_keys(status_keys);
        const Key key = console.wait_key();
        // Cleared after the key and before acting on it: a message stays up until the next key,
        // and that key's own message is not wiped.
        view.message.clear();
        switch (act_on_key(page_keys(), context, key)) {
        case KeyOutcome::closes:
            return true;
        case KeyOutcome::refused:
            console.bell();
            break;
        case KeyOutcome::done:
            break;
        }
    }
}

}  // namespace quorvan
