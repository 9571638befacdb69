// The range card on the screen and on paper: its lines, its drawing and its keys.
#include "card/card_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "card/card_paper.h"
#include "card/card_settings.h"
#include "console/fields.h"
#include "console/keys.h"

namespace quorvan {

namespace {

// ---------------------------------------------------------------- colours and places

constexpr Colour paper = Colour::light_grey;  // every item stands on white
constexpr Colour ink = Colour::black;         // the ranges, the rule, the keys, the messages
constexpr Colour label = Colour::red;         // the title, the labels and headings, the marks
constexpr Colour figure = Colour::blue;       // the figures
constexpr Colour warning = Colour::green;     // what has no figures, and why

constexpr std::uint8_t rule_glyph = 196;  // ─, a hyphen on paper
constexpr int message_row = 23;
constexpr int keys_row = 24;
constexpr int left_margin = 2;
constexpr int last_card_column = 79;  // nothing is drawn in column 80
constexpr int no_figures_column = 10;

// Where the load's labels and values stand on rows 2 to 4.
constexpr int label_columns[] = {2, 28, 54};
constexpr int value_offset = 12;  // a value begins this many columns after its label's column

constexpr std::string_view card_give_up_hint = "Esc gives the card up";

constexpr Key page_up = scan_key(scan::page_up);
constexpr Key page_down = scan_key(scan::page_down);

// ---------------------------------------------------------------- the lines

CardLine load_row(std::initializer_list<std::pair<std::string, std::string>> items) {
    CardLine line;
    int i = 0;
    for (const auto& [name, value] : items) {
        line.push_back({label_columns[i], label, name});
        line.push_back({label_columns[i] + value_offset, figure, value});
        ++i;
    }
    return line;
}

CardPiece right_at(int edge, Colour colour, std::string text) {
    const int column = std::max(edge - static_cast<int>(text.size()) + 1, 1);
    return {column, colour, std::move(text)};
}

std::string mark_of(const LoadData& load, float range, Units units) {
    const bool zero = range == in_units(load.zero_range, Quantity::range, units);
    const bool target = range == in_units(load.target_range, Quantity::range, units);
    // "zero, target" would run past column 79, on the screen and on paper alike.
    if (zero && target) return "both";
    if (zero) return "zero";
    if (target) return "target";
    return {};
}

}  // namespace

CardLine card_table_line(const LoadData& load, const CardRow& row, Units units) {
    const CardColumns& columns = card_columns_in(units);
    CardLine line;
    int used = 0;  // columns taken so far
    const auto add = [&](int edge, Colour colour, std::string text) {
        const int column = aligned_start(edge, text.size(), used);
        used = column + static_cast<int>(text.size()) - 1;
        line.push_back({column, colour, std::move(text)});
    };
    add(columns[0].right_edge, ink, free_text(row.range));
    if (row.reach != Reach::within) {
        const std::string_view none = "no figures: beyond the model's reach";
        line.push_back({no_figures_column, warning, std::string(none)});
        used = no_figures_column + static_cast<int>(none.size()) - 1;
    } else {
        for (std::size_t i = 1; i < columns.size(); ++i) {
            const std::string shown = figure_text(row, columns[i]);
            add(columns[i].right_edge, figure, shown.empty() ? "-" : shown);
            if (columns[i].figure == CardFigure::mach && row.past_reach) {
                // Right after the figure, in the blank before the marks.
                line.push_back({used + 1, warning, std::string(past_reach_mark)});
                ++used;
            }
        }
    }
    if (const std::string mark = mark_of(load, row.range, units); !mark.empty()) {
        line.push_back({std::max(card_mark_column, used + 2), label, mark});
    }
    return line;
}

std::string card_reach_text(const CardFigures& figures, const CardRow& row, Units units) {
    return "No figures at " + free_text(row.range) + " " + std::string(unit_name(Quantity::range, units)) + ": " +
           figures.reason(row, units) + (row.reach == Reach::closed_form_ends ? " (M: G1, G7)." : ".");
}

namespace {

// Why the first row shown without figures has none, or what the marks of the rows shown
// mean, or nothing.
std::string reason_shown(const CardFigures& figures, const std::vector<CardRow>& rows, Units units) {
    for (const CardRow& row : rows) {
        if (row.reach != Reach::within) return card_reach_text(figures, row, units);
    }
    for (const CardRow& row : rows) {
        if (row.past_reach) return std::string(past_reach_note) + "; M: G1 or G7";
    }
    return {};
}

// Rows 1 to 7: the title, the load, the headings and the rule.
std::vector<CardLine> head_lines(const LoadData& form_load, const CardView& view) {
    const LoadData load = card_load(form_load, view);
    std::vector<CardLine> lines;
    // The air ends the title's row; a long cartridge gives way to it.
    const std::string air = air_name(view.model.air, view.units);
    const int air_column = last_card_column - static_cast<int>(air.size()) + 1;
    const int cartridge_column = label_columns[0] + value_offset;
    lines.push_back(
        {{left_margin, label, "RANGE CARD"},
         {cartridge_column, figure,
          load.cartridge.substr(0, static_cast<std::size_t>(std::max(air_column - cartridge_column - 1, 0)))},
         {air_column, figure, air}});
    const Units units = view.units;
    const auto in = [&](float imperial, Quantity quantity) {
        return free_text(in_units(imperial, quantity, units)) + " " + std::string(unit_name(quantity, units));
    };
    const std::string range_unit = " " + std::string(unit_name(Quantity::range, units));
    lines.push_back(load_row({{"Bullet", free_text(load.bullet_weight) + " gr"},
                              {"Coefficient", coefficient_text(load, view.model)},
                              {"Velocity", in(load.muzzle_velocity, Quantity::velocity)}}));
    lines.push_back(load_row({{"Sight", in(load.sight_height, Quantity::length)},
                              {"Zero", in(load.zero_range, Quantity::range)},
                              {"Target", in(load.target_range, Quantity::range)}}));
    lines.push_back(load_row({wind_item(view),
                              {"Step", free_text(view.step) + range_unit},
                              {"Model", std::string(model_name(view.model.kind))}}));
    CardLine headings;
    CardLine unit_names;
    for (const CardColumn& column : card_columns_in(units)) {
        headings.push_back(right_at(column.right_edge, label, std::string(column.heading)));
        unit_names.push_back(right_at(column.right_edge, label, std::string(column.unit)));
    }
    lines.push_back(headings);
    lines.push_back(unit_names);
    lines.push_back({{left_margin, ink, repeat_char(last_card_column - left_margin + 1, rule_glyph)}});
    return lines;
}

const std::string_view keys_text = "Up Dn PgUp PgDn +-  W wind  M model  A air  V velocity  U units  P print  Esc";

// ---------------------------------------------------------------- the keys

int clamped_first(int first, std::size_t ranges) {
    const int last_first = std::max(static_cast<int>(ranges) - card_table_rows, 0);
    return std::clamp(first, 0, last_first);
}

// The step after `step` in the direction `by` (+1 longer, -1 shorter), or none at the end.
std::optional<float> next_step(float step, int by) {
    const auto at = std::find(std::begin(card_steps), std::end(card_steps), step);
    const auto index = static_cast<int>(at - std::begin(card_steps)) + by;
    if (at == std::end(card_steps) || index < 0 || index >= static_cast<int>(std::size(card_steps))) {
        return std::nullopt;
    }
    return card_steps[index];
}

// A new step, the table starting at the first range not shorter than the one on top.
bool change_step(const LoadData& load, CardView& view, int by) {
    const std::optional<float> step = next_step(view.step, by);
    if (!step) return false;
    const std::vector<float> before = card_screen_ranges(load, view);
    const float top = before.empty() ? 0 : before[static_cast<std::size_t>(clamped_first(view.first, before.size()))];
    view.step = *step;
    const std::vector<float> after = card_screen_ranges(load, view);
    const auto at = std::lower_bound(after.begin(), after.end(), top);
    view.first = clamped_first(static_cast<int>(at - after.begin()), after.size());
    return true;
}

// Whether a wind speed was taken.
bool ask_wind(Console& console, CardView& view) {
    console.set_colours(ink, paper);
    console.locate(message_row, 1);
    console.print_spaces(last_card_column);
    console.locate(message_row, left_margin);
    const std::string line = console.input_line(
        EntryName::card_wind, view.units == Units::metric ? card_metric_wind_prompt : card_wind_prompt);
    // A number as the form takes one (Enter alone is 0); anything else leaves the wind as
    // it was and says so in place, the card unscrolled.
    const NumberField field = parse_number_field(line);
    if (field.refusal != FieldRefusal::none || !std::isfinite(field.value)) {
        view.message = "The wind speed is a number: it is unchanged.";
        return false;
    }
    view.wind = field.value;
    return true;
}

// The other system of units: the wind converted to a tenth, the step's number kept, the
// table starting at the range nearest the one on top (so that U twice gives it back).
void change_units(const LoadData& load, CardView& view) {
    const std::vector<float> before = card_screen_ranges(load, view);
    const float top = before.empty() ? 0 : before[static_cast<std::size_t>(clamped_first(view.first, before.size()))];
    const float top_yards = from_units(top, Quantity::range, view.units);
    const float wind_mph = from_units(view.wind, Quantity::wind, view.units);
    view.units = view.units == Units::metric ? Units::imperial : Units::metric;
    constexpr float tenths = 10;
    view.wind = std::round(in_units(wind_mph, Quantity::wind, view.units) * tenths) / tenths;
    const std::vector<float> after = card_screen_ranges(load, view);
    const float top_now = in_units(top_yards, Quantity::range, view.units);
    const auto nearest = std::min_element(
        after.begin(), after.end(), [&](float a, float b) { return std::abs(a - top_now) < std::abs(b - top_now); });
    view.first = clamped_first(static_cast<int>(nearest - after.begin()), after.size());
}

void print_card(Console& console, Printer& printer, const LoadData& load, CardView& view) {
    view.message = "Printing the card";
    draw_range_card(console, load, view);
    console.present();
    console.set_colours(ink, paper);
    const std::string date = view.paper_date.empty() ? card_date_today() : view.paper_date;
    const Printed printed =
        print_with_recovery(console, printer, [&] { return print_range_card(printer, load, view, date); },
                            card_give_up_hint, {message_row, left_margin});
    view.message = note_text(printed.done ? "The card was " : "The card was not printed: ", printed.note, status_room);
}

}  // namespace

// ---------------------------------------------------------------- the ranges and the view

LoadData card_load(const LoadData& load, const CardView& view) {
    LoadData changed = load;
    if (view.velocity != 0) changed.muzzle_velocity = view.velocity;
    return changed;
}

CardFigures card_figures(const LoadData& load, const CardView& view) {
    return CardFigures(card_load(load, view), view.model, from_units(view.wind, Quantity::wind, view.units));
}

namespace {

std::vector<float> ranges_of(const LoadData& load, const CardView& view, CardFigures& figures) {
    const float step = view.step;
    const Units units = view.units;
    std::vector<float> multiples;
    for (int i = 1; i <= most_card_rows; ++i) {
        const float x = nth_multiple(i, step);
        multiples.push_back(x);
        if (figures.row_in(x, units).reach != Reach::within) break;
    }
    return card_ranges(
        step, multiples.back(),
        {in_units(load.zero_range, Quantity::range, units), in_units(load.target_range, Quantity::range, units)});
}

// The card for a load and everything in its view but the scroll and the message: its
// figures, ranges and heading, and each row and its line once worked out, so that a
// scroll works out only the rows it brings in.
class CardTable {
public:
    CardTable(const LoadData& load, const CardView& view)
        : load_(load),
          units_(view.units),
          figures_(card_figures(load, view)),
          ranges_(ranges_of(load, view, figures_)),
          head_(head_lines(load, view)),
          rows_(ranges_.size()),
          lines_(ranges_.size()) {}

