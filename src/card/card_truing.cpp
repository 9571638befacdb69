// The truing screen of the card.
#include "card/card_truing.h"

#include <cmath>
#include <span>
#include <vector>

#include "card/card_lines.h"
#include "card/card_settings.h"
#include "card/card_solve.h"
#include "console/key_table.h"
#include "console/keys.h"
#include "console/number_format.h"
#include "flight/figure_text.h"

namespace quorvan {

namespace {

// Runs the truing screen as a loop of drawing, waiting for a key and handing it to the handler in
// the key table. Handlers change the caller's CardView in place and leave a message for the next
// drawing. A trued value sits in the view's ordinary velocity or coefficient field, with the fit
// beside it in view.trued, which is what lets untrue take it back. Each new truing is solved from
// the untrued figures, so truings never stack. The two functions for the card's own prompts use
// the same untrue when a velocity or model change ends the truing.
constexpr std::string_view truing_title = "TRUING";
constexpr int title_row = 1;
constexpr int explanation_row = 3;
// The ten observations allowed fill rows 5 to 14, clear of the zero day's row at 21. Raising
// most_card_observations must keep them above it.
constexpr int first_line_row = 5;
constexpr int message_row = 23;
constexpr int keys_row = 24;
constexpr int left = 2;
constexpr int residual_decimals = 2;

// What every key handler gets. It holds references only, so a change to the view is the card's at
// once, and there is no later step that accepts or drops it.
struct Truing {
    Console& console;
    const LoadData& load;
    CardView& view;
};

using TruingKey = KeyRow<Truing>;

// Binds both cases of a letter: 'd' gives 'd' and 'D'. It must be given a lower-case letter, as
// the upper case is worked out by its distance from 'a'.
std::vector<Key> letter(char lower) { return {char_key(lower), char_key(static_cast<char>(lower - 'a' + 'A'))}; }

// MOA leaves the switch for the last return, which also ends the function for a value outside the
// enum. draw words a path itself, since a metric card shows it in cm.
std::string_view unit_word(ObservedUnit unit) {
    switch (unit) {
    case ObservedUnit::mil:
        return "MIL";
    case ObservedUnit::inches:
        return "in, the path";
    case ObservedUnit::moa:
        break;
    }
    return "MOA";
}

// The untrued card: the figure trued before given back.
void untrue(CardView& view) {
    // Safe to call on a card that was never trued, so callers need not ask first.
    if (!view.trued) return;
    const TruingFit& fit = *view.trued;
    if (fit.solved == TruedFigure::velocity) {
        view.velocity = static_cast<float>(fit.before);
    } else if (view.coefficient != 0) {
        // solve puts a trued coefficient in one of two fields. One in view.coefficient is cleared
        // to 0, which means the card sets none of its own; otherwise the model's own field gets
        // its earlier figure back.
        view.coefficient = 0;
    } else {
        view.model.g7_coefficient = static_cast<float>(fit.before);
    }
    // Comes last because `fit` refers into view.trued and would dangle after the reset.
    view.trued.reset();
}

// What the card says when a change took its truing away.
std::string untrued_for(std::string_view what) {
    return "Untrued: the truing was for another " + std::string(what) + " (T trues again).";
}

KeyOutcome add(Truing& t, const Key&) {
    // Checked before the prompt, so nobody types an observation that can't be kept.
    if (t.view.observations.size() >= most_card_observations) {
        t.view.message = "At most " + std::to_string(most_card_observations) + " observations.";
        return KeyOutcome::done;
    }
    const Units units = t.view.units;
    const std::optional<std::string> line =
        ask_card_setting(t.console, card_observation_prompt,
                         std::string("Range in ") + (units == Units::metric ? "m" : "yd") +
                             ", the come-up that hit (+ up) or the path there: 600:3.2moa, 600:-45in");
    if (!line || line->empty()) return KeyOutcome::done;
    // The line goes through the parser of the --observed option into a request thrown away
    // afterwards, so screen and command line take the same form.
    CardSolveRequest parsed;
    if (const std::optional<std::string> refused = take_solve_option("--observed", *line, parsed)) {
        t.view.message = "An observation is RANGE:VALUE with moa, mil or in after it: none added.";
        return KeyOutcome::done;
    }
    Observation observation = parsed.observed.front();
    const auto range = static_cast<float>(observation.range);
    // Written as "not above 0" so that a NaN range is refused too.
    if (!(range > 0) || !std::isfinite(observation.value)) {
        t.view.message = "An observation's range is above 0: none added.";
        return KeyOutcome::done;
    }
    // Observations are kept in the program's units and draw converts them back. Only a path needs
    // its value converted: MOA and mil are the same in either system.
    observation.range = model_range(t.load, range, units);
    if (observation.unit == ObservedUnit::inches) {
        observation.value = from_units(static_cast<float>(observation.value), Quantity::length, units);
    }
    t.view.observations.push_back(observation);
    return KeyOutcome::done;
}

// With nothing to remove, the key is refused and the screen's loop rings the bell. Escape and an
// empty line leave the list alone without a message.
KeyOutcome remove(Truing& t, const Key&) {
    if (t.view.observations.empty()) return KeyOutcome::refused;
    const std::optional<std::string> line = ask_card_setting(
        t.console, card_remove_prompt, "The line's number, 1 to " + std::to_string(t.view.observations.size()));
    if (!line || line->empty()) return KeyOutcome::done;
    const std::optional<float> number = parse_float(*line);
    // The number is parsed as a float, so 2.5 has to be turned away by comparing it with its
    // floor; NaN fails the same test.
    if (!number || *number != std::floor(*number) || *number < 1 ||
        *number > static_cast<float>(t.view.observations.size())) {
        t.view.message = "No line " + *line + ": none removed.";
        return KeyOutcome::done;
    }
    t.view.observations.erase(t.view.observations.begin() + static_cast<std::ptrdiff_t>(*number) - 1);
    return KeyOutcome::done;
}

// Fits one figure to all the observations. The view is changed only after a fit is found, so a
// refusal leaves the card, and any truing it already has, as it was.
KeyOutcome solve(Truing& t, TruedFigure figure) {
    if (t.view.observations.empty()) {
        t.view.message = "Add an observation first: A.";
        return KeyOutcome::done;
    }
    // Solving on an untrued copy keeps an earlier truing out of the shot, so pressing V twice with
    // the same observations starts from the same figures both times.
    CardView untrued = t.view;
    untrue(untrued);
    const LoadData load = card_load(t.load, untrued);
    const Shot shot = point_mass_shot(load, untrued.model, from_units(untrued.wind, Quantity::wind, untrued.units));
    const TruingOutcome outcome = true_to_observations(shot, figure, t.view.observations);
    if (!outcome.fit) {
        t.view.message = "Not trued: " + outcome.refusal.reason + ".";
        return KeyOutcome::done;
    }
    // Takes back the earlier truing before the new value goes in. Without it, truing the velocity
    // after the coefficient would leave both changed, with a record of only one.
    untrue(t.view);
    const TruingFit& fit = *outcome.fit;
    const auto value = static_cast<float>(fit.value);
    if (figure == TruedFigure::velocity) {
        // To the tenth of a ft/s, as the card shows it.
        constexpr float tenths = 10;
        // A fit of 2612.347 becomes 26123.47, rounds to 26123 and is kept as 2612.3.
        t.view.velocity = std::round(value * tenths) / tenths;
    } else if (t.view.model.kind.drag() && asks_own_coefficient(drag_model(*t.view.model.kind.drag()))) {
        // A model that asks for its own coefficient reads it from the model's field, the others
        // from the card's. untrue relies on this split.
        t.view.model.g7_coefficient = value;
    } else {
        t.view.coefficient = value;
    }
    // Stored after the untrue above, which would have cleared it, and before trued_mark, which is
    // given the view to word the message.
    t.view.trued = fit;
    t.view.message = trued_mark(t.view) + ".";
    return KeyOutcome::done;
}
KeyOutcome true_velocity(Truing& t, const Key&) { return solve(t, TruedFigure::velocity); }
KeyOutcome true_coefficient(Truing& t, const Key&) { return solve(t, TruedFigure::coefficient); }
KeyOutcome untrued(Truing& t, const Key&) {
    if (!t.view.trued) return KeyOutcome::refused;
    untrue(t.view);
    t.view.message = "The card flies the untrued figures again.";
    return KeyOutcome::done;
}

// A figure of the zero day typed in the card's units, in the program's; Enter alone keeps
// `now` (none: today's). None for Escape, and with a message for one refused.
std::optional<std::optional<double>> zero_figure(Truing& t, std::string_view prompt, Quantity quantity, double lowest,
                                                 double highest, std::optional<double> now) {
    // The result has two layers: an empty outer value means stop, while a full outer one with
    // nothing inside means that today's figure stands. Callers test the outer layer and store the
    // inner one.
    const Units units = t.view.units;
    const std::string unit = quantity == Quantity::none ? "%" : std::string(unit_name(quantity, units));
    const Bounds bounds = bounds_in(lowest, highest, quantity, units);
    const std::string kept = now ? free_text(in_units(static_cast<float>(*now), quantity, units)) : "today's";
    const std::optional<std::string> line =
        ask_card_setting(t.console, prompt,
                         "In " + unit + ", " + free_text(bounds.lowest) + " to " + free_text(bounds.highest) +
                             "; Enter alone keeps " + kept);
    if (!line) return std::nullopt;
    if (line->empty()) return now;
    const std::optional<float> value = parse_float(*line);
    const double program = value ? from_units(*value, quantity, units) : 0;
    // The figure is held both to the bounds shown, in the card's units, and to the program's own
    // after conversion, so rounding in either can't let one through that is out of range.
    if (!value || !bounds.hold(*value) || !(program >= lowest && program <= highest)) {
        // The prompt is cut at its "  >" to name the figure: "Zero day's altitude  >  " gives
        // "Zero day's altitude".
        t.view.message =
            std::string(prompt.substr(0, prompt.find("  >"))) + " " + *line + " is refused: the zero day is unchanged.";
        return std::nullopt;
    }
    return std::optional<double>{program};
}

// Collects the answers in a copy and stores it only after the last prompt, so Escape or a refused
// figure at any step drops the earlier answers as well.
KeyOutcome zero_day(Truing& t, const Key&) {
    const ZeroDay now = t.view.zero_day.value_or(ZeroDay{});
    ZeroDay day = now;
    const auto temperature = zero_figure(t, card_zero_temperature_prompt, Quantity::temperature, lowest_temperature_f,
                                         highest_temperature_f, now.temperature_f);
    if (!temperature) return KeyOutcome::done;
    day.temperature_f = *temperature;
    const auto pressure = zero_figure(t, card_zero_pressure_prompt, Quantity::pressure, lowest_pressure_inhg,
                                      highest_pressure_inhg, now.pressure_inhg);
    if (!pressure) return KeyOutcome::done;
    day.pressure_inhg = *pressure;
    // Altitude is asked only when there is no station pressure. Clearing it first keeps a day from
    // holding both.
    day.altitude_ft.reset();
    if (!day.pressure_inhg) {
        const auto altitude = zero_figure(t, card_zero_altitude_prompt, Quantity::altitude, lowest_altitude_ft,
                                          highest_altitude_ft, now.altitude_ft);
        if (!altitude) return KeyOutcome::done;
        day.altitude_ft = *altitude;
    }
    const auto humidity = zero_figure(t, card_zero_humidity_prompt, Quantity::none, 0, 100, now.humidity_pct);
    if (!humidity) return KeyOutcome::done;
    day.humidity_pct = *humidity;
    // A day with no figure given is stored as no zero day at all, the state that stands for
    // today's air.
    if (day == ZeroDay{}) {
        t.view.zero_day.reset();
    } else {
        t.view.zero_day = day;
    }
    return KeyOutcome::done;
}

KeyOutcome back(Truing&, const Key&) { return KeyOutcome::closes; }

std::span<const TruingKey> truing_keys() {
    constexpr HintPlace line = HintPlace::screen;
    // Static because the span returned points into it. Z has no place in the hint line, as draw
    // gives it a row of its own.
    static const TruingKey keys[] = {
        {letter('a'), nullptr, "A", "add an observation", "A add", line, 0, add},
        {letter('d'), nullptr, "D", "remove an observation by its line", "D remove", line, 0, remove},
        {letter('v'), nullptr, "V", "true the muzzle velocity", "V velocity", line, 0, true_velocity},
        {letter('c'), nullptr, "C", "true the coefficient", "C coefficient", line, 0, true_coefficient},
        {letter('u'), nullptr, "U", "the untrued figures again", "U untrued", line, 0, untrued},
        {letter('z'), nullptr, "Z", "the zero's own day: the air the rifle was zeroed in", "Z zero day",
         HintPlace::none, 0, zero_day},
        {{keys::escape, keys::enter}, nullptr, "Esc", "back to the card (Enter too)", "Esc card", line, 0, back},
    };
    return keys;
}

// Cuts the text so that it ends at the card's last column, which long messages and refused input
// could otherwise run past.
void put(Console& console, int row, Colour colour, std::string_view text) {
    console.locate(row, left);
    console.set_colours(colour, card_paper);
    console.print_text(text.substr(0, static_cast<std::size_t>(last_card_column - left + 1)), false);
}

void draw(Truing& t) {
    Console& console = t.console;
    const CardView& view = t.view;
    console.set_colours(card_ink, card_paper);
    console.clear_screen();
    // The load with the card's own changes applied, so the title shows the velocity being flown,
    // trued or not.
    const LoadData load = card_load(t.load, view);
    put(console, title_row, card_label,
        std::string(truing_title) + "  " + model_name(view.model) + ", " +
            free_text(in_units(load.muzzle_velocity, Quantity::velocity, view.units)) + " " +
            std::string(unit_name(Quantity::velocity, view.units)));
    put(console, explanation_row, card_ink,
        "Each line a range and the come-up that hit there (+ up), or the path measured.");
    const std::string range_unit(unit_name(Quantity::range, view.units));
    for (std::size_t i = 0; i < view.observations.size(); ++i) {
        const Observation& o = view.observations[i];
        std::string text = std::to_string(i + 1) + "  " +
                           free_text(in_units(static_cast<float>(o.range), Quantity::range, view.units)) + " " +
                           range_unit + "  ";
        const double value = o.unit == ObservedUnit::inches
                                 ? in_units(static_cast<float>(o.value), Quantity::length, view.units)
                                 : o.value;
        text +=
            figure_text(value, residual_decimals) + " " +
            (o.unit == ObservedUnit::inches ? std::string(view.units == Units::metric ? "cm, the path" : "in, the path")
                                            : std::string(unit_word(o.unit)));
        // Residuals belong to the observations of the last fit, in order. A line added since then
        // has none, and the size check keeps it from reading past the end.
        if (view.trued && i < view.trued->residuals_moa.size()) {
            std::string residual = rounded(static_cast<float>(view.trued->residuals_moa[i]), residual_decimals);
            // A residual of -0.003 rounds to "-0.00". Text made only of minus, zeros and point is
            // replaced by a plain "0.00".
            if (residual.find_first_not_of("-0.") == std::string::npos) residual = rounded(0, residual_decimals);
            text += "  residual " + residual + " MOA";
        }
        put(console, first_line_row + static_cast<int>(i), card_figure, text);
    }
    const std::string zero = zero_day_mark(t.load, view);
    put(console, card_zero_day_row, card_ink,
        zero.empty() ? "Z: the zero's own day; the rifle was zeroed in today's air." : "Z: " + zero);
    if (!view.message.empty()) put(console, message_row, card_ink, view.message);
    const std::vector<KeyHint> hints = key_hints(truing_keys());
    put(console, keys_row, card_ink, hint_line(hints, HintPlace::screen));
    console.set_colours(card_ink, card_paper);
    console.locate(keys_row, last_card_column);
}

}  // namespace

void ask_velocity_beside_truing(Console& console, const LoadData& load, CardView& view) {
    const CardView before = view;
    ask_velocity(console, load, view);
    // Enter, Escape and a refusal leave the velocity equal to the one before, so this one
    // comparison covers them, and also the same figure typed again.
    if (!before.trued || view.velocity == before.velocity) return;
    // Saved first because untrue puts the earlier velocity back when the velocity was the figure
    // trued, which would lose what was just typed.
    const float typed = view.velocity;
    untrue(view);
    view.velocity = typed;
    view.message = untrued_for("velocity");
}

void ask_model_beside_truing(Console& console, const LoadData& load, CardView& view) {
    if (!view.trued) {
        ask_model(console, load, view);
        return;
    }
    // Asked of the untrued card: the closed form's bounds and a coefficient offered are
    // the untrued figures'.
    CardView untrued_view = view;
    untrue(untrued_view);
    ask_model(console, load, untrued_view);
    // With the kind unchanged, only the message is taken over; the copy is dropped and the card
    // keeps its truing.
    if (untrued_view.model.kind == view.model.kind) {
        view.message = untrued_view.message;
        return;
    }
    // The copy is already untrued and holds the new model, so assigning it changes the model and
    // ends the truing in one step. Its observations come along.
    view = untrued_view;
    // A message from ask_model comes first; the note on the lost truing fills in only when there
    // is none.
    if (view.message.empty()) view.message = untrued_for("model");
}

void run_card_truing(Console& console, const LoadData& load, CardView& view) {
    if (!view.model.kind.point_mass()) {
        view.message = std::string(truing_needs_point_mass);
        return;
    }
    // Taken before the first drawing clears the screen, so the card can be put back without
    // drawing it again.
    const Console::Snapshot card = console.snapshot();
    Truing truing{console, load, view};
    view.message.clear();
    for (;;) {
        draw(truing);
        const Key key = console.wait_key();
        // Cleared after the key and before its handler: each message stays up until the next key,
        // and one the handler sets lives to be drawn.
        view.message.clear();
        const KeyOutcome outcome = act_on_key(truing_keys(), truing, key);
        if (outcome == KeyOutcome::closes) break;
        if (outcome == KeyOutcome::refused) console.bell();
    }
    console.restore(card);
}

}  // namespace quorvan
