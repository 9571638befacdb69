// `quorvan card --format json`: the load, then the rows as objects keyed as the CSV header.
#include <array>
#include <cmath>
#include <string>

#include "card/card_writers.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

// Writes a card as one JSON object, straight onto the stream and piece by piece, with no tree
// built first. The load goes out first, then what was solved, then the hunting figures, then the
// rows, and the commas depend on that order: the solve and hunting parts end each item with a
// comma and leave it to the rows to close the object. Figures are turned into the card's units on
// the way out, and most keys name the unit through key_in. Within one card each row has the same
// keys, a missing figure standing as null, so a reader can treat the rows as a table.
constexpr std::string_view no_value = "null";

// A text of printable ASCII (as `printable` leaves it) inside a JSON string: its quotes
// and backslashes escaped.
std::string json_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // A control character would go through unchanged and make the JSON invalid, so the text
        // has to be printable before it comes here.
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

constexpr std::string_view units_word(Units units) { return units == Units::metric ? "metric" : "imperial"; }

// The air's figures beside its words: the temperature, the station pressure, the
// humidity, and the altitude (null when only the pressure was given; sea level for the
// standard air), each rounded as the table of units rounds it, as the air's words give it.
std::string air_items(const AirSetting& setting, Units units) {
    // Temperature, pressure and humidity are read from the air worked out of the setting, because
    // the setting's own pressure may be absent. The altitude is read from the setting itself,
    // since only there can one see whether it was given.
    const Air air = air_of(setting);
    // Gives a key and its value without a comma; the callers put the commas between.
    const auto item = [&](std::string_view name, double imperial, Quantity quantity) {
        return "\"" + key_in(name, quantity, units) + "\": " + units_text(imperial, quantity, units);
    };
    // A given altitude is written even when a pressure was given too. Only a pressure without an
    // altitude gives null, and with neither the value falls back to 0.
    const std::string altitude =
        setting.pressure_inhg && !setting.altitude_ft
            ? "\"" + key_in("altitude", Quantity::altitude, units) + "\": " + std::string(no_value)
            : item("altitude", setting.altitude_ft.value_or(0), Quantity::altitude);
    // Humidity is a percentage in both systems, so its key is fixed and it skips the conversion;
    // it is rounded to a whole number, 49.6 becoming 50.
    return item("temperature", air.temperature_f, Quantity::temperature) + ", " +
           item("pressure", air.pressure_inhg, Quantity::pressure) + ", " +
           "\"humidity_pct\": " + float_text(static_cast<float>(std::round(air.humidity_pct))) + ", " + altitude;
}

// The bullet's stability factor at the muzzle in the card's air and its word; null and
// "unknown" without a twist and the bullet's length.
std::string stability_items(const CardPlan& plan) {
    const CardForces& forces = plan.model.forces;
    // The weight comes from the load, but the diameter and the length come from the model's
    // forces.
    const Bullet bullet{plan.load.bullet_weight, forces.diameter, forces.length};
    const std::optional<double> factor =
        stability_factor(bullet, forces.twist, plan.load.muzzle_velocity, air_of(plan.model.air));
    // Both keys are written here as well, so a reader finds them whether or not the factor could
    // be worked out.
    if (!factor) return "\"stability\": null, \"stability_word\": \"unknown\"";
    return "\"stability\": " + float_text(static_cast<float>(*factor)) + ", \"stability_word\": \"" +
           std::string(stability_word(*factor)) + "\"";
}

