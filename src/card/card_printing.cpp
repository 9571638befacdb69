// P on the range card.
#include "card/card_printing.h"

#include <string>
#include <string_view>

#include "card/card_lines.h"
#include "card/card_paper.h"
#include "recovery/fault_recovery.h"

namespace quorvan {

namespace {

constexpr std::string_view card_give_up_hint = "Esc gives the card up";

}  // namespace

void print_card(Console& console, Printer& printer, const LoadData& load, CardView& view) {
    // Set first so that whatever the recovery writes on the message row appears in the card's
    // colours.
    console.set_colours(card_ink, card_paper);
    // Fixed outside the lambda, so a card started again after a fault keeps the same date.
    const std::string date = view.paper_date.empty() ? card_date_today() : view.paper_date;
    const Printed printed =
        print_with_recovery(console, printer, [&] { return print_range_card(printer, load, view, date); },
                            card_give_up_hint, {card_message_row, card_left_margin});
    // run_range_card clears this message at the next key.
    view.message = note_text(printed.done ? "The card was " : "The card was not printed: ", printed.note, status_room);
}

}  // namespace quorvan
