// The range card's settings keys and the heading's words for them.
#include "card/card_settings.h"

#include <cmath>
#include <optional>
#include <span>

#include "card/card_wind_direction.h"
#include "console/fields.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

constexpr Colour paper = Colour::light_grey;
constexpr Colour ink = Colour::black;
constexpr int prompt_row = 23;
constexpr int hint_row = 24;
constexpr int prompt_column = 2;
constexpr int last_card_column = 79;

// Asks `prompt` on row 23 with `hint` on row 24 in place of the keys; the line typed, its
// blanks trimmed; none for Escape, which leaves the setting as it was.
std::optional<std::string> asked(Console& console, std::string_view prompt, const std::string& hint) {
    console.set_colours(ink, paper);
    for (const int row : {hint_row, prompt_row}) {
        console.locate(row, 1);
        console.print_spaces(last_card_column);
    }
    console.locate(hint_row, prompt_column);
    console.print_text(std::string_view(hint).substr(0, last_card_column - prompt_column + 1), false);
    console.locate(prompt_row, prompt_column);
    const std::optional<std::string> line = console.input_line(EntryName::card_setting, prompt);
    if (!line) return std::nullopt;
    const auto first = line->find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return line->substr(first, line->find_last_not_of(' ') - first + 1);
}

bool closed_form_takes(float velocity) {
    return velocity >= lowest_card_velocity(CardModelKind::closed_form) &&
           velocity <= highest_card_velocity(CardModelKind::closed_form);
}

// An air figure typed in the card's units, in the program's; Enter alone keeps `now`
// (none: the standard air's). None and a message for one that is not a number or is
// outside its bounds (checked in the program's units), none for Escape.
std::optional<std::optional<double>> air_figure(Console& console, CardView& view, std::string_view prompt,
                                                Quantity quantity, double lowest, double highest,
                                                std::optional<double> now) {
    const std::string unit = quantity == Quantity::none ? "%" : std::string(unit_name(quantity, view.units));
    const auto shown = [&](double program) {
        return free_text(in_units(static_cast<float>(program), quantity, view.units));
    };
    const Bounds bounds = bounds_in(lowest, highest, quantity, view.units);
    const std::optional<std::string> line =
        asked(console, prompt,
              "In " + unit + ", " + free_text(bounds.lowest) + " to " + free_text(bounds.highest) +
                  "; Enter alone keeps " + (now ? shown(*now) : std::string("the standard air's")));
    if (!line) return std::nullopt;
    const std::string& typed = *line;
    if (typed.empty()) return now;
    const std::optional<float> value = parse_float(typed);
    // Within the bounds as the card states them, and so within the program's.
    const double program = value ? from_units(*value, quantity, view.units) : 0;
    if (!value || !bounds.hold(*value) || !(program >= lowest && program <= highest)) {
        const std::string_view what = prompt.substr(0, prompt.find("  >"));
        view.message = std::string(what) + " " + typed + " is refused: the air is unchanged.";
        return std::nullopt;
    }
    return std::optional<double>{program};
}

// The coefficient of a model that asks its own, offering the last one typed (Enter keeps
// it); false and a message, the model unchanged, for one refused.
bool ask_coefficient(Console& console, const DragModel& model, CardView& view) {
    const std::string kept = view.model.g7_coefficient > 0 ? free_text(view.model.g7_coefficient) : "";
    const std::string bounds =
        free_text(model.lowest_coefficient) + " and below " + free_text(model.highest_coefficient);
    const std::optional<std::string> line = asked(
        console, model.coefficient_prompt, "Above " + bounds + (kept.empty() ? "" : "; Enter alone keeps " + kept));
    if (!line) return false;
    const std::string& typed = *line;
    const std::optional<float> c = typed.empty() && !kept.empty() ? view.model.g7_coefficient : parse_float(typed);
    if (!c || !(*c > model.lowest_coefficient && *c < model.highest_coefficient)) {
        const std::optional<DragFunction>& now = view.model.kind.drag();
        view.message = "A " + std::string(model.name) + " coefficient is above " + bounds + ": the model stays " +
                       std::string(now ? drag_function_name(*now) : "the closed form") + ".";
        return false;
    }
    view.model.g7_coefficient = *c;
    return true;
}

}  // namespace

std::optional<std::string> ask_card_setting(Console& console, std::string_view prompt, const std::string& hint) {
    return asked(console, prompt, hint);
}

