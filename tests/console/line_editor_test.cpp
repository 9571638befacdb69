// The line editor: a script of keys in, the line, cursor, mode and outcomes out.
#include "console/line_editor.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvan {
namespace {

// A script is typed text with {name} for the keys without a printing character.
std::vector<Key> parse_script(const std::string& script) {
    // Static, so the table is built once and shared by every script.
    static const std::map<std::string, Key> named = {
        {"enter", keys::enter},
        {"esc", keys::escape},
        {"bs", keys::backspace},
        {"tab", keys::tab},
        {"^c", keys::ctrl_c},
        {"^u", keys::ctrl_u},
        {"home", keys::home},
        {"end", keys::end},
        {"left", keys::left},
        {"right", keys::right},
        {"up", keys::up},
        {"down", keys::down},
        {"ins", keys::insert},
        {"del", keys::del},
        {"^left", keys::ctrl_left},
        {"^right", keys::ctrl_right},
        {"^end", keys::ctrl_end},
        {"f1", keys::f1},
        {"pgup", scan_key(scan::page_up)},
        {"^home", scan_key(scan::ctrl_home)},
        {"^a", char_key(1)},
        {"del127", char_key(127)},
        {"nul", char_key(0)},
        {"lf", char_key(10)},
        {"nocode", keys::no_code},
        {"none", Key()},
    };
    std::vector<Key> keys;
    for (std::size_t i = 0; i < script.size(); ++i) {
        // A brace always opens a key name, so a script cannot type a literal one.
        if (script[i] == '{') {
            const std::size_t close = script.find('}', i);
            // at() throws on a name missing from the table, so a misspelt key fails the test
            // instead of being dropped.
            keys.push_back(named.at(script.substr(i + 1, close - i - 1)));
            // Leaves i on the closing brace; the loop's increment then steps past it.
            i = close;
        } else {
            // Plain char may be signed; the cast keeps bytes such as \xe9 in the range 128 to 255.
            keys.push_back(char_key(static_cast<std::uint8_t>(script[i])));
        }
    }
    return keys;
}

// One letter per key: . taken, b bell, D done, X break.
std::string run(LineEditor& editor, const std::string& script) {
    // The editor is the caller's and keeps its state between calls, so a second run goes on where
    // the first stopped. Keys after a D or X would still be fed, since the loop does not stop at
    // an outcome.
    std::string outcomes;
    for (const Key& key : parse_script(script)) {
        switch (feed(editor, key)) {
        case EditOutcome::editing:
            outcomes += '.';
            break;
        case EditOutcome::bell:
            outcomes += 'b';
            break;
        case EditOutcome::done:
            outcomes += 'D';
            break;
        case EditOutcome::break_program:
            outcomes += 'X';
            break;
        }
    }
    return outcomes;
}

struct EditCase {
    std::string script;    // the keys
    std::string line;      // the line afterwards
    std::size_t cursor;    // the cursor afterwards
    bool insert_mode;      // the mode afterwards
    const char* outcomes;  // one letter per key
};

// The editor is taken by value, so each row starts from its own copy: empty by default, or the
// prepared one the caller passes.
void check(const EditCase& c, LineEditor editor = {}) {
    SCOPED_TRACE("script " + c.script);
    EXPECT_EQ(run(editor, c.script), c.outcomes);
    EXPECT_EQ(editor.line, c.line);
    EXPECT_EQ(editor.cursor, c.cursor);
    EXPECT_EQ(editor.insert_mode, c.insert_mode);
}

// Overwrite is the starting mode and Insert toggles it, so two presses cancel out. Bytes from 128
// up are typed like any other character.
TEST(LineEditor, TypesOverwritesAndInserts) {
    const EditCase cases[] = {
        {"abc", "abc", 3, false, "..."},
        {"abc{home}X", "Xbc", 1, false, "....."},
        {"abc{home}{ins}XY", "XYabc", 2, true, "......."},
        {"{ins}{ins}ab{home}Z", "Zb", 1, false, "......"},
        {"\x80\xe9\xff ~", "\x80\xe9\xff ~", 5, false, "....."},
        {"ab{enter}", "ab", 2, false, "..D"},
    };
    for (const EditCase& c : cases) check(c);
}

// Typing X last shows the mode: it replaces a character in overwrite mode and would push it along
// in insert mode. In abc{home}{ins}{right}X the b is replaced, giving aXc. Cursor moves, Escape,
// Ctrl-U, Ctrl-End and Enter all end insert mode, even when the cursor has nowhere to go.
TEST(LineEditor, MovesAndErasesReturnToOverwrite) {
    const EditCase cases[] = {
        {"abc{ins}{left}X", "abX", 3, false, "......"},
        {"abc{home}{ins}{right}X", "aXc", 2, false, "......."},
        {"abc{ins}{home}X", "Xbc", 1, false, "......"},
        {"abc{home}{ins}{end}X", "abcX", 4, false, "......."},
        {"ab cd{home}{ins}{^right}X", "ab Xd", 4, false, "........."},
        {"ab cd{ins}{^left}X", "ab Xd", 4, false, "........"},
        {"abcd{home}{right}{ins}{^end}X", "aX", 2, false, "........."},
        {"ab{ins}{esc}X", "X", 1, false, "....."},
        {"ab{ins}{^u}X", "X", 1, false, "....."},
        {"ab{ins}{enter}", "ab", 2, false, "...D"},
        {"{home}{ins}{left}", "", 0, false, "..."},  // Left at the start still ends insert
    };
    for (const EditCase& c : cases) check(c);
}

// Unlike the cursor keys, Backspace and Delete leave insert mode on. In abcd{left}{ins}{bs}X the
// cursor is at 3, Backspace removes c and leaves it at 2, and X goes in before d: abXd, cursor 3.
// With nothing to delete, both are still taken without a bell.
TEST(LineEditor, DeletesWithBackspaceAndDelete) {
    const EditCase cases[] = {
        {"abc{bs}", "ab", 2, false, "...."},
        {"abc{left}{bs}", "ac", 1, false, "....."},
        {"abc{home}{bs}", "bc", 0, false, "....."},  // at the start: the character under the cursor
        {"{bs}", "", 0, false, "."},
        {"abcd{left}{ins}{bs}X", "abXd", 3, true, "........"},  // Backspace keeps insert mode
        {"abc{home}{del}", "bc", 0, false, "....."},
        {"abc{left}{ins}{del}X", "abX", 3, true, "......."},
        {"abc{del}", "abc", 3, false, "...."},  // at the end: nothing, no bell
        {"abc{esc}", "", 0, false, "...."},
        {"abc{^u}", "", 0, false, "...."},
        {"abcdef{home}{right}{right}{^end}", "ab", 2, false, ".........."},
        {"abc{^end}", "abc", 3, false, "...."},
    };
    for (const EditCase& c : cases) check(c);
}

// Ctrl-Left goes to the start of the word, or of the previous one if already there; Ctrl-Right
// goes to the next word's start, or to the end of the line if there is none. Blanks and
// punctuation both separate words: from the end of a.b, Ctrl-Left stops at 2, then at 0.
TEST(LineEditor, MovesByCharacterAndByWord) {
    const EditCase cases[] = {
        {"{left}", "", 0, false, "."},
        {"ab{home}{left}", "ab", 0, false, "...."},
        {"abc{home}{right}", "abc", 1, false, "....."},
        {"ab{right}{right}", "ab  ", 4, false, "...."},  // Right at the end adds a space
        {"abc{home}{end}", "abc", 3, false, "....."},
        {"one two  three{^left}", "one two  three", 9, false, "..............."},
        {"one two  three{^left}{^left}", "one two  three", 4, false, "................"},
        {"one two{^left}{^left}{^left}", "one two", 0, false, ".........."},
        {"one, two{home}{^right}", "one, two", 5, false, ".........."},
        {"one, two{home}{^right}{^right}", "one, two", 8, false, "..........."},
        {"  ab{home}{^right}", "  ab", 2, false, "......"},
        {"a.b{^left}", "a.b", 2, false, "...."},
        {"a.b{^left}{^left}", "a.b", 0, false, "....."},
        {"..{^left}", "..", 0, false, "..."},
    };
    for (const EditCase& c : cases) check(c);
}

// The stop is always past the cursor, so a Tab at 8 goes to 16. In insert mode it puts in just the
// blanks needed to reach the stop: at 2, six of them. Tab does not end insert mode.
TEST(LineEditor, TabGoesToTheNextMultipleOfEight) {
    const EditCase cases[] = {
        {"{tab}", "        ", 8, false, "."},
        {"abc{tab}", "abc     ", 8, false, "...."},
        {"abcdefgh{tab}", "abcdefgh        ", 16, false, "........."},
        // Overwrite mode passes over what is there and pads only past the end.
        {"abcdefghij{home}{right}{tab}", "abcdefghij", 8, false, "............."},
        {"abcde{home}{right}{right}{right}{tab}", "abcde   ", 8, false, ".........."},
        {"abcdefghij{home}{ins}{tab}", "        abcdefghij", 8, true, "............."},
        {"abcdefghij{home}{right}{right}{ins}{tab}", "ab      cdefghij", 8, true, "..............."},
    };
    for (const EditCase& c : cases) check(c);
}

// An empty Key is not a refusal: it counts as taken and rings no bell. Ctrl-C reports the break
// but leaves the line and cursor as they were.
TEST(LineEditor, RefusesOtherKeysWithTheBell) {
    const EditCase cases[] = {
        {"ab{up}{down}{pgup}{^home}{f1}", "ab", 2, false, "..bbbbb"},
        {"ab{^a}{del127}{nul}{lf}{nocode}", "ab", 2, false, "..bbbbb"},
        {"ab{ins}{up}X", "abX", 3, true, "...b."},  // a refused key changes nothing
        {"ab{none}", "ab", 2, false, "..."},        // no key waiting
        {"ab{^c}", "ab", 2, false, "..X"},
    };
    for (const EditCase& c : cases) check(c);
}

// ---------------------------------------------------------------------------------
// The 255-character line
// ---------------------------------------------------------------------------------

LineEditor editor_with(std::size_t length, std::size_t cursor, bool insert_mode = false) {
    // Sets the state directly, so a row can start with the cursor and mode it needs without keys
    // that would change them.
    LineEditor editor;
    editor.line = std::string(length, 'a');
    editor.cursor = cursor;
    editor.insert_mode = insert_mode;
    return editor;
}

TEST(LineEditor, TakesNoCharacterBeyond255) {
    LineEditor typed;
    const std::string line255(255, 'x');
    EXPECT_EQ(run(typed, line255), std::string(255, '.'));
    // Runs on the same editor, already holding 255 characters.
    EXPECT_EQ(run(typed, "y"), "b");  // the 256th character
    EXPECT_EQ(typed.line, line255);
    EXPECT_EQ(typed.cursor, 255u);

    // On a full line only keys that would lengthen it are refused. Right at the end would add a
    // space, so it rings; Tab in overwrite mode from the start only moves to 8, so it is taken.
    const std::string full(255, 'a');
    const EditCase cases[] = {
        {"{right}", full, 255, false, "b"},
        {"{home}Z", "Z" + full.substr(1), 1, false, ".."},  // overwriting still works
        {"{home}{ins}Z", full, 0, true, "..b"},
        {"{home}{tab}", full, 8, false, ".."},
        {"{home}{ins}{tab}", full, 0, true, "..b"},
    };
    for (const EditCase& c : cases) check(c, editor_with(255, 255));

    // A Tab whose stop lies past 255 is refused whole.
    check({"{tab}", std::string(250, 'a'), 250, false, "b"}, editor_with(250, 250));
    // A cursor already on a stop aims for the next one, 256, which is too far.
    check({"{tab}", std::string(248, 'a'), 248, false, "b"}, editor_with(248, 248));
    check({"{tab}", (std::string(240, 'a') + "        "), 248, false, "."}, editor_with(240, 240));
    // In insert mode the resulting length counts, not the stop: from 3 to 8 takes five blanks, and
    // 251 + 5 is 256, one too many.
    check({"{tab}", std::string(251, 'a'), 3, true, "b"}, editor_with(251, 3, true));
    // Here 250 + 5 is exactly 255, the longest line allowed.
    check({"{tab}", (std::string(3, 'a') + "     " + std::string(247, 'a')), 8, true, "."}, editor_with(250, 3, true));
}

}  // namespace
}  // namespace quorvan
