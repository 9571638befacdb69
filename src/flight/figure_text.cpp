// Figures without trailing zeros.
#include "flight/figure_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace quorvan {

// Rounds through snprintf in a fixed buffer, then trims the text as a view.
std::string figure_text(double value, int decimals) {
    char text[64];
    const int written = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string_view digits(text, written > 0 ? std::min<std::size_t>(written, sizeof text - 1) : 0);
    // Only zeros after a point may go: 100 to no decimals stays "100".
    if (digits.find('.') != std::string_view::npos) {
        digits = digits.substr(0, digits.find_last_not_of('0') + 1);
        if (digits.ends_with('.')) digits.remove_suffix(1);
    }
    // -0.04 to one decimal prints "-0.0", trimmed to "-0".
    if (digits == "-0") digits = "0";
    return std::string(digits);
}

}  // namespace quorvan
