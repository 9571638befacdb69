// F2 at the questions that follow a load's results: the load's range card, then the
// question asked again as it was.
#pragma once

#include <string_view>

#include "card/card_screen.h"
#include "console/console.h"
#include "load/load_data.h"
#include "printer/printer.h"

namespace quorvan {

inline constexpr Key range_card_key = scan_key(scan::f1 + 1);  // F2
inline constexpr std::string_view range_card_status_keys = "F2 range card";

// The F2 key, offered while a load's results stand: at the offer of the insert and at
// the closing question it ends the entry asking for the range card.
EntryKey range_card_entry_key();

// The card of `load` as `view` left it (its message gone), up to Escape or Enter. The
// caller then asks its entry again, which gives the screen back.
void open_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view);

}  // namespace quorvan
