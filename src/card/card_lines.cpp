// The range card's lines: its heading, its table's rows and its message.
#include "card/card_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "card/card_point_blank.h"
#include "card/card_solve.h"
#include "console/console.h"
#include "console/fields.h"
#include "console/number_format.h"
#include "flight/figure_text.h"

namespace quorvan {

namespace {

// Lays the card out as lines of coloured pieces, each with its own column, and can flatten such a
// line to plain text. CardTable drives it: it works out the rows of the page asked for, fits the
// columns to them, draws the heading and the rows against those columns, and ends with a message
// line. Rows and drawn lines are kept between calls, and the drawn ones are thrown away when a
// page needs other column edges. The heading and the rows must share one set of columns, or the
// figures no longer stand under their names.
constexpr std::uint8_t rule_glyph = 196;  // ─, a hyphen on paper
// The notice of a row without figures starts here, whatever columns the view has.
constexpr int no_figures_column = 10;
// A heading value before the next label, with a blank between (on paper too).
constexpr int heading_value_room = 13;

// Where the load's labels and values stand on rows 2 to 4.
constexpr int label_columns[] = {2, 28, 54};
// Values therefore start at columns 14, 40 and 66. One of 13 characters from column 14 ends at 26,
// which leaves column 27 blank before the label at 28.
constexpr int value_offset = 12;  // a value begins this many columns after its label's column

// Takes at most three pairs, as label_columns has three entries and the index is not checked.
CardLine load_row(std::initializer_list<std::pair<std::string, std::string>> items) {
    CardLine line;
    int i = 0;
    for (const auto& [name, value] : items) {
        line.push_back({label_columns[i], card_label, name});
        line.push_back({label_columns[i] + value_offset, card_figure, value});
        ++i;
    }
    return line;
}

// Puts the last character on `edge`: five characters with an edge of 30 start at 26. Text too long
// for that starts at column 1 and runs past the edge instead of getting a column below 1.
CardPiece right_at(int edge, Colour colour, std::string text) {
    const int column = std::max(edge - static_cast<int>(text.size()) + 1, 1);
    return {column, colour, std::move(text)};
}

// `range` is in the card's units, so the load's zero and target are converted before they are
// compared. The comparison is exact: a row a fraction away gets no word. The zero and the target
// win over "below"; the caller's warning colour still shows that such a row is past a limit.
std::string mark_of(const LoadData& load, float range, Units units, bool past_limit) {
    const bool zero = range == in_units(load.zero_range, Quantity::range, units);
    const bool target = range == in_units(load.target_range, Quantity::range, units);
    // "zero, target" would run past column 79, on the screen and on paper alike.
    if (zero && target) return "both";
    if (zero) return "zero";
    if (target) return "target";
    return past_limit ? "below" : "";
}

// Why the first row shown without figures has none, or what the marks of the rows shown
// mean, or nothing.
std::string reason_shown(const CardFigures& figures, const std::vector<CardRow>& rows, Units units) {
    // Two passes, so that a row without figures lower on the page is explained before a mark
    // higher up.
    for (const CardRow& row : rows) {
        if (row.reach != Reach::within) return card_reach_text(figures, row, units);
    }
    for (const CardRow& row : rows) {
        if (row.past_reach) return std::string(past_reach_note) + "; M: G1 or G7";
    }
    return {};
}

}  // namespace

std::string coefficient_text(const LoadData& load, const CardModel& model) {
    const std::optional<DragFunction>& drag = model.kind.drag();
    // Without a drag function the load's own coefficient is shown bare; with one, the coefficient
    // the model uses is shown, followed by the function's name so that the two are not confused.
    if (!drag) return free_text(load.ballistic_coefficient);
    return free_text(model_coefficient(load, model)) + " " + std::string(drag_function_name(*drag));
}

std::pair<std::string, std::string> wind_item(const CardView& view) {
    const std::string speed = free_text(view.wind) + " " + std::string(unit_name(Quantity::wind, view.units));
    // At full value the angle says nothing more than the label does, so it is left out. The wind
    // is already in the card's units.
    if (view.model.wind_angle == full_value_wind_angle) return {"Crosswind", speed};
    // The longest that keeps a blank before the next label: "15 mph 120 deg", "15 mph 120",
    // "161 km/h 338", or the speed alone.
    const std::string angle = free_text(view.model.wind_angle);
    const std::string whole =
        free_text(std::round(view.wind)) + " " + std::string(unit_name(Quantity::wind, view.units));
    // Tried from the fullest to the shortest. "15 mph 45 deg" has 13 characters and fits; "15 mph
    // 120 deg" has 14 and drops its last word. A wind of 12.5 mph at 337.5 is too long in both
    // exact forms and ends as "13 mph 338".
    for (const std::string& value : {speed + " " + angle + " deg", speed + " " + angle,
                                     whole + " " + free_text(std::round(view.model.wind_angle))}) {
        if (static_cast<int>(value.size()) <= heading_value_room) return {"Wind", value};
    }
    // Reached only when even the rounded form is too long; the cut keeps the next label clear.
    return {"Wind", speed.substr(0, heading_value_room)};
}

// Gives seven lines whatever the settings: the title, three rows of the load, the headings, their
// units and the rule. The table's rows are appended right after them.
std::vector<CardLine> card_heading_lines(const LoadData& form_load, const CardView& view,
                                         const std::vector<CardColumn>& columns, const HuntingTexts& hunting) {
    // The load as the view changes it, a trued figure for instance, is what the heading shows. The
    // form's own load is still needed below for zero_day_mark, which makes this change itself.
    const LoadData load = card_load(form_load, view);
    std::vector<CardLine> lines;
    // The air ends the title's row; a long cartridge gives way to it.
    const std::string air = air_name(view.model.air, view.units);
    const int air_column = last_card_column - static_cast<int>(air.size()) + 1;
    const int cartridge_column = label_columns[0] + value_offset;
    // The cartridge is cut to end one blank before the air. With the air starting at column 60 it
    // has 45 characters, columns 14 to 58. The floor of 0 matters because a negative length would
    // turn into a huge one when cast.
    lines.push_back(
        {{card_left_margin, card_label, "RANGE CARD"},
         {cartridge_column, card_figure,
          load.cartridge.substr(0, static_cast<std::size_t>(std::max(air_column - cartridge_column - 1, 0)))},
         {air_column, card_figure, air}});
    const Units units = view.units;
    const auto in = [&](float imperial, Quantity quantity) {
        return free_text(in_units(imperial, quantity, units)) + " " + std::string(unit_name(quantity, units));
    };
    const std::string range_unit = " " + std::string(unit_name(Quantity::range, units));
    // The weight is in grains on a metric card too, so it does not go through `in`.
    lines.push_back(load_row({{"Bullet", free_text(load.bullet_weight) + " gr"},
                              {"Coefficient", coefficient_text(load, view.model)},
                              {"Velocity", in(load.muzzle_velocity, Quantity::velocity)}}));
    lines.push_back(load_row({{"Sight", in(load.sight_height, Quantity::length)},
                              {"Zero", in(load.zero_range, Quantity::range)},
                              {"Target", in(load.target_range, Quantity::range)}}));
    lines.push_back(load_row(
        {wind_item(view), {"Step", free_text(view.step) + range_unit}, {"Model", model_name(view.model.kind)}}));
    CardLine headings;
    CardLine unit_names;
    for (const CardColumn& column : columns) {
        // Right-aligned on the same edges as the figures in card_table_line.
        headings.push_back(right_at(column.right_edge, card_label, std::string(column.heading)));
        unit_names.push_back(right_at(column.right_edge, card_label, std::string(column.unit)));
    }
    lines.push_back(headings);
    lines.push_back(unit_names);
    CardLine rule{{card_left_margin, card_ink, repeat_char(last_card_column - card_left_margin + 1, rule_glyph)}};
    // A trued figure and the bullet's stability stand in the rule, once set; where both do
    // not fit whole, each gives up its last clause.
    const std::string stability =
        view.model.kind.point_mass() ? stability_heading(view.model.forces, load, view.model.air, units) : "";
    const std::string trued = trued_mark(view);
    const std::string zero = zero_day_mark(form_load, view);
    constexpr int rule_text_indent = 2;  // rule glyphs before it
    const int column = card_left_margin + rule_text_indent;
    // Leaves space for the blank on either side of the text and for at least one rule glyph after
    // it: text of the full length ends, with its blank, one column before last_card_column.
    const auto room = static_cast<std::size_t>(last_card_column - column - 2);
    // Puts the semicolon in only when both sides have text, so unset parts leave no stray
    // separators.
    const auto joined = [](const std::string& first, const std::string& second) {
        return first.empty() || second.empty() ? first + second : first + "; " + second;
    };
    // The point-blank range and the limits, where set, follow the zero day, and stay where
    // the stability gives way.
    const std::string set = joined(hunting.point_blank.empty() ? "" : "MPBR " + hunting.point_blank, hunting.limits);
    std::string text = joined(joined(joined(trued, zero), set), stability);
    // Cuts the "(before ...)" clause that trued_mark puts last. An empty mark stays empty.
    const std::string short_trued = trued.substr(0, trued.find(" ("));
    // The zero day's shift without the zero day's figures: "Zero day: 1.3 in high at 100 yd".
    const std::size_t said = zero.find(": ");
    const std::string shift = said == std::string::npos ? zero : "Zero day" + zero.substr(said);
    // The text shrinks in steps: first the trued figure, the zero day and the stability lose their
    // details, then the stability goes altogether if hunting texts are set. Whatever is still too
    // long is cut at the end of the room.
    if (text.size() > room) {
        text = joined(joined(joined(short_trued, shift), set), stability.substr(0, stability.find("; ")));
    }
    if (text.size() > room && !set.empty()) text = joined(joined(short_trued, shift), set);
    // The hit view says there what its chance is of.
    if (shows_hit_chance(column_view(view))) text = hit_rule_text(view);
    // The text is laid over the rule as a later piece, so drawing the pieces in order matters: the
    // other way round the glyphs would cover it.
    if (!text.empty()) rule.push_back({column, card_figure, " " + text.substr(0, room) + " "});
    lines.push_back(rule);
    return lines;
}

// `columns` must not be empty, and its first entry must be the range, which is written even for a
// row without figures.
CardLine card_table_line(const LoadData& load, const CardRow& row, const std::vector<CardColumn>& columns,
                         const ClickValue& click, const HuntingLimits& limits) {
    const Units units = columns.front().units;
    // The mark of a row past the closed form's reach follows its Mach figure, or the last
    // figure of a view without one.
    std::size_t marked = columns.size() - 1;
    // Starts from the last column and moves to the Mach figure's when the view has one.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].figure == CardFigure::mach) marked = i;
    }
    CardLine line;
    int used = 0;  // columns taken so far
    // Right-aligns a figure while keeping count of the last column taken, which aligned_start gets
    // along with the edge. Five characters starting at column 20 set `used` to 24. The size has to
    // be read before the text is moved away.
    const auto add = [&](int edge, Colour colour, std::string text) {
        const int column = aligned_start(edge, text.size(), used);
        used = column + static_cast<int>(text.size()) - 1;
        line.push_back({column, colour, std::move(text)});
    };
    add(columns[0].right_edge, card_ink, free_text(row.range));
    if (row.reach != Reach::within) {
        const std::string_view none = "no figures: beyond the model's reach";
        // This piece has a fixed column and bypasses `add`, so `used` is set by hand: 36
        // characters from column 10 end at 45.
        line.push_back({no_figures_column, card_warning, std::string(none)});
        used = no_figures_column + static_cast<int>(none.size()) - 1;
    } else {
        for (std::size_t i = 1; i < columns.size(); ++i) {
            const std::string shown =
                columns[i].clicks ? click_text(row, columns[i], click) : figure_text(row, columns[i]);
            // A dash holds the place of a figure the row does not have, so that an empty column is
            // not taken for a fault of the layout.
            add(columns[i].right_edge, card_figure, shown.empty() ? "-" : shown);
            if (i == marked && row.past_reach) {
                // Right after the figure, in the blank before the marks.
                line.push_back({used + 1, card_warning, std::string(past_reach_mark)});
                // The mark takes one column of its own; counting it keeps the next figure and the
                // word at the row's end clear of it.
                ++used;
            }
        }
    }
    // A row without figures is left out of the test, as it has no energy or velocity to compare
    // with the limits.
    const bool past_limit = row.reach == Reach::within && past_limits(row, limits).any();
    if (const std::string mark = mark_of(load, row.range, units, past_limit); !mark.empty()) {
        // Normally a fixed gap right of the last column, but at least one blank after what was
        // written: with `used` at 70 the word starts at 72 or later.
        line.push_back({std::max(columns.back().right_edge + card_mark_gap, used + 2),
                        past_limit ? card_warning : card_label, mark});
    }
    return line;
}