// What was solved: the powder's velocity, the trued figure and its fit, the hit chance's
// settings; each an object of its own beside the load.
void write_solve_json(std::ostream& out, const CardPlan& plan) {
    // Each block below ends with a comma and a line break, so any of them can be left out without
    // upsetting its neighbours. What follows this function must therefore write at least one more
    // item.
    const CardSolve& solve = plan.solve;
    const Units units = plan.units;
    // A figure of the program's units in the card's, rounded as the table of units says.
    const auto in_card = [&](double imperial, Quantity quantity) { return units_text(imperial, quantity, units); };
    const auto velocity = [&](double fps) {
        return significant_text(in_units(static_cast<float>(fps), Quantity::velocity, units));
    };
    if (solve.powder) {
        // Four of these figures are what the correction was given; the last, the velocity, is
        // worked out here from them by corrected_velocity.
        const PowderCorrection& p = *solve.powder;
        out << "  \"powder\": {\"" << key_in("measured", Quantity::velocity, units)
            << "\": " << in_card(p.measured_velocity, Quantity::velocity) << ", \""
            << key_in("measured_at", Quantity::temperature, units)
            << "\": " << in_card(p.measured_at_f, Quantity::temperature) << ", \""
            << key_in("fired_at", Quantity::temperature, units)
            << "\": " << in_card(p.fired_at_f, Quantity::temperature) << ", \""
            << key_in("sensitivity", Quantity::sensitivity, units)
            << "\": " << in_card(p.sensitivity, Quantity::sensitivity) << ", \""
            << key_in("velocity", Quantity::velocity, units)
            << "\": " << in_card(corrected_velocity(p), Quantity::velocity) << "},\n";
    }
    if (solve.trued) {
        const TruingFit& fit = *solve.trued;
        // A trued velocity is converted to the card's units, while any other trued figure goes out
        // as it stands. The keys "before" and "value" name no unit, so a reader needs "solved" and
        // the load's "units" to read them.
        const bool is_velocity = fit.solved == TruedFigure::velocity;
        // At least four significant digits of the trued figure.
        const auto trued = [&](double value) { return is_velocity ? velocity(value) : significant_text(value); };
        out << "  \"trued\": {\"solved\": \"" << trued_figure_name(fit.solved)
            << "\", \"before\": " << trued(fit.before) << ", \"value\": " << trued(fit.value)
            << ", \"residuals_moa\": [";
        for (std::size_t i = 0; i < fit.residuals_moa.size(); ++i) {
            // Rounded to thousandths of an MOA: 0.12345 becomes 123.45, then 123, then 0.123. A
            // fit without residuals leaves an empty array.
            out << (i == 0 ? "" : ", ") << significant_text(std::round(fit.residuals_moa[i] * 1000) / 1000);
        }
        out << "]},\n";
    }
    if (solve.zero_day) {
        // How far today moves the point of impact at the zero range; null where the model
        // does not reach it.
        constexpr double hundredths = 100;
        // Rounds to two decimals with the sign kept: -1.237 becomes -123.7, then -124, then -1.24.
        const auto figure = [&](double value) { return significant_text(std::round(value * hundredths) / hundredths); };
        out << "  \"zero_shift\": ";
        // The key stands whenever a zero day is set, so null means that no shift could be found,
        // and a missing key means that no zero day was asked for.
        if (solve.zero_shift) {
            out << "{\"" << key_in("path", Quantity::length, units)
                << "\": " << figure(in_units(static_cast<float>(solve.zero_shift->path), Quantity::length, units))
                << ", \"moa\": " << figure(solve.zero_shift->moa) << "},\n";
        } else {
            out << no_value << ",\n";
        }
    }
    if (solve.hit) {
        const HitSetting& hit = *solve.hit;
        const ShotUncertainty& u = hit.uncertainty;
        // Both shapes write a width and a height, so a reader need not look at the shape to know
        // which keys to expect. The percentages, angles and MOA figures keep fixed keys, as they
        // are the same in either system.
        out << "  \"hit\": {\"target\": \"" << (hit.target.shape == TargetShape::circle ? "circle" : "rectangle")
            << "\", \"" << key_in("width", Quantity::target, units)
            << "\": " << in_card(hit.target.width, Quantity::target) << ", \""
            << key_in("height", Quantity::target, units) << "\": " << in_card(hit.target.height, Quantity::target)
            << ", \"samples\": " << hit.sampling.samples << ", \"seed\": " << hit.sampling.seed << ", \""
            << key_in("velocity_sd", Quantity::velocity, units) << "\": " << in_card(u.velocity, Quantity::velocity)
            << ", \"coefficient_sd_pct\": " << significant_text(u.coefficient) << ", \""
            << key_in("wind_sd", Quantity::wind, units) << "\": " << in_card(u.wind, Quantity::wind)
            << ", \"wind_angle_sd_deg\": " << significant_text(u.wind_angle) << ", \""
            << key_in("range_sd", Quantity::range, units) << "\": " << in_card(u.range, Quantity::range)
            << ", \"group_moa\": " << significant_text(hit.group) << ", \"group_shots\": " << hit.group_shots
            << ", \"precision_moa\": " << significant_text(u.precision) << "},\n";
    }
}

