// P on the range card: the card printed through the recovery's one loop, its request on
// the card's row 23, and what came of it as the card's message.
#pragma once

#include "card/card_view.h"
#include "console/console.h"
#include "load/load_data.h"
#include "printer/printer.h"

namespace quorvan {

// Prints the card of `load` as `view` shows it (the screen saying so already), a printer
// fault recovered from as the insert's are; the view's message then says how it went.
void print_card(Console& console, Printer& printer, const LoadData& load, CardView& view);

}  // namespace quorvan
