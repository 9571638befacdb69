// The range card on the screen: an 80 x 25 screen of its own with the load on top, a
// table of ranges, and keys to scroll, change the step, set the wind and print it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_figures.h"
#include "card/card_model.h"
#include "console/console.h"
#include "load/load_data.h"
#include "printer/printer.h"
#include "recovery/fault_recovery.h"

namespace quorvan {

inline constexpr float card_steps[] = {25, 50, 100};  // yards between rows, + and - go through them
inline constexpr int card_table_row = 8;              // the first row of ranges
inline constexpr int card_table_rows = 15;            // rows 8 to 22
inline constexpr std::string_view card_wind_prompt = "Wind speed in mph, full value  >  ";  // at row 23, column 2
inline constexpr std::string_view card_metric_wind_prompt = "Wind speed in km/h, full value  >  ";

// What the card's keys change; kept while the results of its load stand.
struct CardView {
    Units units = Units::imperial;    // of the ranges, the step, the wind and the figures
    float step = card_steps[0];       // yards (metres) between rows
    float wind = default_wind_speed;  // mph (km/h), full value
    int first = 0;                    // index of the first range shown
    std::string message;              // for row 23 in place of the reach reason, until the next key
    CardModel model;                  // the closed form unless M changes it, the air and the wind's direction
    float velocity = 0;               // ft/s changed on the card with V; 0: the load's
    std::string paper_date;           // printed in the heading on paper; today's when empty
};

// The load as the card works it out: a velocity changed on the card in place of the form's.
LoadData card_load(const LoadData& load, const CardView& view);

// The card's figures for the view's load, model and wind.
CardFigures card_figures(const LoadData& load, const CardView& view);

// The ranges the card holds at the view's step: the multiples of the step up to the first
// that the model does not reach (that one included, to say so), and the zero and target
// ranges, in the view's units.
std::vector<float> card_screen_ranges(const LoadData& load, const CardView& view);

// The view the card opens with: the smallest step that puts the target range among the
// rows of the first page, or 100 yards scrolled to show it.
CardView opening_view(const LoadData& load);

// One piece of a card line: where it begins, its colour on the card, its text.
struct CardPiece {
    int column;        // 1-based
    Colour colour;     // foreground on the light grey paper
    std::string text;  // as it is printed
};
using CardLine = std::vector<CardPiece>;

// The card's lines as they stand on the screen, rows 1 to 24, for the load and view;
// the paper prints the same lines as text.
std::vector<CardLine> card_lines(const LoadData& load, const CardView& view);

// A card line as plain text, the pieces at their columns, no trailing blanks.
std::string plain_text(const CardLine& line);

// Draws the card on a cleared screen (0 on 7, row 25 blank).
void draw_range_card(Console& console, const LoadData& load, const CardView& view);

// The card, from its drawing to Escape or Enter: Up/Down and PgUp/PgDn scroll, + and -
// change the step, W asks the wind, M the model, A the air, V the velocity, U the units,
// P prints it (a printer fault is recovered from as
// the insert's are). Leaves the screen as the card; the caller gives its own back.
void run_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view);

// A row of the table as the screen and the paper show it: the range, the figures or
// why there are none, and the row's mark.
CardLine card_table_line(const LoadData& load, const CardRow& row, Units units);

// Why a row beyond the model's reach has no figures: "No figures at 1700 yd: ...".
std::string card_reach_text(const CardFigures& figures, const CardRow& row, Units units);

}  // namespace quorvan
