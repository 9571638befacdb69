// The output side of the real terminal: the 80 x 25 screen mirrored at the top left of
// the user's terminal through the program's own output layer (terminal_output.h), a
// notice while the terminal is too small, the bell, and the terminal description's
// strings for the keys. Keys and modes are not its business: it never reads the
// keyboard and sets no modes of its own.
#pragma once

#include <optional>
#include <string>

#include "console/screen.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_output.h"

namespace quorvan {

class TerminalScreen {
public:
    // Takes over standard output with the description `term_name` (checked already),
    // drawing Unicode glyphs when `utf8`, and no colours when `monochrome` (light
    // backgrounds in reverse video). `stand_in` says that the description is not the
    // terminal's own, or may not be (TERM unset or unknown, or any TERM in a tmux pane):
    // then only ASCII goes out repeated. Throws ProgramEnd (2) when it cannot start.
    TerminalScreen(const std::string& term_name, bool utf8, bool monochrome, bool stand_in);
    // Leaves the terminal as it found it (alternate screen, colours, cursor, keypad).
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Shows `screen`: the cells that changed, and the cursor.
    void present(const Screen& screen);
    void bell(int times = 1);
    // The terminal changed size: the notice while it is below 80 x 24, else the screen.
    void size_changed();
    // For a stop: the terminal back as the shell had it (the alternate screen left).
    void suspend();
    // After a stop or a continue: the program's screen again, every cell redrawn.
    void resume();

    // How writes wait while the terminal takes nothing, and whether it is lost.
    void set_waits(OutputWaits waits) { output_->set_waits(std::move(waits)); }
    bool lost() const { return output_->lost(); }

    // A string capability of the description for a key (kcuu1, kLFT5...), or empty.
    std::string capability(const char* name) const;
    // The bytes that leave the terminal usable after a fatal fault.
    std::string restore_bytes() const { return output_->restore_bytes(); }

private:
    int fd_ = -1;                                     // standard output, or a descriptor of its own
    std::optional<TerminalOutput> output_;            // the encoder and the descriptor it writes to
    std::map<std::string, std::string> key_strings_;  // the description's strings for the keys
};

}  // namespace quorvan
