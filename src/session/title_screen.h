// The title screen, shown once at the start of the run, and the instructions question.
#pragma once

#include <string>

#include "console/console.h"

namespace quorvan {

// The 36-character line of the title screen, built from its table of character codes.
std::string attribution_line();

// Clears the screen in the colours in force (the console's starting 7 on 0) and draws
// the title, the author block, the attribution line and the credit for the equations.
void show_title_screen(Console& console);

// "Do you need instructions (Y/N) ? " at row 23, column 10. Keeps the upper-cased
// answer in `answer`; true (show them) unless it is exactly "N".
bool ask_instructions(Console& console, std::string& answer);

}  // namespace quorvan
