// The come-ups in clicks of the scope's turrets.
#include "card/card_clicks.h"

#include <cctype>
#include <cmath>

#include "console/number_format.h"

namespace quorvan {

namespace {

// More clicks than any turret has, and far below what a long holds exactly.
constexpr double most_clicks = 1e9;

constexpr std::string_view unit_word(ClickUnit unit) { return unit == ClickUnit::mil ? "mil" : "moa"; }

std::string lower_without_blanks(std::string_view word) {
    std::string text;
    for (char c : word) {
        // The cast matters: `tolower` is undefined for a negative `char` other than EOF.
        if (c != ' ') text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The sign becomes a letter and the number is written without it: -3 with 'R' and 'L' gives "L 3".
std::string in_words(long clicks, char positive, char negative) {
    if (clicks == 0) return "0";
    return std::string(1, clicks > 0 ? positive : negative) + " " + std::to_string(clicks > 0 ? clicks : -clicks);
}

}  // namespace

const ClickValue* click_of_word(std::string_view word) {
    const std::string text = lower_without_blanks(word);
    for (const ClickValue& click : click_values) {
        const std::string_view unit = unit_word(click.unit);
        // A bare unit such as "moa" is passed over, as it leaves no size to parse.
        if (text.size() <= unit.size() || !std::string_view(text).ends_with(unit)) continue;
        const std::optional<float> size = parse_float(std::string_view(text).substr(0, text.size() - unit.size()));
        // Compared exactly, so a size that is merely near one in the table does not match.
        if (size && *size == click.size) return &click;
    }
    return nullptr;
}

std::string click_words() {
    std::string words;
    const std::size_t count = std::size(click_values);
    for (std::size_t i = 0; i < count; ++i) {
        // The last word gets " or " before it, the ones between a comma.
        if (i > 0) words += i + 1 == count ? " or " : ", ";
        words += click_values[i].word;
    }
    return words;
}

const ClickValue& next_click(const ClickValue& click) {
    const std::size_t count = std::size(click_values);
    for (std::size_t i = 0; i < count; ++i) {
        // Matched by address, not by value: a copy of an entry is not found and leads to
        // `default_click`.
        if (&click_values[i] == &click) return click_values[(i + 1) % count];
    }
    return default_click;
}

std::optional<long> clicks_of(float come_up, const ClickValue& click) {
    // A come-up of 3.1 MOA at 0.25 a click is 12.4, so 12 clicks; -0.125 MOA is -0.5, rounded away
    // from zero to -1.
    const double count = std::round(static_cast<double>(come_up) / static_cast<double>(click.size));
    // Written negated so that NaN and infinity give none as well, before the cast to `long`, which
    // would be undefined for them.
    if (!(std::fabs(count) < most_clicks)) return std::nullopt;
    // A count of none has no side.
    return count == 0 ? 0L : static_cast<long>(count);
}

std::optional<long> elevation_clicks(const CardRow& row, const ClickValue& click) {
    // The click's unit picks the figure, so no conversion between MOA and MIL is made here.
    return clicks_of(click.unit == ClickUnit::mil ? row.mil : row.moa, click);
}

std::optional<long> wind_clicks(const CardRow& row, const ClickValue& click) {
    return clicks_of(click.unit == ClickUnit::mil ? row.wind_mil : row.wind_moa, click);
}

std::string elevation_words(long clicks) { return in_words(clicks, 'U', 'D'); }

std::string wind_words(long clicks) { return in_words(clicks, 'R', 'L'); }

std::string click_text(const CardRow& row, const CardColumn& column, const ClickValue& click) {
    // The column's figure only tells elevation from wind: a MIL click under the MOA column still
    // counts from `row.mil`. Any figure other than `moa` or `mil` is taken as wind.
    const bool elevation = column.figure == CardFigure::moa || column.figure == CardFigure::mil;
    const std::optional<long> clicks = elevation ? elevation_clicks(row, click) : wind_clicks(row, click);
    if (!clicks) return "-";
    return elevation ? elevation_words(*clicks) : wind_words(*clicks);
}

}  // namespace quorvan
