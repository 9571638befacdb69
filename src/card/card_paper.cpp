// The range card on paper.
#include "card/card_paper.h"

#include <algorithm>
#include <ctime>

#include "card/card_hit_view.h"
#include "card/card_lines.h"
#include "catalogue/bullet_catalogue.h"

namespace quorvan {

namespace {

constexpr char form_feed = '\f';
constexpr std::string_view card_job_title = "Range card";  // on a spooler's queue, the cartridge after it
constexpr int last_paper_column = 79;                      // the 80th character would end the line by itself
constexpr int value_column = 13;                           // where a heading's value begins, after its label

std::string labelled(std::string_view name, const std::string& value) {
    std::string line(name);
    line.resize(value_column - 1, ' ');
    return line + value;
}

std::string with_unit(float imperial, Quantity quantity, Units units) {
    return free_text(in_units(imperial, quantity, units)) + " " + std::string(unit_name(quantity, units));
}

// The coefficient the figures are of, and where it came from.
std::string coefficient_line(const LoadData& load, const CardModel& model) {
    const std::optional<DragFunction>& drag = model.kind.drag();
    if (drag && asks_own_coefficient(drag_model(*drag))) {
        return std::string(drag_function_name(*drag)) + " " + free_text(model.g7_coefficient) + " typed (the load's " +
               coefficient_origin(load) + ")";
    }
    return coefficient_origin(load);
}

// Fields of the heading stand at these columns, each value after its label.
constexpr int field_columns[] = {1, 27, 53};

std::string fields(std::initializer_list<std::pair<std::string_view, std::string>> items) {
    std::string line;
    int i = 0;
    for (const auto& [name, value] : items) {
        line.resize(static_cast<std::size_t>(field_columns[i++] - 1), ' ');
        line += labelled(name, value);
    }
    return line;
}

// Row 1 of a page: the title with the date and the page.
std::string title_line(const std::string& cartridge, const std::string& date, int page) {
    const std::string right = date + "  page " + std::to_string(page);
    std::string title = "RANGE CARD  " + cartridge;
    const std::size_t room = last_paper_column - right.size() - 2;
    if (title.size() > room) title.resize(room);
    title.resize(last_paper_column - right.size(), ' ');
    return title + right;
}

// Rows 2 to 10 of every page: the bullet and its coefficient, the model, the figures of
// the load, a blank, the headings, their units and the rule.
std::vector<std::string> heading(const LoadData& form_load, const CardView& view,
                                 const std::vector<CardColumn>& columns) {
    const LoadData load = card_load(form_load, view);
    const Units units = view.units;
    const std::string range_unit(unit_name(Quantity::range, units));
    std::vector<std::string> lines = {
        labelled("Bullet", free_text(load.bullet_diameter) + " in, " + free_text(load.bullet_weight) + " gr"),
        labelled("Coefficient", coefficient_line(load, view.model)),
        labelled("Model", std::string(model_name(view.model.kind)) + ", " + air_name(view.model.air, units)),
        fields({{"Velocity", with_unit(load.muzzle_velocity, Quantity::velocity, units)},
                {"Sight", with_unit(load.sight_height, Quantity::length, units)},
                wind_item(view)}),
        fields({{"Zero", with_unit(load.zero_range, Quantity::range, units)},
                {"Target", with_unit(load.target_range, Quantity::range, units)},
                {"Step", free_text(view.step) + " " + range_unit}}),
    };
    // The chance of a hit's target and draws, and what is uncertain, once a target is set.
    if (view.hit.target) {
        lines.push_back(labelled("Hit chance", hit_rule_text(view)).substr(0, last_paper_column));
        if (const std::string uncertain = hit_uncertainty_text(view, last_paper_column - value_column + 1);
            !uncertain.empty() && view.model.kind.point_mass()) {
            lines.push_back(labelled("", uncertain));
        }
    }
    // What the card's keys set for a hunter and a scope, each a line where it is set.
    const auto cut = [](std::string line) { return line.substr(0, last_paper_column); };
    if (!column_view(view).clicks.empty()) {
        lines.push_back(labelled("Clicks", std::string(view.click->name) + " a click; dial up (U) or down (D), "
                                                                           "into the wind (L, R)"));
    }
    const HuntingTexts hunting = card_hunting_texts(form_load, view, 1);
    if (!hunting.point_blank.empty()) lines.push_back(cut(labelled("Point-blank", hunting.point_blank)));
    if (!hunting.limits.empty()) lines.push_back(cut(labelled("Limits", hunting.limits)));
    lines.emplace_back();
    // The headings, units and rule as the screen has them.
    const std::vector<CardLine> screen = card_heading_lines(form_load, view, columns);
    for (int row = card_table_row - 3; row < card_table_row; ++row) {
        lines.push_back(plain_text(screen[static_cast<std::size_t>(row - 1)]));
    }
    return lines;
}

// The chance of a hit by range after the card's table, for a view without its columns:
// a blank line, its headings and units, a line for each row.
void hit_table(const LoadData& load, const std::vector<CardRow>& rows, Units units, std::vector<std::string>& body) {
    using enum CardFigure;
    static constexpr CardFigure figures[] = {range, hit_pct, spread_v, spread_h};
    const std::vector<CardColumn> columns = view_columns({"the chance of a hit", figures}, units);
    std::vector<std::pair<int, std::string>> headings;
    std::vector<std::pair<int, std::string>> unit_names;
    for (const CardColumn& column : columns) {
        headings.emplace_back(column.right_edge, std::string(column.heading));
        unit_names.emplace_back(column.right_edge, std::string(column.unit));
    }
    body.emplace_back();
    body.push_back(right_aligned(headings));
    body.push_back(right_aligned(unit_names));
    for (const CardRow& row : rows) {
        if (row.reach == Reach::within) body.push_back(plain_text(card_table_line(load, row, columns)));
    }
}

// What a spooler's queue lists the card as: "Range card", then the cartridge without the
// blanks around it, as the card's own heading names it ("Range card .308 Win").
std::string job_title(const LoadData& load) {
    std::string title(card_job_title);
    const std::size_t first = load.cartridge.find_first_not_of(' ');
    if (first == std::string::npos) return title;
    const std::size_t last = load.cartridge.find_last_not_of(' ');
    return title + ' ' + load.cartridge.substr(first, last + 1 - first);
}

}  // namespace

std::string coefficient_origin(const LoadData& load) {
    const std::string coefficient = "G1 " + free_text(load.ballistic_coefficient);
    const std::optional<std::string_view> type =
        catalogued_type(load.bullet_diameter, load.bullet_weight, load.bullet_type_choice);
    if (!type) return coefficient + " typed";
    return coefficient + " from the catalogue, " + free_text(load.bullet_diameter) + " in " +
           free_text(load.bullet_weight) + " gr " + std::string(*type);
}

std::vector<std::string> card_paper_lines(const LoadData& load, const CardView& view, const std::string& date) {
    CardView whole = view;
    whole.message.clear();
    // The card's range: the target, or the last row on the screen, whichever is further.
    const std::vector<float> ranges = card_screen_ranges(load, view);
    CardFigures figures = card_figures(load, view);
    const std::size_t on_screen =
        std::min<std::size_t>(static_cast<std::size_t>(view.first + card_table_rows), ranges.size());
    const float last = std::max(in_units(load.target_range, Quantity::range, view.units),
                                on_screen == 0 ? 0.0f : ranges[on_screen - 1]);

    std::vector<CardRow> rows;
    for (float range : ranges) {
        if (range > last) break;
        rows.push_back(figures.row_in(range, view.units));
    }
    // With a target, the chance of a hit at each row, worked out at once.
    CardHitRows hits(load, view, ranges);
    hits.work_out(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) hits.fill(i, rows[i]);
    // The columns as the paper's rows need them, within its 80 columns as the screen's.
    const std::vector<CardColumn> columns = card_table_columns(view, rows);
    std::vector<std::string> body;
    std::string reason;   // why a row has no figures, or what the marks of the rows mean
    bool marked = false;  // a row is past the closed form's measured reach
    // A row without figures says so; the zero and target rows past it still have theirs.
    for (const CardRow& row : rows) {
        body.push_back(plain_text(card_table_line(load, row, columns, *view.click, view.limits)));
        if (row.reach != Reach::within && reason.empty()) {
            reason = "No figures at " + free_text(row.range) + " " +
                     std::string(unit_name(Quantity::range, view.units)) + ": " + figures.reason(row, view.units) + ".";
        }
        marked = marked || row.past_reach;
    }
    if (reason.empty() && marked) reason = past_reach_note;
    if (!reason.empty()) {
        body.emplace_back();
        body.push_back(" " + reason);
    }
    // A view without the chance of a hit's columns has them in a table of their own after.
    if (hits.figured() && !shows_hit_chance(column_view(view))) hit_table(load, rows, view.units, body);

    std::vector<std::string> lines;
    int page = 0;
    std::size_t next = 0;
    // The heading is the same on every page but for the page's number in its title.
    const std::vector<std::string> head = heading(load, whole, columns);
    const std::size_t room = card_page_lines - 1 - head.size();
    do {
        std::string title = title_line(load.cartridge, date, ++page);
        if (page > 1) title.insert(title.begin(), form_feed);
        lines.push_back(title);
        lines.insert(lines.end(), head.begin(), head.end());
        const std::size_t end = std::min(body.size(), next + room);
        lines.insert(lines.end(), body.begin() + static_cast<std::ptrdiff_t>(next),
                     body.begin() + static_cast<std::ptrdiff_t>(end));
        next = end;
    } while (next < body.size());
    return lines;
}

std::string card_date_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

std::optional<PrinterError> print_range_card(Printer& printer, const LoadData& load, const CardView& view,
                                             const std::string& date) {
    const std::vector<std::string> lines = card_paper_lines(load, view, date);
    begin_printer_job(printer, job_title(load));
    // A card printed again after a fault begins on a fresh line, whatever the fault left.
    if (printer.column != 0) {
        if (auto fault = print_line_to_printer(printer, {text_item("")}, true)) return fault;
    }
    for (const std::string& line : lines) {
        if (auto fault = print_line_to_printer(printer, {text_item(line)}, true)) return fault;
    }
    return end_printer_job(printer);
}

}  // namespace quorvan
