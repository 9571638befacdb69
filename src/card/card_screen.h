// The range card on the screen: an 80 x 25 screen of its own with the load on top, a
// table of ranges, and keys to scroll, change the step, set the wind and print it. Its
// view, lines and paper are card_view.h, card_lines.h and card_paper.h, below it.
#pragma once

#include "card/card_lines.h"
#include "card/card_view.h"
#include "console/console.h"
#include "load/load_data.h"
#include "printer/printer.h"

namespace quorvan {

// Draws the card on a cleared screen (0 on 7, row 25 blank).
void draw_range_card(Console& console, const LoadData& load, const CardView& view);

// The card, from its drawing to Escape or Enter: Up/Down and PgUp/PgDn scroll, + and -
// change the step, W asks the wind, M the model, A the air, V the velocity, U the units,
// P prints it (a printer fault is recovered from as the insert's are). Leaves the screen
// as the card; the caller gives its own back.
void run_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view);

}  // namespace quorvan
