// The line editor: a pure state machine fed one key at a time. It never reads a
// device and never draws; the console echoes `line` after each key.
#pragma once

#include <cstddef>
#include <string>

#include "console/keys.h"

namespace quorvan {

inline constexpr std::size_t max_line_length = 255;

struct LineEditor {
    std::string line;          // the characters entered so far, at most 255
    std::size_t cursor = 0;    // index into line, 0 to line.size()
    bool insert_mode = false;  // the line starts in overwrite mode
};

enum class EditOutcome {
    editing,        // key taken (or ignored); go on
    bell,           // key refused: sound the bell
    done,           // Enter: the line is complete
    break_program,  // Ctrl+C: write "*Break*" and end the program
};

EditOutcome feed(LineEditor& editor, Key key);

}  // namespace quorvan
