// The card's model: the closed form in the air of the day, or the point-mass model.
#include "card/card_model.h"

#include <cmath>
#include <numbers>
#include <span>

#include "ballistics/trajectory.h"

namespace quorvan {

namespace {

// Works out the figures of a card row by the closed form or by a point-mass flight, and words the
// model, the air and the reasons for missing figures. CardFigures does the costly part once, in
// its constructor: it either fits the coefficient to the air and tests the zero range, or solves a
// zeroed path. Each row is then read from that state, and two flags record that the preparation
// failed, in which case every row carries the cause instead of figures. A row's reach is what the
// reason is later worded from.
constexpr double degrees_per_radian = 180 / std::numbers::pi;
constexpr std::string_view closed_form_word = "closed";
constexpr std::string_view own_curve_word = "curve";
constexpr std::string_view own_curve_name = "own curve";

// A figure of the air as the card shows it: to the tenth, or the hundredth for a
// pressure, without trailing zeros ("59", "29.92", "41.2").
std::string air_figure(double value, int decimals) {
    std::string text = rounded(static_cast<float>(value), decimals);
    // Zeros are stripped only after a decimal point; without this test a whole figure such as
    // "1200" would shrink to "12". "59.0" loses its zero, then the point left at its end.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// The comparison is exact: a range that differs from the load's by a rounding step does not count
// as marked.
bool marked_range(const LoadData& load, float range) { return range == load.zero_range || range == load.target_range; }

}  // namespace

float lowest_card_velocity(CardModelKind kind) {
    return !kind.point_mass() ? lowest_muzzle_velocity : static_cast<float>(lowest_flight_velocity);
}

float highest_card_velocity(CardModelKind kind) {
    return !kind.point_mass() ? highest_muzzle_velocity : static_cast<float>(highest_flight_velocity);
}

std::string_view model_word(CardModelKind kind) {
    // The own curve is asked about first because it is a point-mass kind too, and the next line
    // would go on to read a drag function.
    if (kind.curve()) return own_curve_word;
    return kind.point_mass() ? drag_model(*kind.drag()).word : closed_form_word;
}

// The word must match exactly. The own curve's word has no test here; an unknown word gives
// nothing.
std::optional<CardModelKind> model_of_word(std::string_view word) {
    if (word == closed_form_word) return CardModelKind::closed_form;
    for (const DragModel& model : drag_models()) {
        if (model.word == word) return CardModelKind{model.function};
    }
    return std::nullopt;
}

std::string drag_models_joined(std::string_view DragModel::*field, std::string_view separator,
                               std::string_view last_separator) {
    std::string joined;
    const std::span<const DragModel> models = drag_models();
    for (std::size_t i = 0; i < models.size(); ++i) {
        // The last separator goes before the final item only: three items with ", " and " and "
        // read "a, b and c", two read "a and b", and one stands alone.
        if (i > 0) joined += i + 1 == models.size() ? last_separator : separator;
        joined += models[i].*field;
    }
    return joined;
}

std::string model_words() {
    return std::string(closed_form_word) + ", " + drag_models_joined(&DragModel::word, ", ", " and ");
}

std::string model_name(CardModelKind kind) {
    if (!kind.point_mass()) return "closed form";
    if (kind.curve()) return std::string(own_curve_name) + " point mass";
    return std::string(drag_model(*kind.drag()).name) + " point mass";
}

std::string model_name(const CardModel& model) {
    if (!model.kind.curve() || model.curve.name.empty()) return model_name(model.kind);
    return std::string(own_curve_name) + " (" + model.curve.name + ") point mass";
}

std::string air_name(const AirSetting& setting, Units units) {
    // A figure of the air in the card's units, with its unit.
    const auto figure = [&](double imperial, Quantity quantity, int decimals) {
        return air_figure(in_units(static_cast<float>(imperial), quantity, units), decimals) + " " +
               std::string(unit_name(quantity, units));
    };
    const Air air = air_of(setting);
    const std::string temperature = figure(air.temperature_f, Quantity::temperature, 1);
    const std::string pressure = figure(air.pressure_inhg, Quantity::pressure, 2);
    if (setting == AirSetting{}) return "standard air (" + temperature + ", " + pressure + ", sea level)";
    std::string name = temperature + ", ";
    // A pressure that was set wins over an altitude and is shown alone. The altitude appears only
    // where no pressure was set, followed in brackets by the pressure worked out for it.
    if (setting.pressure_inhg || !setting.altitude_ft) {
        name += pressure;
    } else {
        name += figure(*setting.altitude_ft, Quantity::altitude, 0) + " (" + pressure + ")";
    }
    return name + ", humidity " + air_figure(air.humidity_pct, 0) + " %";
}

// A kind without a drag function, or one whose drag model does not ask for its own coefficient,
// uses the load's.
float model_coefficient(const LoadData& load, const CardModel& model) {
    const std::optional<DragFunction>& drag = model.kind.drag();
    return drag && asks_own_coefficient(drag_model(*drag)) ? model.g7_coefficient : load.ballistic_coefficient;
}

// The values are given by position, so they must keep the order of Shot's fields. G1 merely fills
// the field for a kind without a drag function; an own curve brings its points separately.
Shot point_mass_shot(const LoadData& load, const CardModel& model, float wind_mph) {
    Shot shot{model.kind.drag().value_or(DragFunction::g1),
              model_coefficient(load, model),
              load.muzzle_velocity,
              load.sight_height,
              load.zero_range,
              air_of(model.air),
              {wind_mph, model.wind_angle}};
    add_forces(model.forces, load, shot);
    if (model.kind.curve()) shot.curve = model.curve.points;
    return shot;
}

CardFigures::CardFigures(const LoadData& load, const CardModel& model, float wind_mph)
    : load_(load), model_(model), air_(air_of(model.air)), wind_(wind_mph) {
    // Only the copy in load_ is changed, and the zero test has to follow that change because it
    // reads the same copy. At a density ratio of 0.8 a coefficient of .25 becomes .3125. The test
    // is negated so that a NaN Mach number also counts as past reach.
    if (!model.kind.point_mass()) {
        // The closed form takes the air through its coefficient: thinner air, less drag.
        load_.ballistic_coefficient =
            stored_single(static_cast<long double>(load.ballistic_coefficient) / air_.density_ratio);
        // A zero range past the closed form's reach (past the pole of its time of flight,
        // or where its bullet is below Mach 0.9) sets the bore's angle from figures that
        // say nothing: every row of it would be nonsense.
        if (load_.zero_range > 0) {
            const CardRow zero = card_row(load_, load_.zero_range, 0);
            const long double zero_mach = static_cast<long double>(zero.velocity) / air_.speed_of_sound_fps;
            zero_past_reach_ = zero.reach != Reach::within || !(zero_mach >= closed_form_ends_below);
        }
        return;
    }
    const Shot shot = point_mass_shot(load, model, wind_mph);
    // A shot that fails validation and one for which no zeroed path is found end alike: path_
    // stays empty and the rows are unsolved.
    if (shot_is_valid(shot)) path_ = zeroed_path(shot);
    unsolved_ = !path_;
}

CardRow CardFigures::row(float range) {
    if (zero_past_reach_) {
        CardRow row;
        row.range = range;
        row.reach = Reach::zero_past_reach;
        return row;
    }
    // A full-value wind is passed on unchanged, without going through the sine; otherwise 10 mph
    // at 30 degrees counts as a crosswind of 5 mph.
    if (!model_.kind.point_mass()) {
        // The lag rule takes the crosswind's part of the wind.
        const float crosswind =
            model_.wind_angle == full_value_wind_angle
                ? wind_
                : stored_single(wind_ * std::sin(static_cast<long double>(model_.wind_angle) / degrees_per_radian));
        CardRow row = card_row(load_, range, crosswind);
        if (row.reach != Reach::within) return row;
        row.mach = stored_single(static_cast<long double>(row.velocity) / air_.speed_of_sound_fps);
        // Two thresholds apply: below the first the row is marked but keeps its figures, below the
        // second its reach says the closed form has ended. The zero and target ranges are exempt
        // from the second, so at Mach 0.85 they still show figures where another range does not.
        row.past_reach = row.mach < closed_form_marked_below;
        if (row.mach < closed_form_ends_below && !marked_range(load_, range)) row.reach = Reach::closed_form_ends;
        return row;
    }
    CardRow row;
    row.range = range;
    // This test must come before path_ is read, since an unsolved card has no path.
    if (unsolved_) {
        row.reach = Reach::unsolved;
        return row;
    }
    // Written as a negation so that a NaN is turned away along with zero and negative ranges.
    if (!(range > 0)) {
        row.reach = Reach::not_ahead;
        return row;
    }
    const std::optional<FlightRow> flight = path_->at(range);
    if (!flight) {
        row.reach = Reach::slowed;
        return row;
    }
    row.velocity = static_cast<float>(flight->velocity);
    row.mach = static_cast<float>(flight->mach);
    row.time = static_cast<float>(flight->time);
    row.path = static_cast<float>(flight->path);
    // The wind's come-up holds every horizontal effect; the drift stays the wind's alone.
    row.drift = static_cast<float>(flight->drift + other_drift(*flight));
    // The row is completed while drift holds the sum, and only then is drift put back. With 10 in
    // of wind drift and 2 in of other drift, the come-up is worked out from 12 and the row shows
    // 10.
    complete_card_row(load_, row);
    row.drift = static_cast<float>(flight->drift);
    row.spin_drift = static_cast<float>(flight->spin_drift);
    row.coriolis_h = static_cast<float>(flight->coriolis_h);
    row.coriolis_v = static_cast<float>(flight->coriolis_v);
    row.jump = static_cast<float>(flight->jump);
    return row;
}

// The figures are worked out at the range converted for the model, then the row gets back the
// range as asked, so it is labelled in the card's own units.
CardRow CardFigures::row_in(float range, Units units) {
    CardRow row = this->row(model_range(load_, range, units));
    row.range = range;
    return row;
}

// Pass a row that came from this same object: the slowed case reads path_, which exists only where
// a flight was solved. Reaches without a case here get their wording from reach_reason.
std::string CardFigures::reason(const CardRow& row, Units units) const {
    const std::string slow = "forward speed below " + air_figure(lowest_usable_velocity, 0) + " ft/s";
    switch (row.reach) {
    case Reach::closed_form_ends:
        return "the closed form says nothing below Mach " + air_figure(closed_form_ends_below, 1);
    case Reach::slowed:
        return slow + " from " +
               rounded(in_units(static_cast<float>(path_->slowed_at().value_or(row.range)), Quantity::range, units),
                       1) +
               (units == Units::metric ? " metres" : " yards");
    case Reach::unsolved:
        return slow + " before the zero range";
    case Reach::zero_past_reach:
        return std::string(zero_past_reach_reason);
    default:
        break;
    }
    return reach_reason(load_, row, units);
}

}  // namespace quorvan
