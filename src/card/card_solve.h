// What `quorvan card` is asked of the rifle's own figures and of the chance of a hit: the
// powder's temperature, truing to observations or to a velocity down range, and the
// target and uncertainties the hit chance is worked out for. The options as typed, in the
// card's units; checked into the plan; then solved, and the rows of the hit chance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_units.h"
#include "flight/hit_chance.h"
#include "flight/powder_temperature.h"
#include "flight/truing.h"
#include "flight/zero_day.h"

namespace quorvan {

// A velocity measured down range, as typed: RANGE:VELOCITY.
struct VelocityAt {
    float range = 0;     // yd (m)
    float velocity = 0;  // ft/s (m/s)
};

// The options, in the card's units; an option not given is empty.
struct CardSolveRequest {
    std::optional<float> velocity_temperature;  // F (C): the powder's when the velocity was measured
    std::optional<float> powder_temperature;    // F (C): the powder's today
    std::optional<float> sensitivity;           // ft/s per F (m/s per C)
    // The air the rifle was zeroed in, and its powder's temperature then.
    std::optional<float> zero_temperature;         // F (C)
    std::optional<float> zero_pressure;            // inHg (hPa)
    std::optional<float> zero_humidity;            // %
    std::optional<float> zero_altitude;            // ft (m)
    std::optional<float> zero_powder_temperature;  // F (C)
    std::optional<VelocityAt> velocity_at;
    std::optional<TruedFigure> solve;
    std::vector<Observation> observed;    // ranges in yd (m), paths in in (cm)
    std::optional<Target> target;         // in (cm)
    std::optional<float> velocity_sd;     // ft/s (m/s)
    std::optional<float> coefficient_sd;  // %
    std::optional<float> wind_sd;         // mph (km/h)
    std::optional<float> wind_angle_sd;   // degrees
    std::optional<float> range_sd;        // yd (m)
    std::optional<float> group;           // MOA, extreme spread
    std::optional<int> group_shots;
    std::optional<int> samples;
    std::optional<std::uint64_t> seed;
};

// One of these options and its help line, for the card's help.
struct CardSolveOption {
    std::string_view name;         // "--sensitivity"
    std::string_view placeholder;  // "FPS_PER_F"
    std::string_view help;
};

extern const std::vector<CardSolveOption> card_solve_options;

// Whether `name` is one of these options.
bool is_solve_option(std::string_view name);

// Reads one of these options' value into the request; the refusal's reason when it is
// malformed or given twice (--observed may be given many times).
std::optional<std::string> take_solve_option(std::string_view name, std::string_view value, CardSolveRequest& request);

// The hit chance's settings in the program's units.
struct HitSetting {
    Target target;  // in
    ShotUncertainty uncertainty;
    HitSampling sampling;
    float group = 0;  // MOA, as typed
    int group_shots = 0;
};

// What the plan holds of them: in the program's units.
struct CardSolve {
    std::optional<PowderCorrection> powder;      // the velocity's temperature correction
    std::optional<TruedFigure> solve;            // what to true
    std::vector<Observation> observed;           // yd, and their paths in inches
    std::optional<double> velocity_at_range;     // yd
    std::optional<double> velocity_at_velocity;  // ft/s
    std::optional<TruingFit> trued;              // once solved
    std::optional<ZeroDay> zero_day;             // the zero's own day, when given
    std::optional<ZeroShift> zero_shift;         // how far today moves the zero, once worked out
    std::optional<HitSetting> hit;
    std::vector<HitRow> hits;  // at the table's rows, once worked out
};

// A figure with at least four significant digits, as the JSON gives the trued value.
std::string significant_text(double value);

// How far today's air and powder move the point of impact at the zero range (`zero_yd`)
// from the zero day's, in `units`: "Zero day 20 F: 1.3 in high at 100 yd", the zero day's
// figures given after its temperature; none for a shift where the model does not reach
// the zero range.
std::string zero_day_text(const ZeroDay& day, const AirSetting& today, const std::optional<ZeroShift>& shift,
                          double zero_yd, Units units);

}  // namespace quorvan
