// The operations every screen of the program uses: place, colour, print, read.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/colour.h"
#include "console/entry.h"
#include "console/fields.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/print_item.h"
#include "console/screen.h"
#include "console/status_line.h"
#include "console/terminal.h"

namespace quorvan {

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
    // an entry is accepted. Ctrl+C writes "*Break*" and throws ProgramEnd. The offered
    // keys that type (F3) work here; those that open a screen do not.
    std::string input_text(const EntryId& entry, std::string_view prompt, bool question_mark);
    float input_number(const EntryId& entry, std::string_view prompt, bool question_mark);
    // The same at an entry whose offered keys may open a screen: the entry then ends
    // with that request, and when the same entry is asked next it goes on exactly as it
    // was (the screen, row 25, the characters typed and the cursor), the prompt not
    // written again.
    Entered<std::string> ask_text(const EntryId& entry, std::string_view prompt, bool question_mark);
    Entered<float> ask_number(const EntryId& entry, std::string_view prompt, bool question_mark);

    // The prompt and the line editor, and the line as typed: no field taken out of it
    // and no "Redo from start". For a screen of its own that checks the line itself and
    // says so in place, so that a refused line never scrolls it. Escape there leaves the
    // entry with none, so that the screen keeps what the entry would have changed.
    std::optional<std::string> input_line(const EntryId& entry, std::string_view prompt);

    // The keys entries take before their line editor, consulted in the order offered;
    // a key offered again takes the place of the earlier offer. Row 25 shows the hints
    // of those that apply while an entry is asked.
    void offer_key(EntryKey key);
    void withdraw_key(const Key& key);

    // Every line an entry accepted, as typed, since the last take.
    const EntryLines& accepted() const { return accepted_; }
    EntryLines take_accepted() { return std::exchange(accepted_, {}); }

    // The next time each entry of `lines` is asked, its line is typed in place of what
    // the entry holds, as F3 types it, and entered; a line the entry refuses is asked
    // again as usual.
    void answer_ahead(EntryLines lines) { ahead_ = std::move(lines); }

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
    // `lead` and a note about a file, a device or a queue, its reason kept whole: the
    // subject is shortened first, then the keys give way (status_layout).
    void set_status(std::string_view lead, const StatusNote& note);
    // The keys on the right of row 25, for a screen of its own (an entry shows its own).
    void show_keys(std::string_view keys);
    // A printer fault's reason and way out, over the message and keys until it ends.
    void show_fault(const StatusNote& reason, std::string_view way_out);
    void end_fault();
    const StatusLine& status_line() const { return status_line_; }

    // The whole console as it stands, to be given back cell for cell.
    struct Snapshot {
        Screen screen;      // the 25 rows, cursor and colours
        StatusLine status;  // what row 25 holds
    };
    Snapshot snapshot() const { return {screen_, status_line_}; }
    void restore(const Snapshot& snapshot);

    // Sounds the bell.
    void bell() { terminal_.bell(); }
    bool key_waiting() { return terminal_.key_waiting(); }  // a key has come and waits to be read

private:
    // Where an entry is echoed: its first cell, counted from row 1 column 1.
    struct EntryEcho {
        int start;           // cell of the line's first character (80 * (row - 1) + column - 1)
        bool began_pending;  // the entry began with a wrap pending (prompt ended in column 80)
        int shown;           // characters of the line now on the screen
    };

    // An entry ended by a request, to go on where it was when it is asked again.
    struct Suspended {
        EntryId entry;
        LineEditor editor;  // the line typed and the cursor
        EntryEcho echo;     // where the line stands
        Snapshot console;   // the screen and row 25 when the key came
    };

    // An entry's line read: the line up to Enter, or the screen asked for.
    template <class Answer, class Parse>
    Entered<Answer> enter(const EntryId& entry, std::string_view prompt, bool question_mark, bool takes_requests,
                          Parse parse);
    void write_prompt(std::string_view prompt, bool question_mark);
    void refuse_entry(FieldRefusal refusal);
    // The line editor on the screen, from `resumed` when the entry goes on.
    // With `left` given, Escape ends the entry and sets it.
    Entered<std::string> read_line(const EntryId& entry, bool takes_requests, std::optional<Suspended> resumed,
                                   bool* left = nullptr);
    // What an offered key does at the entry, or none.
    std::optional<KeyEffect> key_effect(const EntryId& entry, const Key& key, bool takes_requests) const;
    std::string entry_hints(const EntryId& entry, bool takes_requests) const;
    // The line to type ahead for `entry`, taken out of those waiting.
    std::optional<std::string> take_ahead(const EntryId& entry);
    void type_text(LineEditor& editor, std::string_view text);
    void show_line(EntryEcho& echo, const LineEditor& editor);
    void draw_status_line();

    Terminal& terminal_;
    Screen screen_;
    StatusLine status_line_;              // what row 25 holds
    std::vector<EntryKey> keys_;          // offered to every entry, in order
    EntryLines accepted_;                 // the lines accepted since the last take
    EntryLines ahead_;                    // lines to type ahead, by entry
    std::optional<Suspended> suspended_;  // the entry a request ended, or none
};

// A text of `count` copies of `code`.
std::string repeat_char(int count, std::uint8_t code);

// A copy with a to z turned into A to Z.
std::string upper_case(std::string_view text);

}  // namespace quorvan
