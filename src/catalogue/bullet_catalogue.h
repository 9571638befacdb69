// The built-in catalogue of rifle bullets: diameters, weight entries, type menus and
// ballistic coefficients. Constant data; the lookups compare single-precision values
// exactly, with no tolerance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// How a typed weight matches a weight entry.
enum class WeightRule {
    exact,  // the weight equals `low`
    range,  // low <= weight <= high, both bounds included
    over,   // the weight is greater than `low`, strictly
};

struct TypeEntry {
    int number = 0;                        // the menu number that selects the type, 1 to 7
    std::optional<float> required_weight;  // grains; range and over entries only
    float coefficient = 0;                 // the ballistic coefficient
};

struct WeightEntry {
    WeightRule rule = WeightRule::exact;       // how a typed weight matches
    float low = 0;                             // grains: the weight, the lower bound, or the bound
    float high = 0;                            // grains: the upper bound of a range, else 0
    std::string_view menu_prompt;              // the type menu, shown as the prompt of the question
    std::vector<std::string_view> type_names;  // the menu's names by number from 1, "Other" last
    std::vector<TypeEntry> types;              // the catalogued types of this weight entry
};

struct DiameterEntry {
    float diameter = 0;                // inches
    std::vector<WeightEntry> weights;  // in the order in which they are tried
};

struct BulletCatalogue {
    std::vector<DiameterEntry> diameters;  // .224 to .458 inch, in the order they are tried
};

// The one catalogue of the program; built on first use, never changed.
const BulletCatalogue& bullet_catalogue();

// The first diameter entry equal to `diameter`, or null.
const DiameterEntry* find_diameter(float diameter);

// The first weight entry of the diameter whose rule holds for `weight`, or null.
const WeightEntry* find_weight_entry(const DiameterEntry& diameter, float weight);

// The name the menu of `entry` gives `number` ("Spitzer"), or empty for a number it lacks.
std::string_view type_name(const WeightEntry& entry, int number);

// The names the menu offers, in order: "Spitzer, Other".
std::string menu_choices(const WeightEntry& entry);

// Whether the rule of `entry` holds for `weight`.
bool weight_matches(const WeightEntry& entry, float weight);

// The coefficient of the first type entry whose number equals `number` and whose
// required weight, where it has one, equals `weight`; none when no type matches.
std::optional<float> find_coefficient(const WeightEntry& entry, float weight, float number);

// The menu's name for a bullet whose coefficient is the catalogue's ("Spitzer"): its
// diameter, weight and type number all found; none when the coefficient was typed.
std::optional<std::string_view> catalogued_type(float diameter, float weight, float number);

}  // namespace quorvan
