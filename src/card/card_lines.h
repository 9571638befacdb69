// The range card's lines, as a pure function of the load and the view: the heading
// (rows 1 to 7), a line for each row of the table, and the message of row 23. The
// screen draws them in their colours and the paper prints them as text.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card/card_clicks.h"
#include "card/card_figures.h"
#include "card/card_hit_view.h"
#include "card/card_limits.h"
#include "card/card_model.h"
#include "card/card_view.h"
#include "console/colour.h"
#include "load/load_data.h"

namespace quorvan {

// The card's colours: every item stands on the light grey paper.
inline constexpr Colour card_paper = Colour::light_grey;
inline constexpr Colour card_ink = Colour::black;      // the ranges, the rule, the keys, the messages
inline constexpr Colour card_label = Colour::red;      // the title, the labels and headings, the marks
inline constexpr Colour card_figure = Colour::blue;    // the figures
inline constexpr Colour card_warning = Colour::green;  // what has no figures, and why

inline constexpr int card_message_row = 23;  // a message, or why rows have no figures
inline constexpr int card_keys_row = 24;     // the keys
inline constexpr int card_left_margin = 2;
inline constexpr int last_card_column = 79;  // nothing is drawn in column 80

// One piece of a card line: where it begins, its colour on the card, its text.
struct CardPiece {
    int column;        // 1-based
    Colour colour;     // foreground on the light grey paper
    std::string text;  // as it is printed
};
using CardLine = std::vector<CardPiece>;

// The coefficient as the heading shows it: the load's (".25"), or for a point-mass card
// the model's with its drag model (".25 G1", ".243 G7").
std::string coefficient_text(const LoadData& load, const CardModel& model);

// The wind's label and value for the heading: "Crosswind", "10 mph" for a full-value
// wind, "Wind", "10 mph 45 deg" for one from another direction.
std::pair<std::string, std::string> wind_item(const CardView& view);

// The maximum point-blank range and a hunter's limits of the card, where they are set, in
// the card's units, the ranges to `decimals` places: "281 yd in a 6 in zone: zero 239,
// near 22, far 239 yd"; "Energy 1000 ft-lb to 412 yd, velocity 1800 ft/s to 650 yd".
struct HuntingTexts {
    std::string point_blank;
    std::string limits;
};
HuntingTexts card_hunting_texts(const LoadData& load, const CardView& view, int decimals);

// Rows 1 to 7: the title with the air, the load, the headings of `columns`, their units
// and the rule, which names a trued figure, the point-blank range, the limits and the
// bullet's stability, as far as they are set and fit.
std::vector<CardLine> card_heading_lines(const LoadData& load, const CardView& view,
                                         const std::vector<CardColumn>& columns, const HuntingTexts& hunting = {});

// The columns of the view's table laid out for `rows` on a line of the card: each figure
// under its heading with a blank before it, the row's mark by column 79 (a column left
// out where the widest figures leave no room).
std::vector<CardColumn> card_table_columns(const CardView& view, const std::vector<CardRow>& rows);

// A row of the table as the screen and the paper show it in `columns` (the range first):
// the range, the figures (the come-ups in `click`s where a column asks) or why there are
// none, and the row's mark: "zero", "target", "both", or "below" for a row past `limits`
// (whose mark stands in the warning colour).
CardLine card_table_line(const LoadData& load, const CardRow& row, const std::vector<CardColumn>& columns,
                         const ClickValue& click = default_click, const HuntingLimits& limits = {});

// Why a row beyond the model's reach has no figures: "No figures at 1700 yd: ...".
std::string card_reach_text(const CardFigures& figures, const CardRow& row, Units units);

// A card line as plain text, the pieces at their columns, no trailing blanks; the rule's
// glyphs as hyphens.
std::string plain_text(const CardLine& line);

// The card for a load and everything in its view but the scroll and the message: its
// figures, ranges and heading, and each row and its line once worked out, so that a
// scroll works out only the rows it brings in.
class CardTable {
public:
    CardTable(const LoadData& load, const CardView& view);

    std::size_t size() const { return ranges_.size(); }
    // The columns as the last lines laid them out: fewer than the view's where the rows
    // shown do not fit.
    const std::vector<CardColumn>& columns() const { return columns_; }

    // Rows 1 to 23 for the view's scroll and message.
    std::vector<CardLine> lines(const CardView& view);

private:
    Units units_;
    LoadData load_;
    CardView view_;
    CardFigures figures_;
    std::vector<float> ranges_;
    std::vector<std::optional<CardRow>> rows_;    // by range, once worked out
    std::vector<CardColumn> columns_;             // of the view, laid out for the rows shown
    std::vector<CardLine> head_;                  // rows 1 to 7 over those columns
    HuntingTexts hunting_;                        // what the rule names of them
    std::vector<std::optional<CardLine>> lines_;  // the same rows as shown
    bool shows_hits_;                             // the view is the chance of a hit's
    CardHitRows hits_;                            // worked out for the rows shown
    std::string hit_note_;                        // row 23 of the hit view: what is uncertain
};

// Rows 1 to 23 of the card for the load and view.
std::vector<CardLine> card_lines(const LoadData& load, const CardView& view);

// The card's mark of a trued figure, for its rule: "Trued velocity 2712 ft/s (before
// 2700)"; empty for an untrued card.
std::string trued_mark(const CardView& view);

// The card's mark of the zero's own day, for its rule: "Zero day 20 F: 1.3 in high at
// 100 yd"; empty without a zero day or on the closed form.
std::string zero_day_mark(const LoadData& load, const CardView& view);

}  // namespace quorvan
