// The free format and the pictures of numbers, shared by the screen and the printer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

// The free-format item text of a single-precision value: a sign position (a space,
// or "-"), the number to 7 significant digits in plain or exponent notation, and one
// space. 0 -> " 0 ", 0.5 -> " .5 ", 12345678 -> " 1.234568E+07 ", -3.5 -> "-3.5 ".
std::string free_format(float value);

// A value through a picture of "#" digit positions, an optional "." and an optional
// leading "+" sign position ("+##.#", "###.#", "####"). Right-aligned, no space after;
// a value too wide is written as "%" and its full text, and one that needs more than
// four positions beyond the picture's as "%", its sign and 7 digits in exponent
// notation ("%-2.666667E+18"). Any finite value is accepted.
std::string picture_format(std::string_view picture, float value);

// The shortest text that reads back as the same single-precision value ("0.25", "2467"),
// as files and machine formats take it.
std::string float_text(float value);
// The single-precision value of such a text, wholly, or none for anything else (or a
// non-finite value).
std::optional<float> parse_float(std::string_view text);

}  // namespace quorvan
