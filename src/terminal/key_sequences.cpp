#include "terminal/key_sequences.h"

#include <array>
#include <cstdint>

namespace quorvan {

namespace {

// ---------------------------------------------------------------------------
// Keys with their modifiers
// ---------------------------------------------------------------------------

// A key as the PC gives it alone and with each modifier.
struct Modifiable {
    Key plain;  // alone
    Key shift;  // with Shift
    Key alt;    // with Alt
    Key ctrl;   // with Ctrl
};

// xterm's modifier parameter is 1 + Shift 1 + Alt 2 + Ctrl 4. As on the PC, Ctrl wins
// over Alt and Alt over Shift; the cursor and editing keys have no Shift code of their
// own, so Shift alone gives the plain key.
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int first_modifier = 2;  // Shift
constexpr int last_modifier = 8;   // Ctrl+Alt+Shift
constexpr int alt_modifier = 1 + alt_bit;

constexpr Key with_modifier(const Modifiable& key, int modifier) {
    const int bits = modifier - 1;
    if (bits & ctrl_bit) return key.ctrl;
    if (bits & alt_bit) return key.alt;
    if (bits & shift_bit) return key.shift;
    return key.plain;
}

// A cursor or editing key: its scan code alone (and with Shift), with Ctrl and with Alt.
constexpr Modifiable editing(std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
    return {scan_key(plain), scan_key(plain), scan_key(alt), scan_key(ctrl)};
}

// F1 to F12 by their number: the PC numbers F11 and F12 apart from F1 to F10.
constexpr std::uint8_t function_code(int n, std::uint8_t first, std::uint8_t eleventh) {
    return static_cast<std::uint8_t>(n <= 10 ? first + n - 1 : eleventh + n - 11);
}
constexpr Modifiable function(int n) {
    return {scan_key(function_code(n, scan::f1, scan::f11)),
            scan_key(function_code(n, scan::shift_f1, scan::shift_f11)),
            scan_key(function_code(n, scan::alt_f1, scan::alt_f11)),
            scan_key(function_code(n, scan::ctrl_f1, scan::ctrl_f11))};
}

// A key that terminals send without modifiers only.
constexpr Modifiable only(Key key) { return {key, key, key, key}; }

// ---------------------------------------------------------------------------
// The table: one row per key
// ---------------------------------------------------------------------------

// The mark in a template where the modifier parameter goes.
constexpr char modifier_mark = '_';

struct KeyRow {
    std::string_view modified;              // its sequence with a modifier, the modifier
                                            // parameter (2 to 8) at `modifier_mark`; or empty
    std::array<std::string_view, 4> plain;  // its sequences without one (empty ones unused)
    Modifiable key;                         // the program's key, alone and modified
    std::string_view stem;                  // the description's name of the modified forms
                                            // (kLFT5 is Ctrl+Left), or empty
};

// The xterm-style sequences first, then those of the console, screen and rxvt, and the
// keypad in application mode.
// clang-format off
constexpr KeyRow key_rows[] = {
    {"\033[1;_A", {"\033[A", "\033OA"}, editing(scan::up, scan::ctrl_up, scan::alt_up), "kUP"},
    {"\033[1;_B", {"\033[B", "\033OB"}, editing(scan::down, scan::ctrl_down, scan::alt_down), "kDN"},
    {"\033[1;_C", {"\033[C", "\033OC"}, editing(scan::right, scan::ctrl_right, scan::alt_right), "kRIT"},
    {"\033[1;_D", {"\033[D", "\033OD"}, editing(scan::left, scan::ctrl_left, scan::alt_left), "kLFT"},
    {"\033[1;_H", {"\033[H", "\033OH", "\033[1~", "\033[7~"}, editing(scan::home, scan::ctrl_home, scan::alt_home), "kHOM"},
    {"\033[1;_F", {"\033[F", "\033OF", "\033[4~", "\033[8~"}, editing(scan::end, scan::ctrl_end, scan::alt_end), "kEND"},
    {"\033[2;_~", {"\033[2~"}, editing(scan::insert, scan::ctrl_insert, scan::alt_insert), "kIC"},
    {"\033[3;_~", {"\033[3~"}, editing(scan::del, scan::ctrl_del, scan::alt_del), "kDC"},
    {"\033[5;_~", {"\033[5~"}, editing(scan::page_up, scan::ctrl_page_up, scan::alt_page_up), "kPRV"},
    {"\033[6;_~", {"\033[6~"}, editing(scan::page_down, scan::ctrl_page_down, scan::alt_page_down), "kNXT"},
    {"\033[1;_P", {"\033[11~", "\033OP", "\033[[A"}, function(1), ""},
    {"\033[1;_Q", {"\033[12~", "\033OQ", "\033[[B"}, function(2), ""},
    {"\033[1;_R", {"\033[13~", "\033OR", "\033[[C"}, function(3), ""},
    {"\033[1;_S", {"\033[14~", "\033OS", "\033[[D"}, function(4), ""},
    {"\033[15;_~", {"\033[15~", "\033[[E"}, function(5), ""},
    {"\033[17;_~", {"\033[17~"}, function(6), ""},
    {"\033[18;_~", {"\033[18~"}, function(7), ""},
    {"\033[19;_~", {"\033[19~"}, function(8), ""},
    {"\033[20;_~", {"\033[20~"}, function(9), ""},
    {"\033[21;_~", {"\033[21~"}, function(10), ""},
    {"\033[23;_~", {"\033[23~"}, function(11), ""},
    {"\033[24;_~", {"\033[24~"}, function(12), ""},
    {"", {"\033[7^"}, only(scan_key(scan::ctrl_home)), ""},     // rxvt
    {"", {"\033[8^"}, only(scan_key(scan::ctrl_end)), ""},      // rxvt
    {"", {"\033Od"}, only(scan_key(scan::ctrl_left)), ""},      // rxvt
    {"", {"\033Oc"}, only(scan_key(scan::ctrl_right)), ""},     // rxvt
    {"", {"\033Oa"}, only(scan_key(scan::ctrl_up)), ""},        // rxvt
    {"", {"\033Ob"}, only(scan_key(scan::ctrl_down)), ""},      // rxvt
    {"", {"\033[Z"}, only(scan_key(scan::shift_tab)), ""},
    {"", {"\033OM"}, only(keys::enter), ""},                    // the keypad's Enter
    {"", {"\033OE", "\033[E"}, only(scan_key(scan::keypad_5)), ""},
    {"", {"\033Op"}, only(char_key('0')), ""},                  // the keypad in application mode
    {"", {"\033Oq"}, only(char_key('1')), ""},
    {"", {"\033Or"}, only(char_key('2')), ""},
    {"", {"\033Os"}, only(char_key('3')), ""},
    {"", {"\033Ot"}, only(char_key('4')), ""},
    {"", {"\033Ou"}, only(char_key('5')), ""},
    {"", {"\033Ov"}, only(char_key('6')), ""},
    {"", {"\033Ow"}, only(char_key('7')), ""},
    {"", {"\033Ox"}, only(char_key('8')), ""},
    {"", {"\033Oy"}, only(char_key('9')), ""},
    {"", {"\033Ol"}, only(char_key(',')), ""},
    {"", {"\033Om"}, only(char_key('-')), ""},
    {"", {"\033On"}, only(char_key('.')), ""},
    {"", {"\033Oj"}, only(char_key('*')), ""},
    {"", {"\033Ok"}, only(char_key('+')), ""},
    {"", {"\033Oo"}, only(char_key('/')), ""},
    {"", {"\033OX"}, only(char_key('=')), ""},
};
// clang-format on

// A template with its mark replaced by the modifier's digit.
std::string filled(std::string_view modified, int modifier) {
    std::string sequence(modified);
    sequence[sequence.find(modifier_mark)] = static_cast<char>('0' + modifier);
    return sequence;
}

std::vector<SequenceKey> build_sequences() {
    std::vector<SequenceKey> table;
    for (const KeyRow& row : key_rows) {
        for (std::string_view plain : row.plain) {
            if (!plain.empty()) table.push_back({std::string(plain), row.key.plain});
        }
        if (row.modified.empty()) continue;
        for (int modifier = first_modifier; modifier <= last_modifier; ++modifier) {
            table.push_back({filled(row.modified, modifier), with_modifier(row.key, modifier)});
        }
    }
    return table;
}

// The xterm descriptions name the modified function keys in blocks of twelve after kf1
// to kf12: Shift, Ctrl, Ctrl+Shift, then Alt.
constexpr std::array<int, 5> function_key_blocks = {1, 1 + shift_bit, 1 + ctrl_bit, 1 + ctrl_bit + shift_bit,
                                                    1 + alt_bit};
constexpr int function_keys = 12;

std::vector<CapabilityKey> build_capability_keys() {
    std::vector<CapabilityKey> table = {
        {"kcuu1", keys::up},
        {"kcud1", keys::down},
        {"kcub1", keys::left},
        {"kcuf1", keys::right},
        {"khome", keys::home},
        {"kend", keys::end},
        {"kpp", scan_key(scan::page_up)},
        {"knp", scan_key(scan::page_down)},
        {"kich1", keys::insert},
        {"kdch1", keys::del},
        {"kcbt", scan_key(scan::shift_tab)},
        {"kent", keys::enter},
        {"ka1", keys::home},
        {"ka3", scan_key(scan::page_up)},
        {"kb2", scan_key(scan::keypad_5)},
        {"kc1", keys::end},
        {"kc3", scan_key(scan::page_down)},
        {"kri", keys::up},     // Shift+Up
        {"kind", keys::down},  // Shift+Down
    };
    // The stem alone is the key with Shift; the stem and a modifier (kLFT5) the key so
    // modified.
    for (const KeyRow& row : key_rows) {
        if (row.stem.empty()) continue;
        table.push_back({std::string(row.stem), row.key.shift});
    }
    for (int n = 1; n <= function_keys; ++n) {
        const Modifiable key = function(n);
        for (std::size_t block = 0; block < function_key_blocks.size(); ++block) {
            table.push_back({"kf" + std::to_string(n + static_cast<int>(block) * function_keys),
                             with_modifier(key, function_key_blocks[block])});
        }
    }
    for (const KeyRow& row : key_rows) {
        if (row.stem.empty()) continue;
        for (int modifier = first_modifier; modifier <= last_modifier; ++modifier) {
            table.push_back({std::string(row.stem) + std::to_string(modifier), with_modifier(row.key, modifier)});
        }
    }
    return table;
}

}  // namespace

std::span<const SequenceKey> fallback_sequences() {
    static const std::vector<SequenceKey> table = build_sequences();
    return table;
}

const std::vector<CapabilityKey>& capability_keys() {
    static const std::vector<CapabilityKey> table = build_capability_keys();
    return table;
}

Key alt_form(Key key) {
    for (const KeyRow& row : key_rows) {
        if (!row.modified.empty() && row.key.plain == key) return with_modifier(row.key, alt_modifier);
    }
    return keys::no_code;
}

std::vector<DescribedKey> described_keys(const std::function<std::string(const char*)>& capability) {
    std::vector<DescribedKey> found;
    for (const CapabilityKey& entry : capability_keys()) {
        std::string sequence = capability(entry.name.c_str());
        if (sequence.size() < 2 || sequence[0] != '\033') continue;
        found.push_back({std::move(sequence), entry.key});
    }
    return found;
}

}  // namespace quorvan
