// The session flow: start, title, instructions, the loop of loads, the end.
#include "session/session.h"

#include "session/instructions.h"
#include "session/load_form.h"
#include "session/title_screen.h"

namespace quorvan {

namespace {

// One load, from the form to the point where the closing question follows.
void run_load(Console& console, SessionState& state) {
    prepare_form_screen(console);
    read_load_form(console, state.load);
    if (const auto refusal = check_load(state.load)) {
        show_refusal(console, *refusal);
        return;
    }
}

}  // namespace

int run_session(Console& console, PrinterPort& printer_port) {
    SessionState state;
    [[maybe_unused]] Printer printer{printer_port};  // the one channel of the run
    show_title_screen(console);
    if (ask_instructions(console, state.answer)) show_instructions(console);
    do {
        run_load(console, state);
    } while (ask_another_bullet(console, state.answer));
    return end_session(console, state);
}

void prepare_form_screen(Console& console) {
    console.set_screen_width(80);
    console.select_text_mode();
    console.set_colours(0, 7);
    console.clear_screen();
}

bool ask_another_bullet(Console& console, std::string& answer) {
    console.locate(24, 10);
    answer = upper_case(console.input_text("Another bullet (y/N)  ", true));
    return answer == "Y";
}

int end_session(Console& console, SessionState& state) {
    console.set_colours(7, 0);
    state = SessionState{};
    console.clear_screen();
    return 0;
}

}  // namespace quorvan
