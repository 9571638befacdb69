// The console's operations: placing, colouring, printing, line entry and key reads.
#include "console/console.h"

#include <algorithm>

#include "console/fields.h"
#include "console/line_editor.h"

namespace quorvan {

namespace {

constexpr int window_cells = window_rows * screen_cols;

// The cell the next glyph goes to, counted from row 1 column 1: with a wrap pending,
// the first cell of the next row.
int position_of(const Screen& screen) {
    return (screen.row - 1) * screen_cols + (screen.col - 1) + (screen.wrap_pending ? 1 : 0);
}

const char* refusal_message(FieldRefusal refusal) {
    switch (refusal) {
    case FieldRefusal::overflow:
        return "Overflow";
    case FieldRefusal::type_mismatch:
        return "Type mismatch";
    default:
        return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------- screen set-up

void Console::set_screen_width(int /*columns*/) {
    // The screen is 80 columns wide and stays so: nothing to change.
}

void Console::select_text_mode() {
    // The colour text mode of 80 by 25 cells is the only mode there is.
}

void Console::clear_screen() {
    clear_window(screen_);
    status_line_.clear(Cell{' ', screen_.fg, screen_.bg});
}

void Console::locate(int row, int column) {
    screen_.row = std::clamp(row, 1, window_rows);
    screen_.col = std::clamp(column, 1, screen_cols);
    screen_.wrap_pending = false;
}

void Console::set_colours(Colour foreground, Colour background) {
    screen_.fg = foreground;
    screen_.bg = background_of(background);
}

// ---------------------------------------------------------------- printing

void Console::print_item(const PrintItem& item) {
    const std::string text = item_text(item);
    const int used = screen_cols - columns_left(screen_);
    if (obeys_fit_rule(item) && needs_line_end_first(text.size(), used, screen_cols)) write_line_end(screen_);
    for (char c : text) {
        if (write_code(screen_, static_cast<std::uint8_t>(c))) terminal_.bell();
    }
}

void Console::print_line_end() { write_line_end(screen_); }

void Console::print_text(std::string_view text, bool line_end) {
    print_item(text_item(std::string(text)));
    if (line_end) print_line_end();
}

void Console::print_number(float value, bool line_end) {
    print_item(number_item(value));
    if (line_end) print_line_end();
}

void Console::print_using(std::string_view picture, float value, bool line_end) {
    print_item(picture_item(picture, value));
    if (line_end) print_line_end();
}

void Console::print_spaces(int count) {
    const int n = ((count % screen_cols) + screen_cols) % screen_cols;
    for (int i = 0; i < n; ++i) write_glyph(screen_, ' ');
}

// ---------------------------------------------------------------- line entry

template <class Answer, class Parse>
Entered<Answer> Console::enter(const EntryId& entry, std::string_view prompt, bool question_mark, bool takes_requests,
                               Parse parse) {
    for (;;) {
        std::optional<Suspended> resumed;
        // An entry suspended for a screen waits for that entry: the screen's own entries
        // leave it be.
        if (suspended_ && suspended_->entry == entry) {
            resumed = std::move(suspended_);
            suspended_.reset();
            restore(resumed->console);
        } else {
            write_prompt(prompt, question_mark);
        }
        Entered<std::string> line = read_line(entry, takes_requests, std::move(resumed));
        if (const auto* request = std::get_if<ScreenRequest>(&line)) return *request;
        const std::string& typed = std::get<std::string>(line);
        FieldRefusal refusal = FieldRefusal::redo;
        if (std::optional<Answer> answer = parse(typed, refusal)) {
            keep_line(accepted_, entry, typed);
            return *answer;
        }
        refuse_entry(refusal);
    }
}

namespace {

std::optional<std::string> text_answer(const std::string& line, FieldRefusal& refusal) {
    refusal = FieldRefusal::redo;
    return parse_text_field(line);
}

std::optional<float> number_answer(const std::string& line, FieldRefusal& refusal) {
    const NumberField field = parse_number_field(line);
    refusal = field.refusal;
    if (field.refusal != FieldRefusal::none) return std::nullopt;
    return field.value;
}

}  // namespace

std::optional<std::string> Console::input_line(const EntryId& entry, std::string_view prompt) {
    write_prompt(prompt, false);
    bool left = false;
    std::string typed = std::get<std::string>(read_line(entry, false, std::nullopt, &left));
    if (left) return std::nullopt;
    keep_line(accepted_, entry, typed);
    return typed;
}

std::string Console::input_text(const EntryId& entry, std::string_view prompt, bool question_mark) {
    return std::get<std::string>(enter<std::string>(entry, prompt, question_mark, false, text_answer));
}

float Console::input_number(const EntryId& entry, std::string_view prompt, bool question_mark) {
    return std::get<float>(enter<float>(entry, prompt, question_mark, false, number_answer));
}

Entered<std::string> Console::ask_text(const EntryId& entry, std::string_view prompt, bool question_mark) {
    return enter<std::string>(entry, prompt, question_mark, true, text_answer);
}

Entered<float> Console::ask_number(const EntryId& entry, std::string_view prompt, bool question_mark) {
    return enter<float>(entry, prompt, question_mark, true, number_answer);
}

// The prompt goes out as it stands, with no fit rule; "? " after it when asked for.
void Console::write_prompt(std::string_view prompt, bool question_mark) {
    for (char c : prompt) write_glyph(screen_, static_cast<std::uint8_t>(c));
    if (question_mark) {
        write_glyph(screen_, '?');
        write_glyph(screen_, ' ');
    }
}

// A refused entry: an empty row, the message if there is one, "Redo from start",
// and the prompt again at column 1 of the row below.
void Console::refuse_entry(FieldRefusal refusal) {
    write_line_end(screen_);
    if (const char* message = refusal_message(refusal)) print_text(message, true);
    print_text("Redo from start", true);
}

// The line editor on the screen. The line is echoed from where the cursor stood when
// the entry began and runs on across rows; the window scrolls when it runs past row 24.
Entered<std::string> Console::read_line(const EntryId& entry, bool takes_requests, std::optional<Suspended> resumed,
                                        bool* left) {
    LineEditor editor = resumed ? resumed->editor : LineEditor{};
    EntryEcho echo = resumed ? resumed->echo : EntryEcho{position_of(screen_), screen_.wrap_pending, 0};
    show_keys(entry_hints(entry, takes_requests));
    std::optional<std::string> ahead = take_ahead(entry);
    if (ahead) {
        editor = LineEditor{};
        type_text(editor, *ahead);
    }
    for (;;) {
        const Key key = ahead ? keys::enter : (terminal_.present(screen_), terminal_.read_key(true));
        if (const std::optional<KeyEffect> effect = key_effect(entry, key, takes_requests)) {
            if (effect->request) {
                suspended_ = Suspended{entry, editor, echo, snapshot()};
                return *effect->request;
            }
            type_text(editor, effect->typed);
            show_line(echo, editor);
            continue;
        }
        if (left != nullptr && key == keys::escape) {
            show_keys("");
            *left = true;
            return std::string();
        }
        switch (feed(editor, key)) {
        case EditOutcome::editing:
            break;
        case EditOutcome::bell:
            terminal_.bell();
            break;
        case EditOutcome::done:
            editor.cursor = editor.line.size();
            show_line(echo, editor);
            write_line_end(screen_);
            show_keys("");
            return editor.line;
        case EditOutcome::break_program:
            editor.cursor = editor.line.size();
            show_line(echo, editor);
            print_text("*Break*", true);
            terminal_.present(screen_);
            throw ProgramEnd{0, "", true};
        }
        show_line(echo, editor);
    }
}

std::optional<KeyEffect> Console::key_effect(const EntryId& entry, const Key& key, bool takes_requests) const {
    for (const EntryKey& offered : keys_) {
        if (offered.key != key) continue;
        std::optional<KeyEffect> effect = offered.effect(entry);
        if (effect && (takes_requests || !effect->request)) return effect;
    }
    return std::nullopt;
}

// The hints of the keys that apply at the entry, in the order offered.
std::string Console::entry_hints(const EntryId& entry, bool takes_requests) const {
    std::string hints;
    for (const EntryKey& offered : keys_) {
        const std::optional<KeyEffect> effect = offered.effect(entry);
        if (!effect || (effect->request && !takes_requests)) continue;
        if (!hints.empty()) hints += std::string(status_gap, ' ');
        hints += offered.hint;
    }
    return hints;
}

std::optional<std::string> Console::take_ahead(const EntryId& entry) {
    auto& lines = ahead_.lines;
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& line) { return line.first == entry; });
    if (at == lines.end()) return std::nullopt;
    std::string line = std::move(at->second);
    lines.erase(at);
    return line;
}

// As if typed: once a character is refused (the line is full), so is every one after it.
void Console::type_text(LineEditor& editor, std::string_view text) {
    for (char c : text) {
        if (feed(editor, char_key(static_cast<std::uint8_t>(c))) == EditOutcome::bell) {
            terminal_.bell();
            return;
        }
    }
}

void Console::offer_key(EntryKey key) {
    for (EntryKey& offered : keys_) {
        if (offered.key == key.key) {
            offered = std::move(key);
            return;
        }
    }
    keys_.push_back(std::move(key));
}

void Console::withdraw_key(const Key& key) {
    std::erase_if(keys_, [&](const EntryKey& offered) { return offered.key == key; });
}

void Console::show_line(EntryEcho& echo, const LineEditor& editor) {
    const int length = static_cast<int>(editor.line.size());
    const int extent = std::max(length, echo.shown);
    // Make room: the whole line must lie within the window.
    while (echo.start + extent > window_cells && echo.start >= screen_cols) {
        scroll_window(screen_);
        echo.start -= screen_cols;
    }
    for (int i = 0; i < extent; ++i) {
        const int pos = echo.start + i;
        if (pos >= window_cells) break;
        const std::uint8_t code =
            i < length ? static_cast<std::uint8_t>(editor.line[static_cast<std::size_t>(i)]) : ' ';
        screen_.cells[static_cast<std::size_t>(pos)] = Cell{code, screen_.fg, screen_.bg};
    }
    echo.shown = length;

    // The cursor; after a last character in column 80 (or an empty entry that began
    // with a wrap pending) it stands in column 80 of that row with a wrap pending, as
    // printing leaves it.
    const int pos = echo.start + static_cast<int>(editor.cursor);
    const bool at_end = editor.cursor == editor.line.size();
    const bool pending = at_end && pos % screen_cols == 0 && pos > 0 && (length > 0 || echo.began_pending);
    if (pending) {
        screen_.row = pos / screen_cols;
        screen_.col = screen_cols;
    } else {
        screen_.row = std::min(pos / screen_cols + 1, window_rows);
        screen_.col = pos % screen_cols + 1;
    }
    screen_.wrap_pending = pending;
}

// ---------------------------------------------------------------- the status line

void Console::set_status(std::string_view message) {
    status_line_.set_message(message);
    draw_status_line();
}

void Console::show_keys(std::string_view keys) {
    status_line_.set_keys(keys);
    draw_status_line();
}

void Console::set_status(std::string_view lead, const StatusNote& note) {
    status_line_.set_message(lead, note);
    draw_status_line();
}

void Console::show_fault(const StatusNote& reason, std::string_view way_out) {
    status_line_.show_fault(reason, way_out);
    draw_status_line();
}

void Console::end_fault() {
    status_line_.end_fault();
    draw_status_line();
}

void Console::draw_status_line() { status_line_.draw(screen_); }

void Console::restore(const Snapshot& snapshot) {
    screen_ = snapshot.screen;
    status_line_ = snapshot.status;
}

// ---------------------------------------------------------------- keys

Key Console::poll_key() {
    terminal_.present(screen_);
    return terminal_.read_key(false);
}

Key Console::wait_key() {
    terminal_.present(screen_);
    return terminal_.read_key(true);
}

void Console::wait_any_key() { wait_key(); }

// ---------------------------------------------------------------- texts

std::string repeat_char(int count, std::uint8_t code) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char>(code));
}

std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace quorvan
