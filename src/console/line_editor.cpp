// The line editor: one key in, the new line, cursor and mode out.
// How the editor treats keys at the edges of the line:
// - A refused key (bell) leaves line, cursor and mode exactly as they were.
// - Left at the start of the line and Delete at its end do nothing and ring no bell;
//   Left still ends insert mode, as every cursor move does. Backspace on an empty
//   line does nothing either.
// - Tab moves the cursor to the next multiple of 8 characters from the start of the
//   line. In insert mode it inserts the spaces; in overwrite mode it passes over the
//   characters already there, unchanged, and adds spaces only past the end of the
//   line. A Tab whose stop lies beyond 255 characters is refused as a whole.
// - Backspace, Delete and Tab keep the mode; cursor moves, Home, End, Ctrl+End,
//   Escape, Ctrl+U and Enter return to overwrite mode.
// - Words for Ctrl+Left and Ctrl+Right are runs of the letters A to Z, a to z and the
//   digits 0 to 9. Ctrl+Left goes to the start of the word before the cursor (or the
//   start of the line), Ctrl+Right to the start of the next word (or the end).
#include "console/line_editor.h"

#include <algorithm>
#include <cstdint>

namespace quorvan {

namespace {

bool is_word_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool is_printable(std::uint8_t code) { return (code >= 32 && code <= 126) || code >= 128; }

// A character typed at the cursor, in the editor's mode.
EditOutcome type_char(LineEditor& editor, char c) {
    if (!editor.insert_mode && editor.cursor < editor.line.size()) {
        editor.line[editor.cursor++] = c;
        return EditOutcome::editing;
    }
    if (editor.line.size() >= max_line_length) return EditOutcome::bell;
    editor.line.insert(editor.cursor++, 1, c);
    return EditOutcome::editing;
}

// Tab: up to the next multiple of 8 characters, all or nothing.
EditOutcome tab(LineEditor& editor) {
    const std::size_t stop = (editor.cursor / 8 + 1) * 8;
    const std::size_t added = stop - editor.cursor;
    std::size_t new_size = editor.line.size() + added;
    if (!editor.insert_mode) new_size = std::max(editor.line.size(), stop);
    if (new_size > max_line_length) return EditOutcome::bell;
    if (editor.insert_mode) {
        editor.line.insert(editor.cursor, added, ' ');
    } else if (editor.line.size() < stop) {
        editor.line.resize(stop, ' ');
    }
    editor.cursor = stop;
    return EditOutcome::editing;
}

std::size_t previous_word(const std::string& line, std::size_t i) {
    while (i > 0 && !is_word_char(line[i - 1])) --i;
    while (i > 0 && is_word_char(line[i - 1])) --i;
    return i;
}

std::size_t next_word(const std::string& line, std::size_t i) {
    while (i < line.size() && is_word_char(line[i])) ++i;
    while (i < line.size() && !is_word_char(line[i])) ++i;
    return i;
}

// ---------------------------------------------------------------------------------
// Keys with a character code
// ---------------------------------------------------------------------------------

EditOutcome feed_char(LineEditor& editor, std::uint8_t code) {
    switch (code) {
    case key_code::enter:
        editor.insert_mode = false;
        return EditOutcome::done;
    case key_code::ctrl_c:
        return EditOutcome::break_program;
    case key_code::backspace:
        if (editor.cursor > 0) {
            editor.line.erase(--editor.cursor, 1);
        } else if (!editor.line.empty()) {
            editor.line.erase(0, 1);
        }
        return EditOutcome::editing;
    case key_code::tab:
        return tab(editor);
    case key_code::escape:
    case key_code::ctrl_u:
        editor.line.clear();
        editor.cursor = 0;
        editor.insert_mode = false;
        return EditOutcome::editing;
    default:
        if (is_printable(code)) return type_char(editor, static_cast<char>(code));
        return EditOutcome::bell;
    }
}

// ---------------------------------------------------------------------------------
// Keys without one: 0 and a scan code
// ---------------------------------------------------------------------------------

EditOutcome feed_scan(LineEditor& editor, std::uint8_t code) {
    std::string& line = editor.line;
    switch (code) {
    case scan::insert:
        editor.insert_mode = !editor.insert_mode;
        return EditOutcome::editing;
    case scan::del:
        if (editor.cursor < line.size()) line.erase(editor.cursor, 1);
        return EditOutcome::editing;
    case scan::left:
        if (editor.cursor > 0) --editor.cursor;
        break;
    case scan::right:
        if (editor.cursor == line.size()) {
            if (line.size() >= max_line_length) return EditOutcome::bell;
            line += ' ';
        }
        ++editor.cursor;
        break;
    case scan::home:
        editor.cursor = 0;
        break;
    case scan::end:
        editor.cursor = line.size();
        break;
    case scan::ctrl_left:
        editor.cursor = previous_word(line, editor.cursor);
        break;
    case scan::ctrl_right:
        editor.cursor = next_word(line, editor.cursor);
        break;
    case scan::ctrl_end:
        line.erase(editor.cursor);
        break;
    default:
        return EditOutcome::bell;
    }
    editor.insert_mode = false;
    return EditOutcome::editing;
}

}  // namespace

EditOutcome feed(LineEditor& editor, Key key) {
    if (editor.cursor > editor.line.size()) editor.cursor = editor.line.size();
    switch (key.kind()) {
    case Key::Kind::none:
        return EditOutcome::editing;  // no key waiting
    case Key::Kind::character:
        return feed_char(editor, key.code());
    case Key::Kind::scan:
        return feed_scan(editor, key.code());
    case Key::Kind::no_code:
        break;
    }
    return EditOutcome::bell;  // a key the PC has no code for
}

}  // namespace quorvan
