// Fuzzes the line editor with a stream of keys: each byte is a key with that
// character code, except 0, which takes the next byte as a scan code (a lone 0 at the
// end is the character 0). Feeding goes on after Enter and Ctrl+C.
//
// Checked after every key:
// - cursor <= line size <= 255, and the line holds printable characters only;
// - a refused key (bell) and Ctrl+C change nothing; Enter changes only the mode;
// - each editing key did what it is for: a typed character lands under the old
//   cursor, Home, End, the word moves, Tab, the deletes and the erases leave the line
//   and cursor where they must, and the keys that end insert mode end it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "fuzz_check.h"

namespace {

using quorvan::EditOutcome;
using quorvan::Key;
using quorvan::LineEditor;
using quorvan::max_line_length;
using quorvan::fuzz::require;
namespace scan = quorvan::scan;

// Codes 128 to 255 count as printable, while 127 does not, so an accepted 127 fails in the default
// case of check_char.
bool printable(unsigned char c) { return (c >= 32 && c <= 126) || c >= 128; }

// Only ASCII letters and digits make a word, so codes from 128 up separate words even though they
// are printable.
bool is_word_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool same(const LineEditor& a, const LineEditor& b) {
    return a.line == b.line && a.cursor == b.cursor && a.insert_mode == b.insert_mode;
}

// The bell branch returns early, so the switch below sees accepted keys only.
void check_scan(const LineEditor& before, const LineEditor& after, std::uint8_t code, EditOutcome outcome) {
    if (outcome == EditOutcome::bell) {
        const bool handled = code == scan::insert || code == scan::del || code == scan::left || code == scan::right ||
                             code == scan::home || code == scan::end || code == scan::ctrl_left ||
                             code == scan::ctrl_right || code == scan::ctrl_end;
        // The cursor can be 255 only at the end of a full line, where Right would have to add a
        // 256th character.
        require(!handled || (code == scan::right && before.cursor == max_line_length),
                "an editing key is refused only by Right at 255");
        return;
    }
    // Insert and Delete are left out because one toggles the mode and the other must keep it.
    const bool moves = code == scan::left || code == scan::right || code == scan::home || code == scan::end ||
                       code == scan::ctrl_left || code == scan::ctrl_right || code == scan::ctrl_end;
    if (moves) require(!after.insert_mode, "a cursor move or Ctrl+End ends insert mode");
    const bool line_kept = after.line == before.line;
    switch (code) {
    case scan::insert:
        require(line_kept && after.cursor == before.cursor && after.insert_mode != before.insert_mode,
                "Insert toggles the mode only");
        break;
    case scan::del:
        require(after.cursor == before.cursor && after.insert_mode == before.insert_mode, "Delete keeps cursor");
        // Delete at the end is accepted but takes nothing: "abc" keeps 3 characters with the
        // cursor at 3 and has 2 left with it at 1.
        require(after.line.size() == before.line.size() - (before.cursor < before.line.size() ? 1 : 0),
                "Delete takes the character under the cursor");
        break;
    case scan::left:
        // Left at 0 is accepted and stays there; the test also keeps the unsigned subtraction from
        // wrapping.
        require(line_kept && after.cursor == (before.cursor ? before.cursor - 1 : 0), "Left");
        break;
    case scan::right:
        require(after.cursor == before.cursor + 1, "Right");
        require(line_kept || (after.line == before.line + " " && before.cursor == before.line.size()),
                "Right at the end adds a space");
        break;
    case scan::home:
        require(line_kept && after.cursor == 0, "Home");
        break;
    case scan::end:
        require(line_kept && after.cursor == after.line.size(), "End");
        break;
    case scan::ctrl_left:
    case scan::ctrl_right: {
        require(line_kept, "word moves keep the line");
        // Equality passes, since a word move may have nowhere to go, as with Ctrl+Left at 0.
        require(code == scan::ctrl_left ? after.cursor <= before.cursor : after.cursor >= before.cursor,
                "word moves go their way");
        const std::size_t c = after.cursor;
        // The size test must come before the index, and c == 0 before c - 1. In "ab, cd" the word
        // starts are 0 and 4; the line's two ends are allowed separately below.
        const bool word_start =
            c < after.line.size() && is_word_char(after.line[c]) && (c == 0 || !is_word_char(after.line[c - 1]));
        require(word_start || c == 0 || c == after.line.size(), "a word move stops at a word's start");
        break;
    }
    case scan::ctrl_end:
        // The substr cannot throw, because the cursor was checked against the line size after the
        // previous key. At the end of the line it yields the whole line, so nothing may change.
        require(after.line == before.line.substr(0, before.cursor) && after.cursor == before.cursor,
                "Ctrl+End erases to the end");
        break;
    default:
        // A bell has already returned above, so reaching this line means an unlisted scan code was
        // accepted, and the check fails.
        require(outcome == EditOutcome::bell, "other scan codes ring the bell");
    }
}

void check_char(const LineEditor& before, const LineEditor& after, unsigned char code, EditOutcome outcome) {
    if (code == 13) {
        require(outcome == EditOutcome::done, "Enter ends the entry");
        return;
    }
    if (code == 3) {
        require(outcome == EditOutcome::break_program, "Ctrl+C breaks");
        return;
    }
    if (outcome == EditOutcome::bell) {
        if (code == 9) {
            // The stop lies strictly past the cursor: 5 gives 8, and 8 gives 16. Insert mode
            // pushes the rest of the line along, so a line of 252 with the cursor at 3 would grow
            // to 252 + 8 - 3 = 257 and is refused. In overwrite mode only the stop counts, so
            // refusal starts at cursor 248, whose stop is 256.
            const std::size_t stop = (before.cursor / 8 + 1) * 8;
            const std::size_t size = before.insert_mode ? before.line.size() + stop - before.cursor : stop;
            require(size > max_line_length, "a Tab is refused only when its stop lies past 255");
        }
        if (printable(code)) {
            // A full line still takes characters in overwrite mode while the cursor is before its
            // end, since the size stays 255.
            require(
                before.line.size() == max_line_length && (before.insert_mode || before.cursor == before.line.size()),
                "a character is refused only at 255");
        }
        return;
    }
    if (printable(code)) {
        // The cursor test comes first: with the caller's cursor <= size check, it proves that the
        // index lies inside the line.
        require(after.cursor == before.cursor + 1 && after.line[before.cursor] == static_cast<char>(code),
                "a typed character lands under the old cursor");
        require(after.line.compare(0, before.cursor, before.line, 0, before.cursor) == 0,
                "typing keeps what is left of the cursor");
        // At the end even overwrite mode grows the line: "abc" becomes 4 long with the cursor at 3
        // but stays 3 with it at 1.
        const std::size_t grown = before.insert_mode || before.cursor == before.line.size() ? 1 : 0;
        require(after.line.size() == before.line.size() + grown, "overwrite replaces, insert inserts");
        return;
    }
    switch (code) {
    case 8:
        // Backspace at cursor 0 must still shorten a line that is not empty: "abc" goes to 2
        // characters and the cursor stays at 0.
        require(after.line.size() == before.line.size() - (before.line.empty() ? 0 : 1) &&
                    after.cursor == (before.cursor ? before.cursor - 1 : 0),
                "Backspace deletes one character");
        break;
    case 9:
        require(after.cursor % 8 == 0 && after.cursor > before.cursor && after.cursor - before.cursor <= 8,
                "Tab stops at the next multiple of 8");
        // When only spaces follow, the search returns npos, the largest size, so the comparison
        // still holds.
        require(after.line.find_first_not_of(' ', before.cursor) >= after.cursor || !before.insert_mode,
                "Tab in insert mode inserts spaces");
        // The old line must survive as a prefix, so a Tab past its end may only append.
        require(before.insert_mode || after.line.compare(0, before.line.size(), before.line) == 0,
                "Tab in overwrite mode passes over the line");
        break;
    case 21:
    case 27:
        require(after.line.empty() && after.cursor == 0 && !after.insert_mode, "Escape and Ctrl+U erase");
        break;
    default:
        require(false, "other control characters ring the bell");
    }
}

}  // namespace

