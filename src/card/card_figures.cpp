// The range card's figures and their shown forms.
#include "card/card_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "ballistics/trajectory.h"
#include "console/number_format.h"
#include "flight/air.h"

namespace quorvan {

namespace {

// The card's constants, each the single-precision value nearest its decimal form, as
// the model's are.
constexpr float energy_divisor = 450240.0f;  // 2 x 32.16 ft/s^2 x 7000 grains per pound
constexpr float moa_per_100_yards = 1.047f;  // inches that one minute of angle spans at 100 yards
constexpr float mil_per_yard = 0.036f;       // inches that one milliradian spans at one yard
constexpr float feet_per_mile = 5280.0f;     // for the wind in mph
constexpr float seconds_per_hour = 3600.0f;  // likewise
constexpr float inches_per_foot = 12.0f;     // for the drift in inches
constexpr float hundred_yards = 100.0f;      // MOA are counted per 100 yards

bool finite_row(const CardRow& row) {
    const float figures[] = {row.velocity, row.path, row.moa, row.mil, row.time, row.drift, row.wind_moa, row.wind_mil};
    if (row.energy && !std::isfinite(*row.energy)) return false;
    return std::all_of(std::begin(figures), std::end(figures), [](float f) { return std::isfinite(f); });
}

}  // namespace

CardRow card_row(const LoadData& load, float range, float wind_mph) {
    CardRow row;
    row.range = range;
    // A range of 0 or less has no figures: the slopes of the model divide by the range.
    if (!(range > 0)) {
        row.reach = Reach::not_ahead;
        return row;
    }
    const RangeFigures model = figures_at_range(load, range);
    row.velocity = model.velocity;
    row.time = model.time;
    row.path = model.path;

    // The lag-time rule: the crosswind moves the bullet by its speed times the time the
    // bullet loses against flight in a vacuum at the muzzle velocity.
    const Wide wind_fps = wide(wind_mph) * wide(feet_per_mile) / wide(seconds_per_hour);
    const Wide lag = wide(row.time) - wide(feet_per_yard) * wide(range) / wide(load.muzzle_velocity);
    row.drift = stored(wide(inches_per_foot) * wind_fps * lag);
    // In the standard air, unless the card's model says otherwise.
    row.mach = stored(wide(row.velocity) / static_cast<Wide>(speed_of_sound_at(standard_temperature_f)));
    complete_card_row(load, row);
    return row;
}

void complete_card_row(const LoadData& load, CardRow& row) {
    const Wide x = wide(row.range);
    if (load.bullet_weight != 0) {
        row.energy =
            stored(wide(load.bullet_weight) * (wide(row.velocity) * wide(row.velocity)) / wide(energy_divisor));
    }
    row.moa = stored(-wide(row.path) / (wide(moa_per_100_yards) * x / wide(hundred_yards)));
    row.mil = stored(-wide(row.path) / (wide(mil_per_yard) * x));
    // Dialled into the wind, as the path's come-up is dialled against the path.
    row.wind_moa = stored(wide(row.drift) / (wide(moa_per_100_yards) * x / wide(hundred_yards)));
    row.wind_mil = stored(wide(row.drift) / (wide(mil_per_yard) * x));

    // A velocity beyond single precision overflows everything after it; otherwise a time
    // of flight that is not above zero is at or past the closed form's pole (where the
    // drops, slopes and path that follow from it are not finite either).
    if (!std::isfinite(row.velocity)) {
        row.reach = Reach::not_finite;
    } else if (!std::isfinite(row.time) || !(row.time > 0)) {
        row.reach = Reach::past_the_pole;
    } else if (!finite_row(row)) {
        row.reach = Reach::not_finite;
    }
}

float model_range(const LoadData& load, float range, Units units) {
    if (units == Units::imperial) return range;
    if (range == in_units(load.zero_range, Quantity::range, units)) return load.zero_range;
    if (range == in_units(load.target_range, Quantity::range, units)) return load.target_range;
    return from_units(range, Quantity::range, units);
}

std::string reach_reason(const LoadData& load, const CardRow& row, Units units) {
    switch (row.reach) {
    case Reach::within:
        return {};
    case Reach::not_ahead:
        return "the model starts at the muzzle";
    case Reach::past_the_pole:
        return "the time of flight has its pole at " +
               rounded(in_units(pole_of_time_of_flight(load), Quantity::range, units), 1) +
               (units == Units::metric ? " metres" : " yards");
    case Reach::not_finite:
    case Reach::closed_form_ends:
    case Reach::slowed:
    case Reach::unsolved:
    case Reach::zero_past_reach:
        // the last four are the card model's to explain
        break;
    }
    return "the figures there are too large to hold";
}

float nth_multiple(int n, float step) { return stored(static_cast<Wide>(n) * wide(step)); }

double multiples_up_to(float step, float last) {
    if (!(step > 0) || !(last >= step)) return 0;
    return std::floor(static_cast<double>(last) / static_cast<double>(step));
}

std::vector<float> card_ranges(float step, float last, const std::vector<float>& extra) {
    std::vector<float> ranges;
    const double count = std::min(multiples_up_to(step, last), static_cast<double>(most_card_rows) + 1);
    for (int i = 1; i <= static_cast<int>(count) + 1; ++i) {
        const float x = nth_multiple(i, step);
        if (x > last) break;
        ranges.push_back(x);
    }
    for (float x : extra) {
        const auto at = std::lower_bound(ranges.begin(), ranges.end(), x);
        if (at == ranges.end() || *at != x) ranges.insert(at, x);
    }
    return ranges;
}

// ---------------------------------------------------------------- shown forms

namespace {

// The largest figure and the most decimals the short way below takes; anything else goes
// through the picture.
constexpr double shortcut_limit = 1e12;
constexpr int shortcut_decimals = 3;
constexpr double powers_of_ten[] = {1, 10, 100, 1000};

// A figure rounded as a picture rounds it, without the picture, into `shown`: the float
// times 10 to the decimals is exact in double precision (24 bits times at most 10, far
// below 2^52), so is adding the half, and its floor is the figure rounded half away from
// zero. The picture first rounds the exact expansion to 16 significant digits; for at
// most 3 decimals that never moves the second rounding, since no float lies that near a
// tie it is not on. False for a figure the short way does not take.
bool rounded_shortcut(float value, int decimals, ShownFigure& shown) {
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!(magnitude < shortcut_limit) || decimals < 0 || decimals > shortcut_decimals) return false;
    // Not negative, so the conversion's truncation is the floor.
    const auto units = static_cast<std::uint64_t>(magnitude * powers_of_ten[decimals] + 0.5);
    char digits[24];
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
    const auto places = static_cast<std::size_t>(decimals);
    // The picture's sign: a negative zero is not negative, a small negative is.
    char* out = shown.chars.data();
    if (value < 0) *out++ = '-';
    if (count <= places) {
        // "0.05": a nought, the point, the zeros before the digits.
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, places - count, '0');
        out = std::copy_n(digits, count, out);
    } else {
        out = std::copy_n(digits, count - places, out);
        if (places > 0) {
            *out++ = '.';
            out = std::copy_n(digits + count - places, places, out);
        }
    }
    shown.size = static_cast<std::size_t>(out - shown.chars.data());
    return true;
}

