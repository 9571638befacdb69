// The real terminal: the 80 x 25 screen mirrored at the top left of the user's
// terminal through ncursesw, and the host's keys decoded into the program's keys.
#pragma once

#include <functional>
#include <memory>

#include "console/terminal.h"

namespace quorvan {

// How the terminal shows a PC colour. ANSI numbers swap bits 0 and 2 of the PC's (PC 1
// blue is ANSI 4, PC 4 red is ANSI 1); the bright colours 8 to 15 are ANSI 8 to 15 on a
// terminal with 16 colours or more, else the dark colour in bold.
struct TerminalColour {
    int colour;  // the terminal's colour number
    bool bold;   // also needs the bold attribute
};
TerminalColour terminal_colour(int pc_colour, int terminal_colours);

// How the program wants its terminal.
struct TerminalOptions {
    bool monochrome = false;  // no colours, even where the terminal has them: light
                              // backgrounds in reverse video, bright colours in bold
};

// Whether the environment asks for a screen without colours: NO_COLOR (its value
// given here) set and not empty.
bool no_colour_asked(const char* no_color);

class CursesTerminal final : public Terminal {
public:
    // Takes over standard input and output (terminals or not). Throws ProgramEnd with
    // status 2 for a terminal that cannot place the cursor (TERM=dumb).
    explicit CursesTerminal(TerminalOptions options = {});
    // Restores the terminal to the modes it had.
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void present(const Screen& screen) override;
    Key read_key(bool wait) override;
    void bell() override;

private:
    void start_screen();

    struct State;
    std::unique_ptr<State> state_;  // the library's screen, the last screen shown, the decoder
};

// Runs `program` on the real terminal and returns the process's exit status: the one
// `program` returns, or the status of a ProgramEnd. Once the terminal is restored, the
// ProgramEnd's message goes to standard error and its "*Break*" to standard output;
// any other exception is reported the same way, with status 70.
int run_on_terminal(const std::function<int(Terminal&)>& program, TerminalOptions options = {});

}  // namespace quorvan
