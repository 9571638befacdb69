// The bullet type menu and the coefficient prompt.
#include "catalogue/type_selection.h"

namespace quorvan {

namespace {

CoefficientChoice furnished(Console& console, LoadData& load) {
    return furnish_coefficient(console, load) ? CoefficientChoice::chosen : CoefficientChoice::refused;
}

}  // namespace

CoefficientChoice choose_coefficient(Console& console, LoadData& load) {
    const DiameterEntry* diameter = find_diameter(load.bullet_diameter);
    if (!diameter) return CoefficientChoice::unsupported_diameter;
    const WeightEntry* entry = find_weight_entry(*diameter, load.bullet_weight);
    if (!entry) return furnished(console, load);

    show_type_menu(console, *entry, load);
    const auto coefficient = find_coefficient(*entry, load.bullet_weight, load.bullet_type_choice);
    if (!coefficient) return furnished(console, load);
    load.ballistic_coefficient = *coefficient;
    return CoefficientChoice::chosen;
}

void show_type_menu(Console& console, const WeightEntry& entry, LoadData& load) {
    // A menu longer than the 76 columns left on row 6 runs on into row 7; its run of
    // spaces starts the rest at column 25. The typed number is echoed after the "#".
    console.locate(6, 5);
    load.bullet_type_choice = console.input_number(type_menu_entry(entry), entry.menu_prompt, false);
}

EntryId type_menu_entry(const WeightEntry& entry) { return {EntryName::type_menu, menu_choices(entry)}; }

bool furnish_coefficient(Console& console, LoadData& load) {
    // Columns 1 to 4 and 80 keep what they hold; the menu, its second row and the typed
    // number go.
    console.locate(6, 5);
    console.print_spaces(75);
    console.locate(7, 5);
    console.print_spaces(75);

    console.locate(6, 1);
    load.ballistic_coefficient = console.input_number(EntryName::coefficient, coefficient_prompt, false);
    if (load.ballistic_coefficient >= 1) {
        show_form_message(console, coefficient_not_below_one_message);
        return false;
    }
    if (load.ballistic_coefficient == 0) {
        show_form_message(console, coefficient_zero_message);
        return false;
    }
    // Every other value passes, below zero included.
    return true;
}

void show_form_message(Console& console, std::string_view text) {
    console.locate(10, 10);
    console.set_colours(Colour::green, Colour::light_grey);
    console.print_text(text, true);
    console.set_colours(Colour::black, Colour::light_grey);
}

}  // namespace quorvan