ShownFigure shown_text(std::string_view text) {
    ShownFigure shown;
    shown.size = std::min(text.size(), shown.chars.size());
    std::copy_n(text.begin(), shown.size, shown.chars.begin());
    return shown;
}

}  // namespace

std::string rounded(float value, int decimals) {
    if (ShownFigure shown; rounded_shortcut(value, decimals, shown)) return std::string(shown.text());
    // A picture wide enough for any float: 39 integer digits and the sign.
    std::string picture(40, '#');
    if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), '#');
    const std::string field = picture_format(picture, value);
    return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

std::string free_text(float value) {
    // A whole number of at most 7 digits is its digits in the free format: the ranges of a
    // card, written the short way.
    constexpr float free_format_digits_limit = 1e7f;
    if (value == std::floor(value) && std::fabs(value) < free_format_digits_limit) {
        char text[16];
        return std::string(text, std::to_chars(text, text + sizeof text, static_cast<long>(value)).ptr);
    }
    const std::string item = free_format(value);  // sign position, number, space
    return (item[0] == '-' ? "-" : "") + item.substr(1, item.size() - 2);
}

namespace {

// A figure in a column's units as the column shows it, rounded to its decimals.
ShownFigure shown_in_column(float figure, const CardColumn& column) {
    ShownFigure shown;
    if (!rounded_shortcut(figure, column.decimals, shown)) shown = shown_text(rounded(figure, column.decimals));
    // A figure that rounds to nothing has no side: a point-mass path a hair below the
    // line at the zero range is "0.0", not "-0.0".
    const std::string_view text = shown.text();
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string_view::npos) {
        std::copy(shown.chars.begin() + 1, shown.chars.begin() + static_cast<std::ptrdiff_t>(shown.size),
                  shown.chars.begin());
        --shown.size;
    }
    return shown;
}

}  // namespace

ShownFigure shown_figure(const CardRow& row, const CardColumn& column) {
    const std::optional<float> value = column.value(row);
    if (!value) return {};
    if (column.figure == CardFigure::range) return shown_text(free_text(*value));  // short: no heap
    return shown_in_column(in_units(*value, column.quantity, column.units), column);
}

std::string figure_text(const CardRow& row, const CardColumn& column) {
    return std::string(shown_figure(row, column).text());
}

std::vector<CardColumn> view_columns(const CardColumnView& view, Units units) {
    std::vector<CardColumn> columns;
    int edge = 0;
    for (const CardFigure figure : view.figures) {
        const CardColumnSpec& spec = card_column_specs[static_cast<std::size_t>(figure)];
        edge += spec.width;
        columns.push_back(column_in(spec, units, edge));
    }
    for (const CardFigure figure : view.clicks) {
        edge += click_column_width;
        columns.push_back(column_in(card_column_specs[static_cast<std::size_t>(figure)], units, edge));
        columns.back().unit = click_unit;
        columns.back().clicks = true;
    }
    return columns;
}

