// The spine of the program: the title and instructions once, then one load after
// another until the user declines another bullet.
#pragma once

#include <string>

#include "ballistics/trajectory.h"
#include "console/console.h"
#include "console/printer.h"
#include "session/load_data.h"

namespace quorvan {

// What the session holds for the whole run. Each load overwrites what it uses before
// anything reads it.
struct SessionState {
    LoadData load;            // the load in hand
    TrajectoryResult result;  // its figures, read by the results and the insert
    std::string answer;       // the last yes/no answer, upper-cased
};

// The whole run, from the title screen to the cleared black screen of the end; the
// insert is printed through `printer_port`, opened on its first use. Returns the exit
// status, 0. Ctrl+C and the end of input unwind as ProgramEnd.
int run_session(Console& console, PrinterPort& printer_port);

// The set-up at the start of every form: width 80, colour text mode, 0 on 7, cleared.
void prepare_form_screen(Console& console);

// "Another bullet (y/N)  ? " at row 24, column 10; yes only for a lone y or Y.
bool ask_another_bullet(Console& console, std::string& answer);

// The exit sequence: colours 7 on 0, the session state discarded, the screen cleared.
// Returns the exit status, 0.
int end_session(Console& console, SessionState& state);

}  // namespace quorvan