// The scope's click, the point-blank range and a hunter's limits, in the card's units.
void write_hunting_json(std::ostream& out, const CardPlan& plan) {
    const Units units = plan.units;
    // Takes a range in yards and writes it in the card's range unit with one decimal, or null
    // where there is none.
    const auto range = [&](std::string_view name, const std::optional<double>& yards) {
        return "\"" + key_in(name, Quantity::range, units) + "\": " +
               (yards ? rounded(in_units(static_cast<float>(*yards), Quantity::range, units), 1)
                      : std::string(no_value));
    };
    // The click stands outside "hunting" because a card has one even without a vital zone or
    // limits. The pointer is followed without a check, so the plan must have its click set.
    out << "  \"click\": \"" << plan.click->word << "\",\n";
    // The same flag opens and closes the object, which keeps the braces paired; a new hunting
    // figure has to be added to this condition as well as written below.
    const bool any = plan.vital || plan.limits.energy || plan.limits.velocity;
    if (any) out << "  \"hunting\": {";
    // Empty until one group has been written, then a comma, so whichever group comes first goes
    // without one. With only a velocity limit set, the object starts directly at "min_velocity".
    const char* separator = "";
    if (plan.vital) {
        // None where no zero within reach brings the path up to the zone.
        const std::optional<PointBlank>& blank = plan.point_blank;
        // Picks one figure of the point-blank range by its member pointer. Without a point-blank
        // range the four keys below are still written, each as null, beside the vital zone that
        // was asked for.
        const auto of = [&](double PointBlank::*figure) {
            return blank ? std::optional<double>((*blank).*figure) : std::nullopt;
        };
        out << "\"" << key_in("vital", Quantity::vital, units)
            << "\": " << units_text(*plan.vital, Quantity::vital, units) << ", "
            << range("mpbr", of(&PointBlank::range)) << ", " << range("mpbr_zero", of(&PointBlank::zero)) << ", "
            << range("mpbr_near", of(&PointBlank::near_zero)) << ", " << range("mpbr_far", of(&PointBlank::far_zero));
        separator = ", ";
    }
    if (plan.limits.energy) {
        // The limit itself comes first, then the range where the bullet falls below it. That range
        // is null when the limit is not reached, or when the bullet's weight, which an energy
        // limit needs, is unknown.
        out << separator << "\"" << key_in("min_energy", Quantity::energy, units)
            << "\": " << units_text(*plan.limits.energy, Quantity::energy, units) << ", "
            << range("energy_limit", plan.limit_ranges.energy);
        separator = ", ";
    }
    if (plan.limits.velocity) {
        out << separator << "\"" << key_in("min_velocity", Quantity::velocity, units)
            << "\": " << units_text(*plan.limits.velocity, Quantity::velocity, units) << ", "
            << range("velocity_limit", plan.limit_ranges.velocity);
    }
    if (any) out << "},\n";
}

}  // namespace