ColumnWidths::ColumnWidths(std::vector<CardColumn> columns)
    : columns_(std::move(columns)),
      written_(columns_.size()),
      least_(columns_.size()),
      low_(columns_.size(), std::numeric_limits<float>::infinity()),
      high_(columns_.size(), -std::numeric_limits<float>::infinity()),
      marked_(columns_.empty() ? 0 : columns_.size() - 1) {
    int edge = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const CardColumn& column = columns_[i];
        written_[i] = column.right_edge - edge;
        edge = column.right_edge;
        least_[i] = static_cast<int>(std::max(column.heading.size(), column.unit.size())) + 1;
        if (column.figure == CardFigure::mach) marked_ = i;
    }
}

void ColumnWidths::add(const CardRow& row) {
    if (columns_.empty()) return;
    // The range stands on every row, with figures or without; with nothing before it, it
    // may take the first column (the heading keeps the margin).
    least_[0] = std::max(least_[0], static_cast<int>(shown_figure(row, columns_[0]).size));
    if (row.reach != Reach::within) return;
    past_reach_ = past_reach_ || row.past_reach;
    for (std::size_t i = 1; i < columns_.size(); ++i) {
        const CardColumn& column = columns_[i];
        if (column.clicks) continue;  // words the caller measures
        const std::optional<float> value = column.value(row);
        if (!value) {
            least_[i] = std::max(least_[i], 2);  // "-" and its blank
            continue;
        }
        const float figure = in_units(*value, column.quantity, column.units);
        // Rounded to the same places, the longest text is the largest or the smallest figure's.
        if (figure < low_[i]) {
            low_[i] = figure;
            least_[i] = std::max(least_[i], static_cast<int>(shown_in_column(figure, column).size) + 1);
        }
        if (figure > high_[i]) {
            high_[i] = figure;
            least_[i] = std::max(least_[i], static_cast<int>(shown_in_column(figure, column).size) + 1);
        }
    }
}

void ColumnWidths::add_text(std::size_t column, std::size_t length) {
    if (column < least_.size()) least_[column] = std::max(least_[column], static_cast<int>(length) + 1);
}

std::vector<CardColumn> ColumnWidths::laid_out(const std::vector<int>& widths) const {
    std::vector<CardColumn> columns;
    int edge = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        edge += widths[i];
        columns.push_back(columns_[i]);
        columns.back().right_edge = edge;
    }
    return columns;
}

std::vector<CardColumn> ColumnWidths::widened() const {
    std::vector<int> widths(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // The mark after the figure before takes the blank this one would have had.
        const int mark = past_reach_ && i == marked_ + 1 ? static_cast<int>(past_reach_mark.size()) : 0;
        widths[i] = std::max(written_[i], least_[i] + mark);
    }
    return laid_out(widths);
}

std::vector<CardColumn> ColumnWidths::within(int last_column) const {
    const auto fits = [&](const std::vector<int>& widths) {
        int edge = 0;
        for (const int width : widths) edge += width;
        return edge + card_mark_gap + card_mark_room - 1 <= last_column;
    };
    std::vector<CardColumn> columns = widened();
    std::vector<int> widths;
    int edge = 0;
    for (const CardColumn& column : columns) {
        widths.push_back(column.right_edge - edge);
        edge = column.right_edge;
    }
    // A column at a time gives up a blank of its room to spare, the one with the most first
    // (the last of them where several have as much), so that the columns move the least.
    std::vector<int> least(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int mark = past_reach_ && i == marked_ + 1 ? static_cast<int>(past_reach_mark.size()) : 0;
        least[i] = least_[i] + mark;
    }
    while (!fits(widths)) {
        std::size_t widest = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] - least[i] >= widths[widest] - least[widest]) widest = i;
        }
        if (widths[widest] == least[widest]) break;
        --widths[widest];
    }
    while (widths.size() > 1 && !fits(widths)) widths.pop_back();
    return laid_out(widths);
}

int aligned_start(int edge, std::size_t length, int used) {
    return std::max(edge - static_cast<int>(length) + 1, used + (used == 0 ? 1 : 2));
}

void AlignedLine::put_from(int column, std::string_view text) {
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(column, 1) - 1), room);
    if (start > size)
        std::fill(chars.begin() + static_cast<std::ptrdiff_t>(size), chars.begin() + static_cast<std::ptrdiff_t>(start),
                  ' ');
    const std::size_t length = std::min(text.size(), room - start);
    std::copy_n(text.begin(), length, chars.begin() + static_cast<std::ptrdiff_t>(start));
    size = start + length;
}

void AlignedLine::put(int edge, std::string_view text) {
    put_from(aligned_start(edge, text.size(), static_cast<int>(size)), text);
}

std::string right_aligned(const std::vector<std::pair<int, std::string>>& items) {
    AlignedLine line;
    for (const auto& [edge, text] : items) line.put(edge, text);
    return std::string(line.text());
}

}  // namespace quorvan
