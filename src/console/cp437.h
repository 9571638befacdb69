// Code page 437 glyphs: the screen holds codes 0 to 255, terminals show Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvan {

// The Unicode code point of the glyph of `code` (0 shows as a space, 255 as U+00A0).
char32_t cp437_to_unicode(std::uint8_t code);

// The code whose glyph is `point`, if there is one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t point);

// The UTF-8 bytes of a code point of the Basic Multilingual Plane.
std::string utf8_of(char32_t point);

}  // namespace quorvan