void ask_model(Console& console, const LoadData& load, CardView& view) {
    const std::span<const DragModel> models = drag_models();
    const std::optional<DragFunction>& drag = view.model.kind.drag();
    // The row after the card's; the closed form after the last row.
    const std::size_t next = drag ? static_cast<std::size_t>(*drag) + 1 : 0;
    if (next < models.size()) {
        const DragModel& model = models[next];
        if (asks_own_coefficient(model) && !ask_coefficient(console, model, view)) return;
        view.model.kind = CardModelKind{model.function};
        return;
    }
    if (closed_form_takes(card_load(load, view).muzzle_velocity)) {
        view.model.kind = CardModelKind::closed_form;
    } else {
        // The first row flies the load's own coefficient, which every card has.
        view.model.kind = CardModelKind{models.front().function};
        view.message =
            "The closed form takes 1400 to 4000 ft/s: " + std::string(models.front().name) + " in its place.";
    }
}

void ask_air(Console& console, CardView& view) {
    const AirSetting& now = view.model.air;
    AirSetting air;
    const auto temperature = air_figure(console, view, card_temperature_prompt, Quantity::temperature,
                                        lowest_temperature_f, highest_temperature_f, now.temperature_f);
    if (!temperature) return;
    air.temperature_f = *temperature;
    const auto pressure = air_figure(console, view, card_pressure_prompt, Quantity::pressure, lowest_pressure_inhg,
                                     highest_pressure_inhg, now.pressure_inhg);
    if (!pressure) return;
    air.pressure_inhg = *pressure;
    if (!air.pressure_inhg) {
        const auto altitude = air_figure(console, view, card_altitude_prompt, Quantity::altitude, lowest_altitude_ft,
                                         highest_altitude_ft, now.altitude_ft);
        if (!altitude) return;
        air.altitude_ft = *altitude;
    }
    const auto humidity = air_figure(console, view, card_humidity_prompt, Quantity::none, 0, 100, now.humidity_pct);
    if (!humidity) return;
    air.humidity_pct = *humidity;
    view.model.air = air;
}

bool ask_wind(Console& console, CardView& view) {
    console.set_colours(ink, paper);
    for (const int row : {hint_row, prompt_row}) {
        console.locate(row, 1);
        console.print_spaces(last_card_column);
    }
    console.locate(hint_row, prompt_column);
    console.print_text(
        "Enter alone keeps " + free_text(view.wind) + " " + std::string(unit_name(Quantity::wind, view.units)), false);
    console.locate(prompt_row, prompt_column);
    const std::optional<std::string> line = console.input_line(
        EntryName::card_wind, view.units == Units::metric ? card_metric_wind_prompt : card_wind_prompt);
    if (!line) return false;  // Escape: the wind as it was, its direction not asked
    // Enter alone keeps the wind; a number as the form takes one sets it; anything else
    // leaves the wind as it was and says so in place, the card unscrolled.
    if (line->find_first_not_of(' ') == std::string::npos) return true;
    const NumberField field = parse_number_field(*line);
    if (field.refusal != FieldRefusal::none || !std::isfinite(field.value)) {
        view.message = "The wind speed is a number: it is unchanged.";
        return false;
    }
    view.wind = field.value;
    return true;
}

void ask_wind_direction(Console& console, CardView& view) {
    const std::optional<std::string> typed =
        asked(console, card_direction_prompt,
              "0 from behind, 90 (3h) from the right; Enter alone keeps " + free_text(view.model.wind_angle));
    if (!typed || typed->empty()) return;
    const std::optional<float> degrees = wind_direction_of(*typed);
    if (!degrees) {
        view.message = "The wind's direction is 0 to 360 degrees or 0 to 12h: it is unchanged.";
        return;
    }
    view.model.wind_angle = *degrees;
}

void ask_velocity(Console& console, const LoadData& load, CardView& view) {
    const CardModelKind kind = view.model.kind;
    const std::string unit(unit_name(Quantity::velocity, view.units));
    const float now = in_units(card_load(load, view).muzzle_velocity, Quantity::velocity, view.units);
    const Bounds bounds =
        bounds_in(lowest_card_velocity(kind), highest_card_velocity(kind), Quantity::velocity, view.units);
    const std::string range = free_text(bounds.lowest) + " to " + free_text(bounds.highest);
    const std::optional<std::string> line =
        asked(console, card_velocity_prompt,
              "In " + unit + ", " + range + " for the " + std::string(model_name(kind)) + "; Enter alone keeps " +
                  free_text(now));
    if (!line || line->empty()) return;
    const std::string& typed = *line;
    const std::optional<float> value = parse_float(typed);
    const float velocity = value ? from_units(*value, Quantity::velocity, view.units) : 0;
    if (!value || !bounds.hold(*value) ||
        !(velocity >= lowest_card_velocity(kind) && velocity <= highest_card_velocity(kind))) {
        view.message =
            "The " + std::string(model_name(kind)) + " takes " + range + " " + unit + ": the velocity is unchanged.";
        return;
    }
    view.velocity = velocity == load.muzzle_velocity ? 0 : velocity;
}

}  // namespace quorvan
