// `quorvan card --diameter D --weight GR --type N`: the coefficient the type menu would
// choose, or a refusal that lists what the catalogue has for the diameter.
#include <algorithm>
#include <string>

#include "card/card_plan.h"
#include "catalogue/bullet_catalogue.h"
#include "catalogue/type_selection.h"

namespace quorvan {

namespace {

// Words one entry's rule: a low of 85 and a high of 90 give "85 to 90 grains" as a range, "85
// grains" as exact and "over 85 grains" as over, where high is not read.
std::string weights_of(const WeightEntry& entry) {
    switch (entry.rule) {
    case WeightRule::exact:
        return free_text(entry.low) + " grains";
    case WeightRule::range:
        return free_text(entry.low) + " to " + free_text(entry.high) + " grains";
    case WeightRule::over:
        break;
    }
    return "over " + free_text(entry.low) + " grains";
}

// The weights and types the catalogue has for one diameter, a line for each weight entry.
std::string catalogue_listing(const DiameterEntry& diameter) {
    std::string listing;
    for (const WeightEntry& entry : diameter.weights) {
        listing += "  " + weights_of(entry) + ":";
        // A blank follows the colon before the first type, a comma and a blank come before each
        // later one.
        const char* separator = " ";
        for (const TypeEntry& type : entry.types) {
            listing += separator + std::to_string(type.number) + " " + std::string(type_name(entry, type.number));
            // A type with a weight of its own shows it, as the entry's weights alone would not
            // tell the reader.
            if (type.required_weight) listing += " (" + free_text(*type.required_weight) + " grains)";
            separator = ", ";
        }
        listing += "\n";
    }
    return listing;
}

std::string catalogue_diameters() {
    std::string list;
    for (const DiameterEntry& entry : bullet_catalogue().diameters) {
        list += (list.empty() ? "" : " ") + free_text(entry.diameter);
    }
    return list;
}

}  // namespace

std::variant<float, Refusal> catalogue_coefficient(float diameter, std::optional<float> weight,
                                                   std::optional<float> type) {
    // Both must be present before the lookups below, which dereference them.
    if (!weight || !type) return Refusal{"--diameter needs --weight and --type, as the catalogue's menu does"};
    const DiameterEntry* entry = find_diameter(diameter);
    if (!entry) {
        return Refusal{"--diameter " + free_text(diameter) +
                       ": the catalogue has no bullets of this diameter; it has " + catalogue_diameters()};
    }
    // A weight that no entry covers and a type without a coefficient at that weight end in the
    // same refusal below.
    if (const WeightEntry* weights = find_weight_entry(*entry, *weight)) {
        if (const auto coefficient = find_coefficient(*weights, *weight, *type)) return *coefficient;
    }
    // The message ends with the listing's line break, so run_card_command adds none of its own.
    return Refusal{"the catalogue has no type " + free_text(*type) + " for a " + free_text(diameter) +
                   " inch bullet of " + free_text(*weight) + " grains (give its --coefficient instead); for " +
                   free_text(diameter) + " inch it has:\n" + catalogue_listing(*entry)};
}

}  // namespace quorvan
