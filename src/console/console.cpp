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

std::string Console::input_text(std::string_view prompt, bool question_mark) {
    for (;;) {
        write_prompt(prompt, question_mark);
        const std::string line = read_line(prompt);
        if (auto text = parse_text_field(line)) {
            accept_line(prompt, line);
            return *text;
        }
        refuse_entry(FieldRefusal::redo);
    }
}

float Console::input_number(std::string_view prompt, bool question_mark) {
    for (;;) {
        write_prompt(prompt, question_mark);
        const std::string line = read_line(prompt);
        const NumberField field = parse_number_field(line);
        if (field.refusal == FieldRefusal::none) {
            accept_line(prompt, line);
            return field.value;
        }
        refuse_entry(field.refusal);
    }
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
std::string Console::read_line(std::string_view prompt) {
    if (entry_keys_ != nullptr) entry_keys_->begin_entry(*this, prompt);
    LineEditor editor;
    EntryEcho echo{position_of(screen_), screen_.wrap_pending, 0};
    for (;;) {
        terminal_.present(screen_);
        const Key key = terminal_.read_key(true);
        if (entry_keys_ != nullptr && entry_keys_->take(*this, key, editor)) {
            show_line(echo, editor);
            continue;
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

void Console::accept_line(std::string_view prompt, const std::string& line) {
    if (entry_keys_ != nullptr) entry_keys_->accepted(*this, prompt, line);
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

void Console::set_status_keys(std::string_view keys) {
    status_line_.set_keys(keys);
    draw_status_line();
}

void Console::show_fault(std::string_view reason, std::string_view way_out) {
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
