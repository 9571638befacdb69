// The ammo box insert: its details screen, the announcement, the 23 print statements,
// and the question that offers the insert after the results of a load.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ballistics/trajectory.h"
#include "console/console.h"
#include "load/load_data.h"
#include "printer/printer.h"
#include "recovery/fault_recovery.h"

namespace quorvan {

// The way out at the printer's request, on the right of the status line.
inline constexpr std::string_view insert_way_out = "Esc gives the insert up";

// The details of one insert that the load form does not hold; filled anew for every insert.
struct InsertDetails {
    std::string primer_type;           // primer type or number, as typed
    std::string primer_maker;          // primer manufacturer, as typed
    std::string powder_type;           // powder type or number, as typed
    float powder_weight = 0;           // powder charge in grains
    std::string bullet_configuration;  // bullet configuration (shape), as typed
    std::string bullet_maker;          // bullet manufacturer, as typed
};

// The prompts of the six details, in the order asked, at column 10 of rows 5 to 10.
inline constexpr std::array<std::string_view, 6> insert_detail_prompts = {
    "Primer type or number (ie. No. 210)     >  ", "Primer Manufacturer   (ie. Federal)     >  ",
    "Powder type or number (ie. H335)        >  ", "Powder weight in grains (ie. 26.7)      >  ",
    "Bullet configuration  (ie. FMJ)         >  ", "Bullet Manufacturer   (ie. Sierra)      >  ",
};

// Clears the screen in the colours in force and reads the six details at rows 5 to 10.
void read_insert_details(Console& console, InsertDetails& details);

// "TURN ON PRINTER" in red at row 15, back to 0 on 7, and the wait for any key.
void announce_printing(Console& console);

// The 23 print statements of the insert, as one job; the first fault stops it.
std::optional<PrinterError> print_insert(Printer& printer, const LoadData& load, const TrajectoryResult& result,
                                         const InsertDetails& details);

// The details, the announcement, and the printing, started again from its first
// statement after every printer fault until it is done or the user gives it up. True
// when it was printed.
bool run_ammo_box_insert(Console& console, Printer& printer, const LoadData& load, const TrajectoryResult& result,
                         InsertDetails& details);

// The question at row 23, column 10: "Print ammo box insert (y/N)  ? "; true for a lone
// y or Y, which takes the offer. F2 there asks for the range card while it is offered.
Entered<bool> ask_for_insert(Console& console);

}  // namespace quorvan