// One editor lives through the whole input, so later keys act on the line, cursor and mode that
// earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LineEditor editor;
    for (std::size_t i = 0; i < size; ++i) {
        Key key = quorvan::char_key(data[i]);
        // The scan code's byte is consumed here, so 0 0 is one key, scan code 0, and not two
        // characters.
        if (data[i] == 0 && i + 1 < size) key = quorvan::scan_key(data[++i]);

        // feed changes the editor in place, so the checks need this copy to compare with.
        const LineEditor before = editor;
        EditOutcome outcome = EditOutcome::editing;
        try {
            outcome = quorvan::feed(editor, key);
        } catch (...) {
            require(false, "feed throws");
        }

        // These bounds are checked before the checks by key, which index the line and subtract
        // from its size relying on them.
        require(editor.cursor <= editor.line.size(), "cursor <= line size");
        require(editor.line.size() <= max_line_length, "line size <= 255");
        for (char c : editor.line) require(printable(static_cast<unsigned char>(c)), "the line is printable");
        require(outcome == EditOutcome::editing || outcome == EditOutcome::bell || outcome == EditOutcome::done ||
                    outcome == EditOutcome::break_program,
                "the outcome is one of the four");
        // Enter is not in this test because it must end insert mode, which same() would report as
        // a change.
        if (outcome == EditOutcome::bell || outcome == EditOutcome::break_program) {
            require(same(before, editor), "a refused key and Ctrl+C change nothing");
        }
        if (outcome == EditOutcome::done) {
            require(editor.line == before.line && editor.cursor == before.cursor && !editor.insert_mode,
                    "Enter changes only the mode");
        }

        if (key.kind() == Key::Kind::scan)
            check_scan(before, editor, key.code(), outcome);
        else
            check_char(before, editor, key.code(), outcome);
    }
    return 0;
}
