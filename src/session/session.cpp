// The session flow: start, title, instructions, the loop of loads, the end.
#include "session/session.h"

#include "ballistics/results_screen.h"
#include "book/book_screen.h"
#include "card/card_paper.h"
#include "card/range_card_key.h"
#include "catalogue/type_selection.h"
#include "recovery/fault_recovery.h"
#include "session/book_keeping.h"
#include "session/compare_screen.h"
#include "session/entry_recall.h"
#include "session/instructions.h"
#include "session/load_form.h"
#include "session/title_screen.h"

namespace quorvan {

namespace {

// The keys the session offers the entries, withdrawn when the run ends however it ends.
class OfferedKeys {
public:
    explicit OfferedKeys(Console& console) : console_(console) {}
    ~OfferedKeys() {
        console_.withdraw_key(recall_key);
        console_.withdraw_key(range_card_key);
        console_.withdraw_key(load_book_key);
    }
    OfferedKeys(const OfferedKeys&) = delete;
    OfferedKeys& operator=(const OfferedKeys&) = delete;

private:
    Console& console_;
};

// The results stand no more: F2 goes.
void withdraw_card(Console& console, SessionState& state) {
    state.results_stand = false;
    console.withdraw_key(range_card_key);
}

// One load, from the form to the point where the closing question follows. A refusal
// or a message ends it early, leaving the message on the screen. F2 opens the load's
// range card while its results stand: at the offer of the insert, and at the closing
// question when the insert was declined.
void run_load(Console& console, Printer& printer, SessionState& state, const ScreenRunner& run) {
    state.previous = console.take_accepted();
    state.book_id = 0;
    state.recipe = {};
    console.answer_ahead({});  // what the book brought back to the last load, if left
    withdraw_card(console, state);
    prepare_form_screen(console);
    // The book opened for F4's hint: a book that cannot be used says so now.
    state.book->has_loads();
    show_book_fault(console, *state.book);
    read_load_form(console, state.load, run);
    if (const auto refusal = check_load(state.load)) {
        show_refusal(console, *refusal);
        return;
    }
    switch (choose_coefficient(console, state.load)) {
    case CoefficientChoice::chosen:
        break;
    case CoefficientChoice::unsupported_diameter:
        show_refusal(console, LoadRefusal::unsupported_diameter);
        return;
    case CoefficientChoice::refused:
        return;
    }
    compute_trajectory(state.load, state.result);
    if (!figures_are_finite(state.result)) {
        // A range at the pole of the model, or a figure beyond single precision: no
        // results to draw and nothing to print.
        show_incomputable_load(console);
        return;
    }
    show_results(console, state.load, state.result);
    // Row 25 says which coefficient the figures are of and where it came from.
    console.set_status(coefficient_origin(state.load));
    BookLoad kept = book_load_of(state.load, state.result, console.accepted());
    kept.recipe = state.recipe;
    if (state.book->save(kept)) state.book_id = kept.id;
    show_book_fault(console, *state.book);
    state.results_stand = true;
    state.card_view = opening_view(state.load);
    console.offer_key(range_card_entry_key());
    if (!answered(run, [&] { return ask_for_insert(console); })) return;
    withdraw_card(console, state);
    if (run_ammo_box_insert(console, printer, state.load, state.result, state.details) && state.book_id != 0) {
        const BookInsert insert = book_insert_of(console.accepted());
        // The insert's details fill the recipe; when another load has these answers and
        // that recipe, this one keeps its own.
        if (state.book->add_insert(state.book_id, insert)) {
            const BookRecipe filled = recipe_with_insert(state.recipe, insert);
            if (filled != state.recipe && state.book->set_recipe(state.book_id, filled)) state.recipe = filled;
        }
        show_book_fault(console, *state.book);
    }
}

}  // namespace

int run_session(Console& console, PrinterPort& printer_port) {
    LoadBook none(book_place("", nullptr, nullptr));
    return run_session(console, printer_port, none);
}

int run_session(Console& console, PrinterPort& printer_port, LoadBook& book) {
    install_fault_recovery();
    SessionState state;
    state.book = &book;
    Printer printer{printer_port};  // the one channel of the run
    const ScreenRunner run = [&](ScreenRequest request) { run_requested_screen(console, printer, state, request); };
    const OfferedKeys offered(console);
    show_title_screen(console);
    if (ask_instructions(console, state.answer)) show_instructions(console);
    console.offer_key(recall_entry_key(state.previous));
    console.offer_key(load_book_entry_key(book));
    do {
        run_load(console, printer, state, run);
    } while (answered(run, [&] { return ask_another_bullet(console, state.answer); }));
    return end_session(console, state);
}

void run_requested_screen(Console& console, Printer& printer, SessionState& state, ScreenRequest request) {
    switch (request) {
    case ScreenRequest::range_card:
        if (state.results_stand) open_range_card(console, printer, state.load, state.card_view);
        return;
    case ScreenRequest::load_book:
        // Enter there types the load's answers into the entries, from the cartridge on.
        if (state.book == nullptr) return;
        if (std::optional<BookLoad> chosen = run_book_screen(console, *state.book, run_compare_screen)) {
            console.answer_ahead(entry_lines_of(*chosen));
            // The load goes on with its recipe, and F3 at the insert's details brings
            // back those of its last insert.
            state.recipe = chosen->recipe;
            if (!chosen->inserts.empty()) keep_insert_lines(state.previous, chosen->inserts.back());
        }
        return;
    }
}

void prepare_form_screen(Console& console) {
    console.set_screen_width(80);
    console.select_text_mode();
    console.set_colours(Colour::black, Colour::light_grey);
    console.clear_screen();
}

void show_incomputable_load(Console& console) {
    show_form_message(console, "SORRY, THE FORMULAS CANNOT BE COMPUTED FOR THESE RANGES.");
}

Entered<bool> ask_another_bullet(Console& console, std::string& answer) {
    console.locate(24, 10);
    const Entered<std::string> line =
        console.ask_text(EntryName::another_bullet_question, "Another bullet (y/N)  ", true);
    if (const auto* request = std::get_if<ScreenRequest>(&line)) return *request;
    answer = upper_case(std::get<std::string>(line));
    return answer == "Y";
}

int end_session(Console& console, SessionState& state) {
    console.set_colours(Colour::light_grey, Colour::black);
    state = SessionState{};
    console.clear_screen();
    return 0;
}

}  // namespace quorvan
