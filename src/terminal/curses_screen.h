// The output side of the real terminal, through ncursesw: the 80 x 25 screen mirrored at
// the top left of the user's terminal, a notice while the terminal is too small, the
// bell, and the terminal description's strings. Keys and modes are not its business:
// it never reads the keyboard and sets no modes of its own.
#pragma once

#include <memory>
#include <string>

#include "console/screen.h"
#include "terminal/screen_encoder.h"

namespace quorvan {

class CursesScreen {
public:
    // Takes over standard output with the description `term_name` (checked already),
    // drawing Unicode glyphs when `utf8`, and no colours when `monochrome` (light
    // backgrounds in reverse video). Throws ProgramEnd (2) when it cannot start.
    CursesScreen(const std::string& term_name, bool utf8, bool monochrome);
    // Leaves the terminal as it found it (alternate screen, colours, cursor, keypad).
    ~CursesScreen();
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // Shows `screen`: the cells that changed, and the cursor.
    void present(const Screen& screen);
    void bell();
    // The terminal changed size: the notice while it is below 80 x 24, else the screen.
    void size_changed();
    // For a stop: the terminal back as the shell had it (the alternate screen left).
    void suspend();
    // After a stop or a continue: the program's screen again, every cell redrawn.
    void resume();

    // A string capability of the description (a key's sequence), or empty.
    std::string capability(const char* name) const;
    // The bytes that leave the terminal usable after a fatal fault.
    std::string restore_bytes() const;

private:
    struct State;
    std::unique_ptr<State> state_;  // the library's screen and the last screen shown
};

}  // namespace quorvan
