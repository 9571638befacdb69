// The operations every screen of the program uses: place, colour, print, read.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/fields.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/print_item.h"
#include "console/screen.h"
#include "console/status_line.h"
#include "console/terminal.h"

namespace quorvan {

class Console;

// Keys that an entry offers to the screen asking for it before its line editor sees
// them (F2 opens the range card, F3 types the last load's answer). `take` returns true
// when it used the key; the entry then goes on with the line `editor` holds, on the
// screen as the console holds it.
// The entries themselves are told of too: each time the line editor starts on an entry
// (again after "Redo from start"), and the line an entry accepted, exactly as typed,
// before its field was taken out of it. A refused line is not told of.
class EntryKeys {
public:
    virtual ~EntryKeys() = default;
    virtual bool take(Console& console, const Key& key, LineEditor& editor) = 0;
    virtual void begin_entry(Console& /*console*/, std::string_view /*prompt*/) {}
    virtual void accepted(Console& /*console*/, std::string_view /*prompt*/, const std::string& /*line*/) {}
};

class Console {
public:
    explicit Console(Terminal& terminal) : terminal_(terminal) {}

    // Width 80 and the colour text mode are the only ones there are: both keep the screen.
    void set_screen_width(int columns);
    void select_text_mode();
    void clear_screen();               // all 25 rows in the current colours, no status; cursor to 1, 1
    void locate(int row, int column);  // rows 1 to 24, columns 1 to 80
    void set_colours(Colour foreground, Colour background);  // a light background shows dark

    void print_text(std::string_view text, bool line_end);
    void print_number(float value, bool line_end);  // free format
    void print_using(std::string_view picture, float value, bool line_end);
    void print_item(const PrintItem& item);  // one item, fit rule where it applies
    void print_line_end();
    void print_spaces(int count);  // count mod 80 spaces, no fit rule

    // Line entry: the prompt, the line editor, the field, and "Redo from start" until
    // an entry is accepted. Ctrl+C writes "*Break*" and throws ProgramEnd.
    std::string input_text(std::string_view prompt, bool question_mark);
    float input_number(std::string_view prompt, bool question_mark);

    Key poll_key();       // a waiting key, or the empty key at once
    Key wait_key();       // the next key, waiting for it without using the CPU
    void wait_any_key();  // waits for any key and discards it

    // Shows the screen as it stands without reading a key, for a pause that must show
    // what it is pausing on.
    void present() { terminal_.present(screen_); }
    // Lets `time` pass without reading keys; a signal that comes meanwhile is acted on.
    void pause(std::chrono::microseconds time) { terminal_.pause(time); }

    const Screen& screen() const { return screen_; }

    // The status line of row 25, beside the screens of rows 1 to 24: printing and
    // scrolling never touch it; clearing the screen blanks it. An empty message and no
    // keys leave row 25 blank, in the colours the last cleared screen gave it.
    void set_status(std::string_view message);
    void set_status_keys(std::string_view keys);
    // A printer fault's reason and way out, over the message and keys until it ends.
    void show_fault(std::string_view reason, std::string_view way_out);
    void end_fault();
    const StatusLine& status_line() const { return status_line_; }

    // The keys offered to the caller during entries, until set back to none (nullptr).
    void set_entry_keys(EntryKeys* keys) { entry_keys_ = keys; }
    EntryKeys* entry_keys() const { return entry_keys_; }

    // The whole console as it stands, to be given back cell for cell after a screen
    // of its own (the range card).
    struct Snapshot {
        Screen screen;      // the 25 rows, cursor and colours
        StatusLine status;  // what row 25 holds
    };
    Snapshot snapshot() const { return {screen_, status_line_}; }
    void restore(const Snapshot& snapshot);

    // Sounds the bell, for the keys an entry offers its caller.
    void bell() { terminal_.bell(); }

private:
    // Where an entry is echoed: its first cell, counted from row 1 column 1.
    struct EntryEcho {
        int start;           // cell of the line's first character (80 * (row - 1) + column - 1)
        bool began_pending;  // the entry began with a wrap pending (prompt ended in column 80)
        int shown;           // characters of the line now on the screen
    };

    void write_prompt(std::string_view prompt, bool question_mark);
    void refuse_entry(FieldRefusal refusal);
    std::string read_line(std::string_view prompt);  // the line editor on the screen, up to Enter
    void accept_line(std::string_view prompt, const std::string& line);
    void show_line(EntryEcho& echo, const LineEditor& editor);
    void draw_status_line();

    Terminal& terminal_;
    Screen screen_;
    StatusLine status_line_;           // what row 25 holds
    EntryKeys* entry_keys_ = nullptr;  // offered the keys of an entry first, or none
};

// Offers `keys` to the entries of its lifetime, then puts back what was offered before.
class ScopedEntryKeys {
public:
    ScopedEntryKeys(Console& console, EntryKeys& keys) : console_(console), previous_(console.entry_keys()) {
        console_.set_entry_keys(&keys);
    }
    ~ScopedEntryKeys() { console_.set_entry_keys(previous_); }
    ScopedEntryKeys(const ScopedEntryKeys&) = delete;
    ScopedEntryKeys& operator=(const ScopedEntryKeys&) = delete;

private:
    Console& console_;
    EntryKeys* previous_;
};

// A text of `count` copies of `code`.
std::string repeat_char(int count, std::uint8_t code);

// A copy with a to z turned into A to Z.
std::string upper_case(std::string_view text);

}  // namespace quorvan
