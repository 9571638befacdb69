// The ammo box insert: the details screen, the announcement and the printed insert.
#include "insert/ammo_box_insert.h"

#include <cmath>
#include <vector>

#include "printer/printer_port.h"

namespace quorvan {

// ---------------------------------------------------------------------------
// The details and the announcement
// ---------------------------------------------------------------------------

void read_insert_details(Console& console, InsertDetails& details) {
    console.clear_screen();
    console.locate(5, 10);
    // The entry name, the prompt's index and the field filled belong together in each of these
    // calls. Reordering insert_detail_prompts alone would still compile, but would put an answer
    // in the wrong field.
    details.primer_type = console.input_text(EntryName::primer_type, insert_detail_prompts[0], false);
    console.locate(6, 10);
    details.primer_maker = console.input_text(EntryName::primer_maker, insert_detail_prompts[1], false);
    console.locate(7, 10);
    details.powder_type = console.input_text(EntryName::powder_type, insert_detail_prompts[2], false);
    console.locate(8, 10);
    details.powder_weight = console.input_number(EntryName::powder_weight, insert_detail_prompts[3], false);
    console.locate(9, 10);
    details.bullet_configuration = console.input_text(EntryName::bullet_configuration, insert_detail_prompts[4], false);
    console.locate(10, 10);
    details.bullet_maker = console.input_text(EntryName::bullet_maker, insert_detail_prompts[5], false);
}

void announce_printing(Console& console) {
    console.locate(15, 5);
    console.set_colours(Colour::red, Colour::light_grey);
    console.print_text("     TURN ON PRINTER -- Press any key when ready to print Insert", true);
    // Set back before the wait, so that nothing printed after the key comes out in red.
    console.set_colours(Colour::black, Colour::light_grey);
    console.wait_any_key();
}

// ---------------------------------------------------------------------------
// The printed insert
// ---------------------------------------------------------------------------

namespace {
constexpr std::string_view insert_job_title = "Ammo box insert";  // the job's name on a spooler's queue
}  // namespace

// Builds the whole insert as a table first, then sends it statement by statement. It changes none
// of its inputs, so it can be called again after a fault and print the same insert from the top.
std::optional<PrinterError> print_insert(Printer& printer, const LoadData& load, const TrajectoryResult& result,
                                         const InsertDetails& details) {
    const std::string underline = repeat_char(80, 95);
    const PrintItem empty = text_item("");
    struct Statement {
        std::vector<PrintItem> items;  // in order
        bool line_end;                 // false: the next statement goes on on the same line
    };
    // A line made of several statements leaves line_end false on all but its last: the terminal
    // velocity takes three, its label, its figure in a picture, and its unit. The target path is
    // printed without its sign, -4.5 as 4.5, so the word from result.path_word has to carry the
    // direction.
    const Statement statements[] = {
        {{text_item(underline)}, true},
        {{empty}, true},
        {{text_item("                    CARTRIDGE "), text_item(load.cartridge)}, true},
        {{empty}, true},
        {{text_item("LOAD ="), number_item(details.powder_weight), text_item(" grains of "),
          text_item(details.powder_type)},
         true},
        {{text_item("BULLET ="), number_item(load.bullet_weight), text_item("grain "),
          text_item(details.bullet_configuration), text_item(" by "), text_item(details.bullet_maker)},
         true},
        {{text_item("PRIMER = "), text_item(details.primer_type), text_item(" by "), text_item(details.primer_maker)},
         true},
        {{text_item("MUZZLE VELOCITY = "), number_item(load.muzzle_velocity), text_item("feet / second")}, true},
        {{text_item("TERMINAL VELOCITY = ")}, false},
        {{picture_item("####", result.target_velocity)}, false},
        {{text_item(" feet / second")}, true},
        {{empty}, true},
        {{text_item("Notes:")}, true},
        {{text_item("    With ZERO at"), number_item(load.zero_range), text_item("yards expect a ")}, false},
        {{picture_item("###.#", std::fabs(result.target_path))}, false},
        {{text_item(" inch "), text_item(result.path_word), text_item(" at"), number_item(load.target_range),
          text_item("yards.")},
         true},
        {{empty}, true},
        {{empty}, true},
        {{empty}, true},
        {{empty}, true},
        {{empty}, true},
        {{empty}, true},
        {{text_item(underline)}, true},
    };
    // Counts statements, not printed lines: four of them leave their line open, so the 23 make 19
    // lines. Adding or removing one stops the build until this number is changed too.
    static_assert(std::size(statements) == 23);

    begin_printer_job(printer, insert_job_title);
    for (const Statement& statement : statements) {
        // Leaves at the first fault, so end_printer_job is reached only after every statement has
        // gone through.
        if (auto fault = print_line_to_printer(printer, statement.items, statement.line_end)) return fault;
    }
    // A fault in ending the job is returned like one in a statement, so the insert does not count
    // as printed until this succeeds too.
    return end_printer_job(printer);
}

// ---------------------------------------------------------------------------
// The whole insert, and the question that offers it
// ---------------------------------------------------------------------------

bool run_ammo_box_insert(Console& console, Printer& printer, const LoadData& load, const TrajectoryResult& result,
                         InsertDetails& details) {
    read_insert_details(console, details);
    announce_printing(console);
    // Only the printing is inside the repeated call. The details and the announcement come before
    // it, so a new try after a fault reuses the answers in `details` instead of asking for them
    // again.
    const Printed printed = print_with_recovery(
        console, printer, [&] { return print_insert(printer, load, result, details); }, insert_way_out);
    // The note is shown either way; only the words before it tell a printed insert from one given
    // up.
    console.set_status(printed.done ? "Insert " : "Insert not printed: ", printed.note);
    return printed.done;
}

Entered<bool> ask_for_insert(Console& console) {
    console.locate(23, 10);
    const Entered<std::string> line =
        console.ask_text(EntryName::insert_question, "Print ammo box insert (y/N)  ", true);
    // The answer holds either a screen request or the typed text. A request goes back to the
    // caller unanswered, and must be taken out first, since std::get for the text would throw on
    // it.
    if (const auto* request = std::get_if<ScreenRequest>(&line)) return *request;
    // The whole line is compared, so an empty answer or "yes" counts as no.
    return upper_case(std::get<std::string>(line)) == "Y";
}

}  // namespace quorvan