std::string card_reach_text(const CardFigures& figures, const CardRow& row, Units units) {
    // No row has figures: no range to name.
    if (row.reach == Reach::zero_past_reach) return "No figures: " + figures.reason(row, units) + " (M: G1, G7).";
    // The hint to change the model is added only when the closed form is what ends, since the
    // other reasons are not tied to it here.
    return "No figures at " + free_text(row.range) + " " + std::string(unit_name(Quantity::range, units)) + ": " +
           figures.reason(row, units) + (row.reach == Reach::closed_form_ends ? " (M: G1, G7)." : ".");
}

// Columns count from 1, so a piece at column 2 lands at index 1, and no piece may have a column
// below 1. Later pieces overwrite earlier ones where they overlap. "ab" at 2 and "c" at 6 give a
// blank, "ab", two blanks and "c".
std::string plain_text(const CardLine& line) {
    std::string text;
    for (const CardPiece& piece : line) {
        if (static_cast<int>(text.size()) < piece.column - 1)
            text.resize(static_cast<std::size_t>(piece.column - 1), ' ');
        text.replace(static_cast<std::size_t>(piece.column - 1), piece.text.size(), piece.text);
    }
    for (char& c : text) {
        // The cast is needed where char is signed: there the glyph's 196 reads as -60 and would
        // never match.
        if (static_cast<std::uint8_t>(c) == rule_glyph) c = '-';
    }
    // Drops trailing blanks. On a blank line the search finds nothing, and adding 1 to that result
    // wraps to 0, which gives an empty text.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<CardColumn> card_table_columns(const CardView& view, const std::vector<CardRow>& rows) {
    const std::vector<CardColumn> columns = view_columns(column_view(view), view.units);
    // Measured from these rows alone, so another page may get other edges.
    ColumnWidths widths(columns);
    for (const CardRow& row : rows) {
        widths.add(row);
        if (row.reach != Reach::within) continue;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The clicks are measured separately because their text depends on the view's click
            // value, which the row does not carry. Rows without figures are skipped, as they show
            // a notice in place of clicks.
            if (columns[i].clicks) widths.add_text(i, click_text(row, columns[i], *view.click).size());
        }
    }
    return widths.within(last_card_column);
}

