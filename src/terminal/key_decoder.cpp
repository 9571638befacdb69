#include "terminal/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <array>
#include <cstdint>

#include "terminal/cp437.h"

namespace quorvan {

// ---------------------------------------------------------------------------
// The cursor and editing keys and their PC scan codes
// ---------------------------------------------------------------------------

namespace {

// One cursor or editing key: its scan codes alone, with Ctrl and with Alt.
struct EditingKey {
    char final;          // the last byte of its xterm sequence ('~' keys use `number`)
    int number;          // the number of a "\033[n~" key, 0 for a letter key
    std::uint8_t plain;  // scan code of the key alone (Shift gives the same)
    std::uint8_t ctrl;   // with Ctrl
    std::uint8_t alt;    // with Alt
    const char* name;    // the terminfo name stem (kLFT, kRIT, ...)
};

constexpr std::array<EditingKey, 10> editing_keys = {{
    {'A', 0, scan::up, 141, 152, "kUP"},
    {'B', 0, scan::down, 145, 160, "kDN"},
    {'C', 0, scan::right, scan::ctrl_right, 157, "kRIT"},
    {'D', 0, scan::left, scan::ctrl_left, 155, "kLFT"},
    {'H', 0, scan::home, scan::ctrl_home, 151, "kHOM"},
    {'F', 0, scan::end, scan::ctrl_end, 159, "kEND"},
    {'~', 2, scan::insert, 146, 162, "kIC"},
    {'~', 3, scan::del, 147, 163, "kDC"},
    {'~', 5, scan::page_up, 132, 153, "kPRV"},
    {'~', 6, scan::page_down, 118, 161, "kNXT"},
}};

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4. Ctrl wins over Alt, and
// Shift alone gives the plain key, as on the PC.
std::uint8_t modified_scan(const EditingKey& key, int modifier) {
    const int bits = modifier - 1;
    if (bits & 4) return key.ctrl;
    if (bits & 2) return key.alt;
    return key.plain;
}

// The PC's scan code of function key F(index + 1) with the xterm modifier parameter:
// Shift+F1 to F10 are 84 to 93, Ctrl 94 to 103, Alt 104 to 113; F11 and F12 take 135 and
// 136 with Shift, 137 and 138 with Ctrl, 139 and 140 with Alt. Ctrl wins over Alt, and
// Alt over Shift.
std::uint8_t modified_function_scan(int index, int modifier) {
    constexpr std::array<int, 3> first_of_f1 = {84, 94, 104};  // Shift, Ctrl, Alt
    constexpr std::array<int, 3> first_of_f11 = {135, 137, 139};
    const int bits = modifier - 1;
    const std::size_t kind = (bits & 4) ? 1 : (bits & 2) ? 2 : 0;
    if (index < 10) return static_cast<std::uint8_t>(first_of_f1[kind] + index);
    return static_cast<std::uint8_t>(first_of_f11[kind] + (index - 10));
}

std::vector<SequenceKey> build_fallbacks() {
    std::vector<SequenceKey> table;
    const std::string csi = "\033[";
    for (const EditingKey& key : editing_keys) {
        const Key plain = scan_key(key.plain);
        if (key.number == 0) {
            table.push_back({csi + key.final, plain});
            table.push_back({std::string("\033O") + key.final, plain});
            for (int m = 2; m <= 8; ++m) {
                table.push_back({csi + "1;" + std::to_string(m) + key.final, scan_key(modified_scan(key, m))});
            }
        } else {
            const std::string number = std::to_string(key.number);
            table.push_back({csi + number + "~", plain});
            for (int m = 2; m <= 8; ++m) {
                table.push_back({csi + number + ";" + std::to_string(m) + "~", scan_key(modified_scan(key, m))});
            }
        }
    }
    // Home and End as the console, rxvt and screen send them, and rxvt's Ctrl variants.
    table.push_back({csi + "1~", keys::home});
    table.push_back({csi + "7~", keys::home});
    table.push_back({csi + "4~", keys::end});
    table.push_back({csi + "8~", keys::end});
    table.push_back({csi + "7^", scan_key(scan::ctrl_home)});
    table.push_back({csi + "8^", scan_key(scan::ctrl_end)});
    table.push_back({"\033Od", keys::ctrl_left});
    table.push_back({"\033Oc", keys::ctrl_right});
    table.push_back({"\033Oa", scan_key(141)});
    table.push_back({"\033Ob", scan_key(145)});
    // F1 to F12: the VT100 and the xterm forms, and the console's F1 to F5; with Shift,
    // Ctrl and Alt the xterm forms (F1 to F4 as "\033[1;mP", the others "\033[n;m~").
    const std::array<int, 12> f_numbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int i = 0; i < 12; ++i) {
        const std::uint8_t code =
            i < 10 ? static_cast<std::uint8_t>(scan::f1 + i) : static_cast<std::uint8_t>(scan::f11 + (i - 10));
        const std::string number = std::to_string(f_numbers[static_cast<std::size_t>(i)]);
        table.push_back({csi + number + "~", scan_key(code)});
        if (i < 4) table.push_back({std::string("\033O") + static_cast<char>('P' + i), scan_key(code)});
        if (i < 5) table.push_back({csi + "[" + static_cast<char>('A' + i), scan_key(code)});
        for (int m = 2; m <= 8; ++m) {
            const std::string sequence = i < 4 ? csi + "1;" + std::to_string(m) + static_cast<char>('P' + i)
                                               : csi + number + ";" + std::to_string(m) + "~";
            table.push_back({sequence, scan_key(modified_function_scan(i, m))});
        }
    }
    table.push_back({csi + "Z", scan_key(scan::shift_tab)});
    table.push_back({"\033OM", keys::enter});  // the keypad's Enter and 5 in application mode
    table.push_back({"\033OE", scan_key(76)});
    table.push_back({csi + "E", scan_key(76)});
    // The other keys of the keypad in application mode (which the terminal is put in) type
    // their characters, as the PC's keypad does: "\033Op" to "\033Oy" are 0 to 9.
    for (int digit = 0; digit <= 9; ++digit) {
        table.push_back(
            {std::string("\033O") + static_cast<char>('p' + digit), char_key(static_cast<std::uint8_t>('0' + digit))});
    }
    for (const auto& [final, character] :
         {std::pair{'l', ','}, {'m', '-'}, {'n', '.'}, {'j', '*'}, {'k', '+'}, {'o', '/'}, {'X', '='}}) {
        table.push_back({std::string("\033O") + final, char_key(static_cast<std::uint8_t>(character))});
    }
    return table;
}

std::vector<CapabilityKey> build_capabilities() {
    std::vector<CapabilityKey> table;
    for (const EditingKey& key : editing_keys) {
        for (int m = 2; m <= 8; ++m) {
            table.push_back({std::string(key.name) + std::to_string(m), scan_key(modified_scan(key, m))});
        }
    }
    return table;
}

// The length of a UTF-8 character from its first byte; 0 for a byte that cannot start one.
std::size_t utf8_length(int byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

char32_t utf8_decode(const std::string& bytes) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    switch (bytes.size()) {
    case 2:
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// A single byte as a key: Backspace sends 127 on most terminals, the PC has 8; the PC
// gives Ctrl+@ as 0 + scan code 3, since a lone 0 would begin a two-character key. A
// line feed is Enter: the terminal turns Enter into one for keys typed before the
// program starts, and so does a file of keys written line by line.
Key byte_key(int byte) {
    if (byte == 127) return keys::backspace;
    if (byte == 10) return keys::enter;
    if (byte == 0) return scan_key(3);
    return char_key(static_cast<std::uint8_t>(byte));
}

}  // namespace

const std::vector<SequenceKey>& fallback_sequences() {
    static const std::vector<SequenceKey> table = build_fallbacks();
    return table;
}

const std::vector<CapabilityKey>& capability_keys() {
    static const std::vector<CapabilityKey> table = build_capabilities();
    return table;
}

// ---------------------------------------------------------------------------
// The library's fixed key codes
// ---------------------------------------------------------------------------

Key library_key(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) return scan_key(static_cast<std::uint8_t>(scan::f1 + (code - KEY_F(1))));
    switch (code) {
    case KEY_F(11):
        return scan_key(scan::f11);
    case KEY_F(12):
        return scan_key(scan::f12);
    case KEY_UP:
    case KEY_SR:
        return keys::up;
    case KEY_DOWN:
    case KEY_SF:
        return keys::down;
    case KEY_LEFT:
    case KEY_SLEFT:
        return keys::left;
    case KEY_RIGHT:
    case KEY_SRIGHT:
        return keys::right;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
        return keys::home;
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
        return keys::end;
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
        return scan_key(scan::page_up);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
        return scan_key(scan::page_down);
    case KEY_IC:
    case KEY_SIC:
        return keys::insert;
    case KEY_DC:
    case KEY_SDC:
        return keys::del;
    case KEY_BTAB:
        return scan_key(scan::shift_tab);
    case KEY_BACKSPACE:
        return keys::backspace;
    case KEY_ENTER:
        return keys::enter;
    default:
        return Key{};
    }
}

// ---------------------------------------------------------------------------
// The decoder
// ---------------------------------------------------------------------------

KeyDecoder::KeyDecoder(bool utf8, std::vector<CodeKey> run_time_codes)
    : utf8_(utf8), run_time_(std::move(run_time_codes)) {}

Key KeyDecoder::feed(int code) {
    if (code < 0) return Key{};
    if (code > 255) {
        pending_.clear();  // a key code cuts a broken UTF-8 character short
        for (const CodeKey& entry : run_time_) {
            if (entry.code == code) return entry.key;
        }
        return library_key(code);
    }
    if (!utf8_) return byte_key(code);
    if (!pending_.empty()) {
        if (code >= 0x80 && code <= 0xBF) {
            pending_.push_back(static_cast<char>(code));
            if (pending_.size() < expected_) return Key{};
            const char32_t character = utf8_decode(pending_);
            pending_.clear();
            const auto cp437 = unicode_to_cp437(character);
            return cp437 ? char_key(*cp437) : Key{};
        }
        pending_.clear();  // not a continuation: the broken character is dropped
    }
    if (code < 0x80) return byte_key(code);
    expected_ = utf8_length(code);
    if (expected_ != 0) pending_.push_back(static_cast<char>(code));
    return Key{};
}

}  // namespace quorvan
