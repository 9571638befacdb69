// A key as the program sees it: one character (Enter is 13, Escape 27), or the
// code 0 followed by the PC scan code for a key without a character.
#pragma once

#include <cstdint>
#include <string>

namespace quorvan {

using Key = std::string;  // empty: no key waiting

namespace scan {
inline constexpr std::uint8_t shift_tab = 15;
inline constexpr std::uint8_t f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrl_left = 115;
inline constexpr std::uint8_t ctrl_right = 116;
inline constexpr std::uint8_t ctrl_end = 117;
inline constexpr std::uint8_t ctrl_home = 119;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
}  // namespace scan

inline Key char_key(std::uint8_t code) { return Key(1, static_cast<char>(code)); }
inline Key scan_key(std::uint8_t code) { return Key{'\0', static_cast<char>(code)}; }

namespace keys {
inline const Key enter = char_key(13);
inline const Key escape = char_key(27);
inline const Key backspace = char_key(8);
inline const Key tab = char_key(9);
inline const Key ctrl_c = char_key(3);
inline const Key ctrl_u = char_key(21);
inline const Key home = scan_key(scan::home);
inline const Key end = scan_key(scan::end);
inline const Key left = scan_key(scan::left);
inline const Key right = scan_key(scan::right);
inline const Key up = scan_key(scan::up);
inline const Key down = scan_key(scan::down);
inline const Key insert = scan_key(scan::insert);
inline const Key del = scan_key(scan::del);
inline const Key ctrl_left = scan_key(scan::ctrl_left);
inline const Key ctrl_right = scan_key(scan::ctrl_right);
inline const Key ctrl_end = scan_key(scan::ctrl_end);
inline const Key f1 = scan_key(scan::f1);
}  // namespace keys

}  // namespace quorvan