// `decimals` sets the places of the ranges only; the limits are rounded to whole units and the
// zone is shown as entered.
HuntingTexts card_hunting_texts(const LoadData& form_load, const CardView& view, int decimals) {
    HuntingTexts texts;
    const Units units = view.units;
    const std::string range_unit(unit_name(Quantity::range, units));
    const auto at = [&](double yards) {
        return rounded(in_units(static_cast<float>(yards), Quantity::range, units), decimals);
    };
    const LoadData load = card_load(form_load, view);
    // The view holds the wind in the card's units, while the point-blank range is worked out in
    // the program's.
    const float wind_mph = from_units(view.wind, Quantity::wind, units);
    if (view.vital) {
        const std::string zone = free_text(in_units(*view.vital, Quantity::length, units)) + " " +
                                 std::string(unit_name(Quantity::length, units)) + " zone";
        const std::optional<PointBlank> blank = card_point_blank(load, view.model, wind_mph, *view.vital);
        texts.point_blank = blank ? at(blank->range) + " " + range_unit + " in a " + zone + ": zero " +
                                        at(blank->zero) + ", near " + at(blank->near_zero) + ", far " +
                                        at(blank->far_zero) + " " + range_unit
                                  : "none in a " + zone + ": no zero within reach";
    }
    // The figures are set up only when a limit is given, as finding the ranges means working out
    // many rows.
    if (view.limits.energy || view.limits.velocity) {
        CardFigures figures = card_figures(form_load, view);
        const LimitRanges ranges = limit_ranges(figures, load, view.limits);
        // Adds one clause, such as "Energy 1000 ft-lb to 312 yd", with a comma before it if
        // another stands there already. A limit with no range found says "beyond reach".
        const auto limit = [&](std::string_view what, const std::optional<float>& value, Quantity quantity,
                               const std::optional<double>& range) {
            if (!value) return;
            texts.limits += std::string(texts.limits.empty() ? "" : ", ") + std::string(what) + " " +
                            free_text(std::round(in_units(*value, quantity, units))) + " " +
                            std::string(unit_name(quantity, units)) +
                            (range ? " to " + at(*range) + " " + range_unit : " beyond reach");
        };
        limit("Energy", view.limits.energy, Quantity::energy, ranges.energy);
        // Lower case after the energy's clause, a capital when the velocity opens the text.
        limit(texts.limits.empty() ? "Velocity" : "velocity", view.limits.velocity, Quantity::velocity,
              ranges.velocity);
    }
    return texts;
}

