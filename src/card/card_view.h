// The range card's view: what its keys change (the step, the scroll, the units, the
// wind, the model and the air, the velocity), the load as the card works it out, and the
// ranges its table holds. Pure: the load and the view in, figures out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card/card_clicks.h"
#include "card/card_figures.h"
#include "card/card_limits.h"
#include "card/card_model.h"
#include "card/card_units.h"
#include "flight/group_spread.h"
#include "flight/hit_chance.h"
#include "flight/truing.h"
#include "flight/zero_day.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr float card_steps[] = {25, 50, 100};  // yards between rows, + and - go through them
inline constexpr int card_table_row = 8;              // the first row of ranges
inline constexpr int card_table_rows = 15;            // rows 8 to 22

// The chance of a hit the card works out for its hit view and its paper: the target and
// the shot's uncertainties in the program's units, the draws fixed.
struct CardHit {
    std::optional<Target> target;           // in; none: no chance worked out
    ShotUncertainty uncertainty;            // one sigma each, its precision from the group
    float group = 0;                        // MOA, the extreme spread of the rifle's groups
    int group_shots = default_group_shots;  // shots in each of them
    HitSampling sampling;                   // the samples and the seed the card shows
};

// What the card's keys change; kept while the results of its load stand.
struct CardView {
    Units units = Units::imperial;             // of the ranges, the step, the wind and the figures
    float step = card_steps[0];                // yards (metres) between rows
    float wind = default_wind_speed;           // mph (km/h), full value
    int first = 0;                             // index of the first range shown
    std::string message;                       // for row 23 in place of the reach reason, until the next key
    CardModel model;                           // the closed form unless M changes it, the air and the wind's direction
    float velocity = 0;                        // ft/s changed on the card with V; 0: the load's
    std::string paper_date;                    // printed in the heading on paper; today's when empty
    std::size_t columns = 0;                   // the view of the table's columns shown, in card_column_views
    std::vector<Observation> observations;     // T: what hit at ranges, the ranges in yards
    std::optional<TruingFit> trued;            // the trued figure the card flies, until it is untrued
    float coefficient = 0;                     // a trued coefficient of the load's model; 0: the load's
    std::optional<ZeroDay> zero_day;           // the air the rifle was zeroed in, when not today's
    CardHit hit;                               // G: the target and the shot's uncertainties
    const ClickValue* click = &default_click;  // K: the scope's click value, for the come-ups in clicks
    HuntingLimits limits;                      // E: a hunter's least energy and velocity, the rows past them marked
    std::optional<float> vital;                // Z: in, the vital zone of the maximum point-blank range
};

// The load as the card works it out: a velocity changed on the card (or trued) in place of
// the form's, a trued coefficient in place of the load's.
LoadData card_load(const LoadData& load, const CardView& view);

// The card's figures for the view's load, model and wind.
CardFigures card_figures(const LoadData& load, const CardView& view);

// The ranges the card holds at the view's step: the multiples of the step up to the first
// that the model does not reach (that one included, to say so), and the zero and target
// ranges, in the view's units. `figures` are the view's own, its rows kept.
std::vector<float> card_view_ranges(const LoadData& load, const CardView& view, CardFigures& figures);
std::vector<float> card_screen_ranges(const LoadData& load, const CardView& view);

// The first range shown of a table of `ranges`, within its bounds: a full page at the end.
int clamped_first(int first, std::size_t ranges);

// The view the card opens with: the smallest step that puts the target range among the
// rows of the first page, or 100 yards scrolled to show it.
CardView opening_view(const LoadData& load);

// The view of the table's columns the card shows.
const CardColumnView& column_view(const CardView& view);

// C: the next view of the table's columns, after the last the first.
void next_column_view(CardView& view);

// + (by 1) and - (by -1): the next step through card_steps, the table starting at the
// first range not shorter than the one on top; false at the end of the steps.
bool change_step(const LoadData& load, CardView& view, int by);

// U: the other system of units, the wind converted to a tenth, the step's number kept,
// the table starting at the range nearest the one on top (so that U twice gives it back).
void change_units(const LoadData& load, CardView& view);

}  // namespace quorvan
