// The range card on paper: the whole card, not the screen's page of it. A heading with
// the load, then every row from the first step to the card's range, 60 lines a page,
// a form feed and the heading again on each new page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card/card_view.h"
#include "load/load_data.h"
#include "printer/printer.h"

namespace quorvan {

inline constexpr int card_page_lines = 60;  // lines on a page of paper, the heading's among them

// Where the coefficient came from, as the card and row 25 say it: "G1 .287 from the
// catalogue, .264 in 140 gr HPBT", or "G1 .3 typed".
std::string coefficient_origin(const LoadData& load);

// The lines of the card on paper, without line ends; a page after the first begins with
// a form feed. `date` is printed in the heading ("2026-12-21").
std::vector<std::string> card_paper_lines(const LoadData& load, const CardView& view, const std::string& date);

// Today's date as the card prints it.
std::string card_date_today();

// The card's lines on paper as one job; the first fault stops it.
std::optional<PrinterError> print_range_card(Printer& printer, const LoadData& load, const CardView& view,
                                             const std::string& date);

}  // namespace quorvan