// The columns are laid out for the rows a page shows: a page of wide figures widens them
// (and their headings), the others keep the columns as written.
CardTable::CardTable(const LoadData& load, const CardView& view)
    : units_(view.units),
      load_(load),
      view_(view),
      figures_(card_figures(load, view)),
      ranges_(card_view_ranges(load, view, figures_)),
      rows_(ranges_.size()),
      hunting_(card_hunting_texts(load, view, 0)),
      lines_(ranges_.size()),
      shows_hits_(shows_hit_chance(column_view(view))),
      hits_(load, view, shows_hits_ ? ranges_ : std::vector<float>{}),
      hit_note_(hit_uncertainty_text(view, last_card_column - card_left_margin + 1)) {}

// Only the first row and the message are taken from the `view` passed in; units, click, limits and
// the rest come from the view the table was made with. A change to one of those needs a new
// CardTable, or the old figures stay on show.
std::vector<CardLine> CardTable::lines(const CardView& view) {
    std::vector<CardRow> rows;
    for (std::size_t i = static_cast<std::size_t>(std::max(view.first, 0));
         i < ranges_.size() && i < static_cast<std::size_t>(view.first + card_table_rows); ++i) {
        // A row is worked out the first time a page shows it and then kept, so paging back costs
        // no new flight. The chance of a hit is filled in before the row is copied, so that the
        // columns are measured with it.
        if (!rows_[i]) {
            rows_[i] = figures_.row_in(ranges_[i], units_);
            if (shows_hits_) hits_.fill(i, *rows_[i]);
        }
        rows.push_back(*rows_[i]);
    }
    const std::vector<CardColumn> columns = card_table_columns(view_, rows);
    const auto same_edges = [](const CardColumn& a, const CardColumn& b) { return a.right_edge == b.right_edge; };
    // Lines already drawn stand at the old edges, so new edges clear them all along with the
    // heading. The first call has no heading yet and comes through here too.
    if (head_.empty() || !std::equal(columns.begin(), columns.end(), columns_.begin(), columns_.end(), same_edges)) {
        columns_ = columns;
        head_ = card_heading_lines(load_, view_, columns_, hunting_);
        std::fill(lines_.begin(), lines_.end(), std::nullopt);
    }
    std::vector<CardLine> lines = head_;
    for (std::size_t i = static_cast<std::size_t>(std::max(view.first, 0));
         i < ranges_.size() && i < static_cast<std::size_t>(view.first + card_table_rows); ++i) {
        // The loop has the same bounds as the one above, which is why the row can be read here
        // without a check.
        if (!lines_[i]) lines_[i] = card_table_line(load_, *rows_[i], columns_, *view_.click, view_.limits);
        lines.push_back(*lines_[i]);
    }
    // Pads a short page with empty lines so that the message lands on its own row. One line is
    // added in each branch below, so the result has card_message_row lines.
    lines.resize(card_message_row - 1);
    // One line serves four uses, in order of weight: the answer to a key, a reason or mark to
    // explain, the uncertainties of the hit view, or nothing.
    if (!view.message.empty()) {
        lines.push_back({{card_left_margin, card_ink, view.message}});
    } else if (const std::string reason = reason_shown(figures_, rows, units_); !reason.empty()) {
        lines.push_back({{card_left_margin, card_warning, reason}});
    } else if (shows_hits_ && hits_.figured()) {
        lines.push_back({{card_left_margin, card_ink, hit_note_}});
    } else {
        lines.emplace_back();
    }
    return lines;
}

