// The bullet type menu and the coefficient prompt, on the form screen under the form:
// rows 6 and 7 for the menu or the prompt, row 10 for the coefficient messages.
#pragma once

#include <string_view>

#include "catalogue/bullet_catalogue.h"
#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr std::string_view coefficient_prompt =
    " BALISTIC COEFFICIENT OF YOUR BULLET IS NOT IN PROGRAM - PLEASE FURNISH >";
inline constexpr std::string_view coefficient_not_below_one_message =
    "WHERE IS THE DECIMAL POINT? COEFFICIENT MUST BE LESS THAN ONE.";
inline constexpr std::string_view coefficient_zero_message = "THE FORMULAS WILL NOT WORK WITH A COEFFICIENT OF ZERO.";

// What came of looking for the load's coefficient.
enum class CoefficientChoice {
    chosen,                // `ballistic_coefficient` holds the coefficient to use
    unsupported_diameter,  // the catalogue lacks the diameter; nothing was shown
    refused,               // a typed coefficient was refused, its message is on the screen
};

// Finds the load's coefficient: the catalogue's for the type picked at the menu, or the
// one typed at the coefficient prompt. A diameter outside the catalogue shows nothing:
// the caller shows the refusal.
CoefficientChoice choose_coefficient(Console& console, LoadData& load);

// Shows the entry's menu at row 6, column 5 and reads the typed number into
// `bullet_type_choice`.
void show_type_menu(Console& console, const WeightEntry& entry, LoadData& load);

// The identity of the entry's type menu: menus that offer the same choices are one entry.
EntryId type_menu_entry(const WeightEntry& entry);

// Blanks columns 5 to 79 of rows 6 and 7, asks for the coefficient at row 6, column 1
// and tests it. True when the typed coefficient is below 1 and not 0.
bool furnish_coefficient(Console& console, LoadData& load);

// A one-line message under the form, at row 10, column 10 in 2 on 7 (a refused
// coefficient, a load that cannot be computed); the colours go back to 0 on 7.
void show_form_message(Console& console, std::string_view text);

}  // namespace quorvan
