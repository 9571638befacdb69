// One row of a range card: the figures at one range and whether the model reaches it.
#pragma once

#include <optional>

namespace quorvan {

// Whether the model reaches a range.
enum class Reach {
    within,            // every figure finite, the time of flight above zero
    not_ahead,         // a range of 0 yards or less: there is nothing to compute
    past_the_pole,     // at or beyond the pole of the time of flight: times no longer mean anything
    not_finite,        // a figure beyond single precision
    closed_form_ends,  // the closed form below Mach 0.9, where its figures say nothing
    slowed,            // the point-mass bullet slowed below the usable velocity before it
    unsolved,          // the point-mass bullet slows below it before the zero range
    zero_past_reach,   // the closed form's zero range beyond its reach: no row of it means anything
};

// One row of the card. The figures are stored in single precision, each from one
// expression evaluated at extended precision, as the model's own.
struct CardRow {
    float range = 0;              // yards
    Reach reach = Reach::within;  // the figures below mean something only within reach
    float velocity = 0;           // ft/s, the model's
    std::optional<float> energy;  // ft-lb, weight x velocity^2 / 450240; none without a weight
    float path = 0;               // in, + above the line of sight, the model's own at the range
    float moa = 0;                // come-up to hit at the range, minutes of angle, + to dial up
    float mil = 0;                // the same in milliradians
    float time = 0;               // s, the model's time of flight
    float drift = 0;              // in, for a full-value crosswind, by the lag-time rule
    float wind_moa = 0;           // the sight's come-up for the drift, minutes of angle, + into the wind
    float wind_mil = 0;           // the same in milliradians
    float mach = 0;               // the velocity over the speed of sound of the card's air
    // The point-mass model's effects beside the wind's drift, each 0 where it is left out
    // (the closed form has none of them): sideways in, + to the left as the drift is.
    float spin_drift = 0;     // in, the spin's drift to the side of the twist
    float coriolis_h = 0;     // in, the Earth's rotation's drift
    float coriolis_v = 0;     // in, + up, the rotation's part in the path
    float jump = 0;           // MOA, + up, the aerodynamic jump's part in the path
    bool past_reach = false;  // the closed form below Mach 1.2, past its measured reach
    // The chance of a first-round hit at the range and the impacts' spread, where the card
    // works them out for a target (its hit view and its paper); none elsewhere.
    std::optional<float> hit_pct;   // % of the shots within the target
    std::optional<float> spread_v;  // in, one sigma up and down
    std::optional<float> spread_h;  // in, one sigma to the sides
};

}  // namespace quorvan
