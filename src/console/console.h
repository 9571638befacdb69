// The operations every screen of the program uses: place, colour, print, read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/fields.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/print_item.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace quorvan {

class Console {
public:
    explicit Console(Terminal& terminal) : terminal_(terminal) {}

    // Width 80 and the colour text mode are the only ones there are: both keep the screen.
    void set_screen_width(int columns);
    void select_text_mode();
    void clear_screen();               // rows 1 to 24 in the current colours; cursor to 1, 1
    void locate(int row, int column);  // rows 1 to 24, columns 1 to 80
    void set_colours(int foreground, int background);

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

    const Screen& screen() const { return screen_; }

private:
    // Where an entry is echoed: its first cell, counted from row 1 column 1.
    struct EntryEcho {
        int start;           // cell of the line's first character (80 * (row - 1) + column - 1)
        bool began_pending;  // the entry began with a wrap pending (prompt ended in column 80)
        int shown;           // characters of the line now on the screen
    };

    void write_prompt(std::string_view prompt, bool question_mark);
    void refuse_entry(FieldRefusal refusal);
    std::string read_line();  // the line editor on the screen, up to Enter
    void show_line(EntryEcho& echo, const LineEditor& editor);

    Terminal& terminal_;
    Screen screen_;
};

// A text of `count` copies of `code`.
std::string repeat_char(int count, std::uint8_t code);

// A copy with a to z turned into A to Z.
std::string upper_case(std::string_view text);

}  // namespace quorvan