// Here `rows` must keep the order and the completeness the plan was worked out with: a row's
// chance of a hit is looked up by its place in this list, not by its range, so dropping or sorting
// rows would pair them with the wrong chances.
void write_card_json(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const LoadData& load = plan.load;
    const Units units = plan.units;
    // A figure of the load in the card's units under a key that names the unit, rounded
    // to what it means there.
    const auto item = [&](std::string_view name, float imperial, Quantity quantity) {
        return "\"" + key_in(name, quantity, units) + "\": " + units_text(imperial, quantity, units);
    };
    // A trued figure is marked so beside it.
    const auto trued = [&](TruedFigure figure) {
        // The mark is left out rather than written as false. A fit solves one figure, so at most
        // one of the two calls below writes it.
        return plan.solve.trued && plan.solve.trued->solved == figure
                   ? ", \"" + std::string(trued_figure_name(figure)) + "_trued\": true"
                   : std::string();
    };
    // A drag curve takes the place of a single coefficient, so the coefficient is null when the
    // model has one.
    out << "{\n  \"load\": {\"units\": \"" << units_word(units) << "\", "
        << item("velocity", load.muzzle_velocity, Quantity::velocity) << trued(TruedFigure::velocity)
        << ", \"coefficient\": "
        << (plan.model.kind.curve() ? std::string(no_value) : float_text(model_coefficient(load, plan.model)))
        << trued(TruedFigure::coefficient);
    if (plan.model.kind.curve()) {
        // The curve's name is escaped because a quote in it would otherwise end the string early.
        out << ", \"curve\": \"" << json_text(plan.model.curve.name)
            << "\", \"diameter_in\": " << float_text(plan.model.forces.diameter);
    }
    if (load.bullet_diameter != 0) {
        out << ", \"diameter_in\": " << float_text(load.bullet_diameter)
            << ", \"type\": " << float_text(load.bullet_type_choice);
    }
    // A weight of 0 stands for an unknown one and becomes null. The plan's wind, end and step are
    // already in the card's units and so do not pass through `item`, which would convert them a
    // second time.
    out << ", " << item("sight", load.sight_height, Quantity::sight) << ", "
        << item("zero", load.zero_range, Quantity::range) << ", "
        << (load.bullet_weight != 0 ? item("weight", load.bullet_weight, Quantity::weight)
                                    : "\"" + key_in("weight", Quantity::weight, units) + "\": " + std::string(no_value))
        << ", \"" << key_in("wind", Quantity::wind, units) << "\": " << system_text(plan.wind, Quantity::wind, units)
        << ", \"" << key_in("to", Quantity::range, units) << "\": " << float_text(plan.to) << ", \""
        << key_in("step", Quantity::range, units) << "\": " << float_text(plan.step) << ", \"model\": \""
        << model_word(plan.model.kind) << "\", \"air\": \"" << air_name(plan.model.air, units) << "\", "
        << air_items(plan.model.air, units) << ", \"wind_angle_deg\": " << float_text(plan.model.wind_angle) << ", "
        << stability_items(plan) << "},\n";
    write_solve_json(out, plan);
    write_hunting_json(out, plan);
    // Decided once for the card and not row by row, so that the "past_limit" key is on each row or
    // on none; the same goes for the hit keys below.
    const bool limits = plan.limits.energy || plan.limits.velocity;
    out << "  \"rows\": [";
    const bool hits = !plan.solve.hits.empty();
    const std::array<std::string, 3> hit_names = hit_keys(units);
    // Written before a row, not after it: the first row gets only a line break and later ones a
    // comma too, so no comma is left hanging after the last.
    const char* row_separator = "\n";
    {
        // Each figure's key as it stands before it, made once.
        const CardColumns& columns = card_columns_in(units);
        std::array<std::string, card_column_count> keys;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            keys[i] = (i == 0 ? "\"" : ", \"") + std::string(columns[i].key) + "\": ";
        }
        // Both the table and the code after the loop write to `out`, so the table lives in a block
        // of its own that ends before the closing bracket is written.
        ChunkedLines table(out);
        std::string& text = table.text;
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const CardRow& row = rows[index];
            (text += row_separator) += "    {";
            for (std::size_t i = 0; i < columns.size(); ++i) {
                text += keys[i];
                // The appending function adds nothing when the row lacks the figure. Comparing the
                // length before and after shows that, and null fills the gap; a key with nothing
                // behind it would break the whole document.
                const std::size_t start = text.size();
                append_machine_figure(text, row, columns[i]);
                if (text.size() == start) text += no_value;
            }
            text += ", \"flag\": ";
            if (row.past_reach) {
                ((text += "\"") += past_reach_flag) += "\"";
            } else {
                text += no_value;
            }
            // Elevation first, then wind, each with the same test for nothing appended as the
            // columns above.
            for (const bool elevation : {true, false}) {
                text += elevation ? ", \"elev_clicks\": " : ", \"wind_clicks\": ";
                const std::size_t start = text.size();
                append_clicks(text, row, plan, elevation);
                if (text.size() == start) text += no_value;
            }
            if (limits) {
                // An empty word means that the row is past neither limit, which is written as null
                // and not as an empty string.
                const std::string_view past = past_limit_word(row, plan);
                text += ", \"past_limit\": ";
                text += past.empty() ? std::string(no_value) : "\"" + std::string(past) + "\"";
            }
            // The test of `hits` sits in the loop's condition, so a card without hit figures skips
            // the three keys altogether instead of writing them as null.
            for (int which = 0; hits && which < 3; ++which) {
                ((text += ", \"") += hit_names[which]) += "\": ";
                const std::size_t start = text.size();
                append_hit_figure(text, plan, index, which);
                if (text.size() == start) text += no_value;
            }
            text += "}";
            table.line_done();
            row_separator = ",\n";
        }
    }
    // Without rows the array closes on its own line as []; otherwise a line break sets the bracket
    // below the last row.
    out << (rows.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quorvan