    std::size_t size() const { return ranges_.size(); }

    // Rows 1 to 24 for the view's scroll and message.
    std::vector<CardLine> lines(const CardView& view) {
        std::vector<CardLine> lines = head_;
        std::vector<CardRow> rows;
        for (std::size_t i = static_cast<std::size_t>(std::max(view.first, 0));
             i < ranges_.size() && i < static_cast<std::size_t>(view.first + card_table_rows); ++i) {
            if (!rows_[i]) rows_[i] = figures_.row_in(ranges_[i], units_);
            if (!lines_[i]) lines_[i] = card_table_line(load_, *rows_[i], units_);
            rows.push_back(*rows_[i]);
            lines.push_back(*lines_[i]);
        }
        lines.resize(message_row - 1);
        if (!view.message.empty()) {
            lines.push_back({{left_margin, ink, view.message}});
        } else if (const std::string reason = reason_shown(figures_, rows, units_); !reason.empty()) {
            lines.push_back({{left_margin, warning, reason}});
        } else {
            lines.emplace_back();
        }
        lines.push_back({{left_margin, ink, std::string(keys_text)}});
        return lines;
    }

private:
    LoadData load_;
    Units units_;
    CardFigures figures_;
    std::vector<float> ranges_;
    std::vector<CardLine> head_;                  // rows 1 to 7
    std::vector<std::optional<CardRow>> rows_;    // by range, once worked out
    std::vector<std::optional<CardLine>> lines_;  // the same rows as shown
};

// Rows 1 to 24 on the screen, in their colours, over a cleared screen.
void draw_lines(Console& console, const std::vector<CardLine>& lines) {
    console.set_colours(ink, paper);
    console.clear_screen();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const CardPiece& piece : lines[i]) {
            // A piece runs to column 79 at most (a long cartridge is cut there).
            const int room = last_card_column - piece.column + 1;
            if (room <= 0 || piece.text.empty()) continue;
            console.locate(static_cast<int>(i) + 1, piece.column);
            console.set_colours(piece.colour, paper);
            console.print_text(std::string_view(piece.text).substr(0, static_cast<std::size_t>(room)), false);
        }
    }
    console.set_colours(ink, paper);
    console.locate(keys_row, last_card_column);
}

}  // namespace

