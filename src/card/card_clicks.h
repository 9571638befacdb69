// The scope's clicks: the come-ups counted in the clicks of its turrets, and the way to
// dial them in words ("U 12", "L 3": up or down, left or right, into the wind).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "card/card_figures.h"

namespace quorvan {

// What a click of a turret is counted in.
enum class ClickUnit { moa, mil };

// One click value a scope has.
struct ClickValue {
    float size;             // in the unit: 0.25 for a quarter MOA
    ClickUnit unit;         //
    std::string_view name;  // as the card shows it: "1/4 MOA"
    std::string_view word;  // as --click takes it: "0.25moa"
};

// The click values the card knows, the default first.
inline constexpr ClickValue click_values[] = {
    {0.25f, ClickUnit::moa, "1/4 MOA", "0.25moa"},  {0.125f, ClickUnit::moa, "1/8 MOA", "0.125moa"},
    {0.5f, ClickUnit::moa, "1/2 MOA", "0.5moa"},    {0.1f, ClickUnit::mil, "0.1 MIL", "0.1mil"},
    {0.05f, ClickUnit::mil, "0.05 MIL", "0.05mil"},
};
inline constexpr const ClickValue& default_click = click_values[0];

// The click value a word names: a size and its unit, "0.25moa", ".1mil", "0.1 MIL"
// (the case and a blank between do not matter); none for a size no scope here has.
const ClickValue* click_of_word(std::string_view word);

// The words --click takes, joined: "0.25moa, 0.125moa, 0.5moa, 0.1mil or 0.05mil".
std::string click_words();

// The click after `click` in click_values, the first after the last: C on the card.
const ClickValue& next_click(const ClickValue& click);

// A come-up in the click's unit, as whole clicks rounded half away from zero, signed
// as the come-up: + up for the elevation, + into the wind (right for a wind from the
// right) for the wind. None for a figure too large to count.
std::optional<long> clicks_of(float come_up, const ClickValue& click);

// The row's come-ups in clicks: from its MOA figures for a MOA click, its MIL ones for
// a MIL click.
std::optional<long> elevation_clicks(const CardRow& row, const ClickValue& click);
std::optional<long> wind_clicks(const CardRow& row, const ClickValue& click);

// The clicks in words: "U 12" or "D 3" for the elevation, "R 2" or "L 3" for the wind,
// "0" for none.
std::string elevation_words(long clicks);
std::string wind_words(long clicks);

// A come-up in clicks as a column of clicks shows it (the elevation's under a column of
// MOA or MIL, the wind's under one of the wind): "U 12", "L 3", "0"; "-" for one too
// large to count.
std::string click_text(const CardRow& row, const CardColumn& column, const ClickValue& click);

}  // namespace quorvan
