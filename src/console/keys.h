// A key as the program sees it, as the PC delivers it: one character (Enter is 13,
// Escape 27), or the code 0 followed by the PC scan code for a key without a character.
// Besides these, the host's keyboard has keys the PC has no code for (an unknown escape
// sequence, Alt with a key that has no Alt code, a typed character that code page 437
// cannot show or whose code is a control code): such a key ends a wait like any other,
// and an entry refuses it with the bell.
#pragma once

#include <cstdint>

namespace quorvan {

class Key {
public:
    enum class Kind : std::uint8_t {
        none,       // no key waiting
        character,  // a key with a character code
        scan,       // a key without one: 0 and a scan code
        no_code,    // a key the PC has no code for
    };

    constexpr Key() = default;
    static constexpr Key character(std::uint8_t code) { return Key(Kind::character, code); }
    static constexpr Key scan(std::uint8_t code) { return Key(Kind::scan, code); }
    static constexpr Key no_code() { return Key(Kind::no_code, 0); }

    constexpr Kind kind() const { return kind_; }
    // The character code, or the scan code; 0 for the other kinds.
    constexpr std::uint8_t code() const { return code_; }
    constexpr bool empty() const { return kind_ == Kind::none; }
    constexpr bool is_character() const { return kind_ == Kind::character; }

    friend constexpr bool operator==(Key, Key) = default;

private:
    constexpr Key(Kind kind, std::uint8_t code) : kind_(kind), code_(code) {}

    Kind kind_ = Kind::none;  // what sort of key
    std::uint8_t code_ = 0;   // its character or scan code
};

namespace scan {
inline constexpr std::uint8_t shift_tab = 15;
inline constexpr std::uint8_t alt_q = 16;  // Alt+Q to Alt+P are 16 to 25
inline constexpr std::uint8_t alt_a = 30;  // Alt+A to Alt+L are 30 to 38
inline constexpr std::uint8_t alt_z = 44;  // Alt+Z to Alt+M are 44 to 50
inline constexpr std::uint8_t f1 = 59;     // F1 to F10 are 59 to 68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t keypad_5 = 76;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t shift_f1 = 84;  // Shift+F1 to F10 are 84 to 93
inline constexpr std::uint8_t ctrl_f1 = 94;   // Ctrl+F1 to F10 are 94 to 103
inline constexpr std::uint8_t alt_f1 = 104;   // Alt+F1 to F10 are 104 to 113
inline constexpr std::uint8_t ctrl_left = 115;
inline constexpr std::uint8_t ctrl_right = 116;
inline constexpr std::uint8_t ctrl_end = 117;
inline constexpr std::uint8_t ctrl_page_down = 118;
inline constexpr std::uint8_t ctrl_home = 119;
inline constexpr std::uint8_t alt_1 = 120;  // Alt+1 to Alt+9 and Alt+0 are 120 to 129
inline constexpr std::uint8_t alt_minus = 130;
inline constexpr std::uint8_t alt_equals = 131;
inline constexpr std::uint8_t ctrl_page_up = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t shift_f11 = 135;  // and 136 Shift+F12
inline constexpr std::uint8_t ctrl_f11 = 137;   // and 138 Ctrl+F12
inline constexpr std::uint8_t alt_f11 = 139;    // and 140 Alt+F12
inline constexpr std::uint8_t ctrl_up = 141;
inline constexpr std::uint8_t ctrl_down = 145;
inline constexpr std::uint8_t ctrl_insert = 146;
inline constexpr std::uint8_t ctrl_del = 147;
inline constexpr std::uint8_t alt_home = 151;
inline constexpr std::uint8_t alt_up = 152;
inline constexpr std::uint8_t alt_page_up = 153;
inline constexpr std::uint8_t alt_left = 155;
inline constexpr std::uint8_t alt_right = 157;
inline constexpr std::uint8_t alt_end = 159;
inline constexpr std::uint8_t alt_down = 160;
inline constexpr std::uint8_t alt_page_down = 161;
inline constexpr std::uint8_t alt_insert = 162;
inline constexpr std::uint8_t alt_del = 163;
}  // namespace scan

constexpr Key char_key(std::uint8_t code) { return Key::character(code); }
constexpr Key scan_key(std::uint8_t code) { return Key::scan(code); }

// The control codes a keyboard sends, by name.
namespace key_code {
inline constexpr std::uint8_t ctrl_c = 3;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t line_feed = 10;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t ctrl_u = 21;
inline constexpr std::uint8_t ctrl_z = 26;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t del = 127;
}  // namespace key_code

namespace keys {
inline constexpr Key enter = char_key(key_code::enter);
inline constexpr Key escape = char_key(key_code::escape);
inline constexpr Key backspace = char_key(key_code::backspace);
inline constexpr Key tab = char_key(key_code::tab);
inline constexpr Key ctrl_c = char_key(key_code::ctrl_c);
inline constexpr Key ctrl_u = char_key(key_code::ctrl_u);
inline constexpr Key home = scan_key(scan::home);
inline constexpr Key end = scan_key(scan::end);
inline constexpr Key left = scan_key(scan::left);
inline constexpr Key right = scan_key(scan::right);
inline constexpr Key up = scan_key(scan::up);
inline constexpr Key down = scan_key(scan::down);
inline constexpr Key insert = scan_key(scan::insert);
inline constexpr Key del = scan_key(scan::del);
inline constexpr Key ctrl_left = scan_key(scan::ctrl_left);
inline constexpr Key ctrl_right = scan_key(scan::ctrl_right);
inline constexpr Key ctrl_end = scan_key(scan::ctrl_end);
inline constexpr Key f1 = scan_key(scan::f1);
inline constexpr Key no_code = Key::no_code();
}  // namespace keys

}  // namespace quorvan