std::vector<float> card_screen_ranges(const LoadData& load, const CardView& view) {
    CardFigures figures = card_figures(load, view);
    return ranges_of(load, view, figures);
}

CardView opening_view(const LoadData& load) {
    CardView view;
    for (float step : card_steps) {
        view.step = step;
        const std::vector<float> ranges = card_screen_ranges(load, view);
        const auto target = std::find(ranges.begin(), ranges.end(), load.target_range);
        const int index = static_cast<int>(target - ranges.begin());
        view.first = clamped_first(index - card_table_rows + 1, ranges.size());
        if (index < card_table_rows) break;
    }
    return view;
}

// ---------------------------------------------------------------- lines, screen, paper

std::vector<CardLine> card_lines(const LoadData& load, const CardView& view) {
    return CardTable(load, view).lines(view);
}

std::string plain_text(const CardLine& line) {
    std::string text;
    for (const CardPiece& piece : line) {
        if (static_cast<int>(text.size()) < piece.column - 1)
            text.resize(static_cast<std::size_t>(piece.column - 1), ' ');
        text.replace(static_cast<std::size_t>(piece.column - 1), piece.text.size(), piece.text);
    }
    for (char& c : text) {
        if (static_cast<std::uint8_t>(c) == rule_glyph) c = '-';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void draw_range_card(Console& console, const LoadData& load, const CardView& view) {
    draw_lines(console, card_lines(load, view));
}

void run_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view) {
    // The card is drawn when no key waits: a burst of keys (a paste, a held key) is taken
    // whole and drawn once, and a key that changes nothing draws nothing. The ranges are
    // worked out again only when more than the scroll changed.
    bool stale = true;
    std::optional<CardTable> table;  // kept while only the scroll changes
    const auto settle = [&] {
        if (!stale) return;
        if (!table) table.emplace(load, view);
        draw_lines(console, table->lines(view));
        stale = false;
    };
    const auto moved = [&](int rows) {
        if (!table) table.emplace(load, view);
        const int first = clamped_first(view.first + rows, table->size());
        if (first == view.first) return false;
        view.first = first;
        return true;
    };
    settle();  // the card at once, whatever keys wait
    for (;;) {
        if (!console.key_waiting()) settle();
        const Key key = console.wait_key();
        if (!view.message.empty()) stale = true;  // a message stands until the next key
        view.message.clear();
        bool took = true;  // the key had an effect; a key that had none rings the bell
        bool same_ranges = false;
        if (key == keys::escape || key == keys::enter) return;
        if (key == keys::down) {
            took = same_ranges = moved(1);
        } else if (key == keys::up) {
            took = same_ranges = moved(-1);
        } else if (key == page_down) {
            took = same_ranges = moved(card_table_rows);
        } else if (key == page_up) {
            took = same_ranges = moved(-card_table_rows);
        } else if (key == char_key('+')) {
            took = change_step(load, view, 1);
        } else if (key == char_key('-')) {
            took = change_step(load, view, -1);
        } else if (key == char_key('u') || key == char_key('U')) {
            change_units(load, view);
        } else if (key == char_key('w') || key == char_key('W')) {
            settle();
            if (ask_wind(console, view)) ask_wind_direction(console, view);
        } else if (key == char_key('m') || key == char_key('M')) {
            settle();
            ask_model(console, load, view);
        } else if (key == char_key('a') || key == char_key('A')) {
            settle();
            ask_air(console, view);
        } else if (key == char_key('v') || key == char_key('V')) {
            settle();
            ask_velocity(console, load, view);
        } else if (key == char_key('p') || key == char_key('P')) {
            settle();
            print_card(console, printer, load, view);
        } else {
            took = false;
        }
        if (!took) {
            console.bell();
            continue;
        }
        stale = true;
        if (!same_ranges) table.reset();
    }
}

}  // namespace quorvan
