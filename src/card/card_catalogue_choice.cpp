// `quorvan card --diameter D --weight GR --type N`: the coefficient the type menu would
// choose, or a refusal that lists what the catalogue has for the diameter.
#include <algorithm>
#include <string>

#include "card/card_plan.h"
#include "catalogue/bullet_catalogue.h"
#include "catalogue/type_selection.h"

namespace quorvan {

namespace {

// The names a type menu gives its numbers: "1) Blitz  2) SP ..." gives {1, "Blitz"}, ...
std::string type_name(std::string_view menu, int number) {
    const std::string mark = std::to_string(number) + ") ";
    for (std::size_t at = menu.find(mark); at != std::string_view::npos; at = menu.find(mark, at + 1)) {
        if (at > 0 && menu[at - 1] != ' ') continue;
        std::string_view rest = menu.substr(at + mark.size());
        const std::size_t end = std::min(rest.find("  "), rest.find('#'));
        rest = rest.substr(0, std::min(end, rest.size()));
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        return std::string(rest);
    }
    return {};
}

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
        const char* separator = " ";
        for (const TypeEntry& type : entry.types) {
            listing += separator + std::to_string(type.number) + " " + type_name(entry.menu_prompt, type.number);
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
    if (!weight || !type) return Refusal{"--diameter needs --weight and --type, as the catalogue's menu does"};
    const DiameterEntry* entry = find_diameter(diameter);
    if (!entry) {
        return Refusal{"--diameter " + free_text(diameter) +
                       ": the catalogue has no bullets of this diameter; it has " + catalogue_diameters()};
    }
    if (const WeightEntry* weights = find_weight_entry(*entry, *weight)) {
        if (const auto coefficient = find_coefficient(*weights, *weight, *type)) return *coefficient;
    }
    return Refusal{"the catalogue has no type " + free_text(*type) + " for a " + free_text(diameter) +
                   " inch bullet of " + free_text(*weight) + " grains (give its --coefficient instead); for " +
                   free_text(diameter) + " inch it has:\n" + catalogue_listing(*entry)};
}

}  // namespace quorvan
