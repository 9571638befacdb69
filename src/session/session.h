// The spine of the program: the title and instructions once, then one load after
// another until the user declines another bullet.
#pragma once

#include <string>

#include "ballistics/trajectory.h"
#include "book/load_book.h"
#include "card/card_screen.h"
#include "console/console.h"
#include "insert/ammo_box_insert.h"
#include "load/load_data.h"
#include "printer/printer.h"

namespace quorvan {

// What the session holds for the whole run. Each load overwrites what it uses before
// anything reads it.
struct SessionState {
    LoadData load;               // the load in hand
    TrajectoryResult result;     // its figures, read by the results and the insert
    InsertDetails details;       // the extra details of the last insert printed
    std::string answer;          // the last yes/no answer, upper-cased
    EntryLines previous;         // the lines the previous load's entries accepted, for F3
    bool results_stand = false;  // the load's results are on the screen: F2 opens its card
    CardView card_view;          // the card's step, wind and scroll, kept for the load
    LoadBook* book = nullptr;    // where the loads are kept, or none
    std::int64_t book_id = 0;    // the load in hand's number in the book, 0 when not kept
    BookRecipe recipe;           // the load in hand's recipe: the one F4 brought back, or none
};

// The whole run, from the title screen to the cleared black screen of the end; the
// insert is printed through `printer_port`, opened on its first use. Returns the exit
// status, 0. Ctrl+C and the end of input unwind as ProgramEnd.
int run_session(Console& console, PrinterPort& printer_port);
// The same, keeping each computed load and printed insert in `book`, which F4 at the
// cartridge entry opens.
int run_session(Console& console, PrinterPort& printer_port, LoadBook& book);

// The screen an entry's key asked for, run between two turns of the entry.
void run_requested_screen(Console& console, Printer& printer, SessionState& state, ScreenRequest request);

// The set-up at the start of every form: width 80, colour text mode, 0 on 7, cleared.
void prepare_form_screen(Console& console);

// A load whose figures are not all finite: its message at row 10, column 10 in 2 on 7,
// then the colours back at 0 on 7.
void show_incomputable_load(Console& console);

// "Another bullet (y/N)  ? " at row 24, column 10; yes only for a lone y or Y. F2 there
// asks for the range card while a load's results stand.
Entered<bool> ask_another_bullet(Console& console, std::string& answer);

// The exit sequence: colours 7 on 0, the session state discarded, the screen cleared.
// Returns the exit status, 0.
int end_session(Console& console, SessionState& state);

}  // namespace quorvan
