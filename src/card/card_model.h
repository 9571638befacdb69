// The model a range card's figures come from: the closed form, which is the results'
// own, or the point-mass model with one of the drag functions or a bullet's own curve;
// the air and the wind's direction it is worked out in; and the card's rows from it, one
// range at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_figures.h"
#include "card/card_forces.h"
#include "card/card_units.h"
#include "flight/air.h"
#include "flight/drag_function.h"
#include "flight/point_mass.h"
#include "load/load_data.h"

namespace quorvan {

// The card's model: the closed form, the point-mass model with one of the drag models
// (flight/drag_function.h), which are its rows, or the point-mass model with a bullet's
// own curve, which has no coefficient; a new drag model is a new kind.
class CardModelKind {
public:
    static const CardModelKind closed_form;
    static const CardModelKind g1;
    static const CardModelKind g7;
    static const CardModelKind own_curve;

    constexpr CardModelKind() = default;  // the closed form
    constexpr explicit CardModelKind(DragFunction drag) : drag_(drag) {}

    // The drag model of a point-mass card; none for the closed form and a curve.
    constexpr const std::optional<DragFunction>& drag() const { return drag_; }
    constexpr bool point_mass() const { return drag_.has_value() || curve_; }
    constexpr bool curve() const { return curve_; }

    friend constexpr bool operator==(const CardModelKind&, const CardModelKind&) = default;

private:
    constexpr explicit CardModelKind(bool curve) : curve_(curve) {}

    std::optional<DragFunction> drag_;
    bool curve_ = false;
};

inline constexpr CardModelKind CardModelKind::closed_form{};
inline constexpr CardModelKind CardModelKind::g1{DragFunction::g1};
inline constexpr CardModelKind CardModelKind::g7{DragFunction::g7};
inline constexpr CardModelKind CardModelKind::own_curve{true};

// A bullet's own drag curve as the card flies it, and the name it goes by: the radar
// file's name of the bullet, or the file's.
struct CardCurve {
    std::string name;
    std::vector<DragPoint> points;

    friend bool operator==(const CardCurve&, const CardCurve&) = default;
};

// The kind as --model and the writers name it: "closed", "g1", "g7"; "curve" for a
// bullet's own curve, which --drag-file gives, never --model.
std::string_view model_word(CardModelKind kind);

// The kind of the word --model takes; none for a word that names no model.
std::optional<CardModelKind> model_of_word(std::string_view word);

// A field of every drag model, joined: the words "g1 or g7" with " or " twice, the
// names "G1 and G7" with " and " twice.
std::string drag_models_joined(std::string_view DragModel::*field, std::string_view separator,
                               std::string_view last_separator);

// The words --model takes: "closed, g1 and g7".
std::string model_words();

// What the card is worked out with.
struct CardModel {
    CardModelKind kind = CardModelKind::closed_form;
    float g7_coefficient = 0;  // the coefficient typed for a model that asks its own (0: none yet)
    AirSetting air;            // what is not set is the standard air's
    float wind_angle = 90;     // degrees from the line of fire the wind blows from: 90 full value
    CardForces forces{};       // the long-range forces of a point-mass card
    CardCurve curve{};         // the bullet's own curve, for the curve's kind
};

// The closed form's reach, measured against the point-mass G1 model over coefficients
// .2 to .6, 1800 to 3400 ft/s and zeros of 100 and 200 yd, every 25 yd to 2000 yd: at
// Mach 1.2 and above its path is within 0.34 MOA of the point mass's and its velocity
// within 2.1 %; from 1.2 down to 1.0 within 1.4 MOA, from 1.0 to 0.9 within 2.8 MOA, below
// 0.9 the path is 5 MOA off and then without bound. Rows below the first are marked,
// and the table ends below the second (the zero and target rows still shown, marked);
// a zero range below the second gives no rows at all.
inline constexpr float closed_form_marked_below = 1.2f;  // Mach
inline constexpr float closed_form_ends_below = 0.9f;    // Mach
inline constexpr float full_value_wind_angle = 90;       // degrees: a wind from the side

// Why a closed-form card whose zero range is beyond its reach has no rows.
inline constexpr std::string_view zero_past_reach_reason = "the zero range is past the closed form's reach";

// What the mark of a row past the closed form's reach means.
inline constexpr std::string_view past_reach_note = "* below Mach 1.2, past the closed form's measured reach";

// The muzzle velocities a card of the model takes: the form's for the closed form, the
// point-mass model's for G1 and G7.
float lowest_card_velocity(CardModelKind kind);
float highest_card_velocity(CardModelKind kind);

// "closed form", "G1 point mass", "G7 point mass", "own curve point mass".
std::string model_name(CardModelKind kind);

// The same with a curve's name: "own curve (.308 168 gr match boat-tail) point mass".
std::string model_name(const CardModel& model);

// The air as the card names it: "standard air (59 F, 29.92 inHg, sea level)", or its
// figures ("80 F, 29.5 inHg, humidity 50 %"; an altitude with the pressure it gives), in
// the card's units.
std::string air_name(const AirSetting& setting, Units units = Units::imperial);

// The coefficient the card's model uses for the load: the load's own for the closed
// form and a model that flies it (G1), the typed one for a model that asks its own (G7).
float model_coefficient(const LoadData& load, const CardModel& model);

// The shot a point-mass card flies for the load, in a wind of `wind_mph` from the model's
// direction; the model's kind must be a point-mass one.
Shot point_mass_shot(const LoadData& load, const CardModel& model, float wind_mph);

// The rows of a load's card from its model, in a wind of `wind_mph` from the model's
// direction. A point-mass path is solved once and kept, so that rows in any order cost
// little.
class CardFigures {
public:
    CardFigures(const LoadData& load, const CardModel& model, float wind_mph);

    // The row at `range` yards; a row without figures says why in its reach.
    CardRow row(float range);

    // The row at `range` of a card in `units` (the zero and target ranges exactly), the
    // row's range the card's.
    CardRow row_in(float range, Units units);

    // Why a row has no figures, as a clause for the user; empty for a row within reach.
    std::string reason(const CardRow& row, Units units = Units::imperial) const;

private:
    LoadData load_;                   // as the model takes it: the closed form's coefficient in the air
    CardModel model_;                 //
    Air air_;                         //
    float wind_;                      // mph
    std::optional<FlightPath> path_;  // the point-mass path, once solved
    bool unsolved_ = false;           // the point-mass zero could not be reached
    bool zero_past_reach_ = false;    // the closed form's zero range is beyond its reach
};

}  // namespace quorvan
