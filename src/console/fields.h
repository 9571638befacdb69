// Taking the field out of an entered line: one text or one number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

// A text field: leading spaces and tabs skipped; a double-quoted text runs to the
// next quote (or the end), commas and spaces included; otherwise up to the first
// comma or the end, trailing spaces removed. Anything but spaces and tabs after the
// field refuses the line (nullopt).
std::optional<std::string> parse_text_field(std::string_view line);

enum class FieldRefusal {
    none,           // accepted
    redo,           // plain refusal: "Redo from start"
    overflow,       // "Overflow", then "Redo from start"
    type_mismatch,  // "Type mismatch", then "Redo from start"
};

struct NumberField {
    FieldRefusal refusal = FieldRefusal::none;
    float value = 0;  // the nearest single-precision value, when accepted
};

// A numeric field: empty is 0; sign, digits, point, E or D exponent; spaces and tabs
// inside the number ignored; &H hex and &O octal whole numbers; a type mark ! # % &.
NumberField parse_number_field(std::string_view line);

}  // namespace quorvan