// For a single page: the table and its kept rows are gone afterwards, so a caller that pages
// should hold a CardTable.
std::vector<CardLine> card_lines(const LoadData& load, const CardView& view) {
    return CardTable(load, view).lines(view);
}

// The earlier value stands in brackets at the end because card_heading_lines cuts the text at " ("
// when the rule is short of room.
std::string trued_mark(const CardView& view) {
    if (!view.trued) return {};
    const TruingFit& fit = *view.trued;
    if (fit.solved == TruedFigure::velocity) {
        const std::string unit(unit_name(Quantity::velocity, view.units));
        const auto shown = [&](double fps) {
            return figure_text(in_units(static_cast<float>(fps), Quantity::velocity, view.units), 1);
        };
        return "Trued velocity " + shown(fit.value) + " " + unit + " (before " + shown(fit.before) + ")";
    }
    return "Trued coefficient " + significant_text(fit.value) + " (before " + significant_text(fit.before) + ")";
}

std::string zero_day_mark(const LoadData& form_load, const CardView& view) {
    // The shift comes from flying two shots, which only a point-mass card does, so other models
    // get no mark.
    if (!view.zero_day || !view.model.kind.point_mass()) return {};
    const LoadData load = card_load(form_load, view);
    const AirSetting& air = view.model.air;
    const Shot today = point_mass_shot(load, view.model, from_units(view.wind, Quantity::wind, view.units));
    // The card has no powder sensitivity: the velocity is the same on both days.
    const double today_powder = *zero_day_air({}, air).temperature_f;
    // The zero day's shot is derived from today's, so the two differ only in what the zero day
    // changes. The shift may be none, and zero_day_text is given it either way.
    const std::optional<ZeroShift> shift =
        zero_shift(zero_day_shot(today, *view.zero_day, air, today_powder, 0), today);
    return zero_day_text(*view.zero_day, air, shift, load.zero_range, view.units);
}

}  // namespace quorvan
