#include "terminal/key_sequences.h"

#include <array>
#include <cstdint>

namespace quorvan {

namespace {

// F1 to F12 alone and with Shift, Ctrl and Alt, by their number.
constexpr Key function_key(int n) {
    return scan_key(static_cast<std::uint8_t>(n <= 10 ? scan::f1 + n - 1 : scan::f11 + n - 11));
}
constexpr Key shift_function_key(int n) {
    return scan_key(static_cast<std::uint8_t>(n <= 10 ? scan::shift_f1 + n - 1 : scan::shift_f11 + n - 11));
}
constexpr Key ctrl_function_key(int n) {
    return scan_key(static_cast<std::uint8_t>(n <= 10 ? scan::ctrl_f1 + n - 1 : scan::ctrl_f11 + n - 11));
}
constexpr Key alt_function_key(int n) {
    return scan_key(static_cast<std::uint8_t>(n <= 10 ? scan::alt_f1 + n - 1 : scan::alt_f11 + n - 11));
}

// The xterm modifier parameter is 1 + Shift 1 + Alt 2 + Ctrl 4. As on the PC, Shift alone
// gives the plain key, Ctrl wins over Alt, and for the function keys Alt over Shift.
// clang-format off
constexpr SequenceKey fallback_table[] = {
    {"\033[A", scan_key(scan::up)},  // Up
    {"\033OA", scan_key(scan::up)},  // Up, application mode
    {"\033[1;2A", scan_key(scan::up)},  // Shift+Up
    {"\033[1;3A", scan_key(scan::alt_up)},  // Alt+Up
    {"\033[1;4A", scan_key(scan::alt_up)},  // Alt+Shift+Up
    {"\033[1;5A", scan_key(scan::ctrl_up)},  // Ctrl+Up
    {"\033[1;6A", scan_key(scan::ctrl_up)},  // Ctrl+Shift+Up
    {"\033[1;7A", scan_key(scan::ctrl_up)},  // Ctrl+Alt+Up
    {"\033[1;8A", scan_key(scan::ctrl_up)},  // Ctrl+Alt+Shift+Up
    {"\033[B", scan_key(scan::down)},  // Down
    {"\033OB", scan_key(scan::down)},  // Down, application mode
    {"\033[1;2B", scan_key(scan::down)},  // Shift+Down
    {"\033[1;3B", scan_key(scan::alt_down)},  // Alt+Down
    {"\033[1;4B", scan_key(scan::alt_down)},  // Alt+Shift+Down
    {"\033[1;5B", scan_key(scan::ctrl_down)},  // Ctrl+Down
    {"\033[1;6B", scan_key(scan::ctrl_down)},  // Ctrl+Shift+Down
    {"\033[1;7B", scan_key(scan::ctrl_down)},  // Ctrl+Alt+Down
    {"\033[1;8B", scan_key(scan::ctrl_down)},  // Ctrl+Alt+Shift+Down
    {"\033[C", scan_key(scan::right)},  // Right
    {"\033OC", scan_key(scan::right)},  // Right, application mode
    {"\033[1;2C", scan_key(scan::right)},  // Shift+Right
    {"\033[1;3C", scan_key(scan::alt_right)},  // Alt+Right
    {"\033[1;4C", scan_key(scan::alt_right)},  // Alt+Shift+Right
    {"\033[1;5C", scan_key(scan::ctrl_right)},  // Ctrl+Right
    {"\033[1;6C", scan_key(scan::ctrl_right)},  // Ctrl+Shift+Right
    {"\033[1;7C", scan_key(scan::ctrl_right)},  // Ctrl+Alt+Right
    {"\033[1;8C", scan_key(scan::ctrl_right)},  // Ctrl+Alt+Shift+Right
    {"\033[D", scan_key(scan::left)},  // Left
    {"\033OD", scan_key(scan::left)},  // Left, application mode
    {"\033[1;2D", scan_key(scan::left)},  // Shift+Left
    {"\033[1;3D", scan_key(scan::alt_left)},  // Alt+Left
    {"\033[1;4D", scan_key(scan::alt_left)},  // Alt+Shift+Left
    {"\033[1;5D", scan_key(scan::ctrl_left)},  // Ctrl+Left
    {"\033[1;6D", scan_key(scan::ctrl_left)},  // Ctrl+Shift+Left
    {"\033[1;7D", scan_key(scan::ctrl_left)},  // Ctrl+Alt+Left
    {"\033[1;8D", scan_key(scan::ctrl_left)},  // Ctrl+Alt+Shift+Left
    {"\033[H", scan_key(scan::home)},  // Home
    {"\033OH", scan_key(scan::home)},  // Home, application mode
    {"\033[1;2H", scan_key(scan::home)},  // Shift+Home
    {"\033[1;3H", scan_key(scan::alt_home)},  // Alt+Home
    {"\033[1;4H", scan_key(scan::alt_home)},  // Alt+Shift+Home
    {"\033[1;5H", scan_key(scan::ctrl_home)},  // Ctrl+Home
    {"\033[1;6H", scan_key(scan::ctrl_home)},  // Ctrl+Shift+Home
    {"\033[1;7H", scan_key(scan::ctrl_home)},  // Ctrl+Alt+Home
    {"\033[1;8H", scan_key(scan::ctrl_home)},  // Ctrl+Alt+Shift+Home
    {"\033[F", scan_key(scan::end)},  // End
    {"\033OF", scan_key(scan::end)},  // End, application mode
    {"\033[1;2F", scan_key(scan::end)},  // Shift+End
    {"\033[1;3F", scan_key(scan::alt_end)},  // Alt+End
    {"\033[1;4F", scan_key(scan::alt_end)},  // Alt+Shift+End
    {"\033[1;5F", scan_key(scan::ctrl_end)},  // Ctrl+End
    {"\033[1;6F", scan_key(scan::ctrl_end)},  // Ctrl+Shift+End
    {"\033[1;7F", scan_key(scan::ctrl_end)},  // Ctrl+Alt+End
    {"\033[1;8F", scan_key(scan::ctrl_end)},  // Ctrl+Alt+Shift+End
    {"\033[2~", scan_key(scan::insert)},  // Insert
    {"\033[2;2~", scan_key(scan::insert)},  // Shift+Insert
    {"\033[2;3~", scan_key(scan::alt_insert)},  // Alt+Insert
    {"\033[2;4~", scan_key(scan::alt_insert)},  // Alt+Shift+Insert
    {"\033[2;5~", scan_key(scan::ctrl_insert)},  // Ctrl+Insert
    {"\033[2;6~", scan_key(scan::ctrl_insert)},  // Ctrl+Shift+Insert
    {"\033[2;7~", scan_key(scan::ctrl_insert)},  // Ctrl+Alt+Insert
    {"\033[2;8~", scan_key(scan::ctrl_insert)},  // Ctrl+Alt+Shift+Insert
    {"\033[3~", scan_key(scan::del)},  // Delete
    {"\033[3;2~", scan_key(scan::del)},  // Shift+Delete
    {"\033[3;3~", scan_key(scan::alt_del)},  // Alt+Delete
    {"\033[3;4~", scan_key(scan::alt_del)},  // Alt+Shift+Delete
    {"\033[3;5~", scan_key(scan::ctrl_del)},  // Ctrl+Delete
    {"\033[3;6~", scan_key(scan::ctrl_del)},  // Ctrl+Shift+Delete
    {"\033[3;7~", scan_key(scan::ctrl_del)},  // Ctrl+Alt+Delete
    {"\033[3;8~", scan_key(scan::ctrl_del)},  // Ctrl+Alt+Shift+Delete
    {"\033[5~", scan_key(scan::page_up)},  // PgUp
    {"\033[5;2~", scan_key(scan::page_up)},  // Shift+PgUp
    {"\033[5;3~", scan_key(scan::alt_page_up)},  // Alt+PgUp
    {"\033[5;4~", scan_key(scan::alt_page_up)},  // Alt+Shift+PgUp
    {"\033[5;5~", scan_key(scan::ctrl_page_up)},  // Ctrl+PgUp
    {"\033[5;6~", scan_key(scan::ctrl_page_up)},  // Ctrl+Shift+PgUp
    {"\033[5;7~", scan_key(scan::ctrl_page_up)},  // Ctrl+Alt+PgUp
    {"\033[5;8~", scan_key(scan::ctrl_page_up)},  // Ctrl+Alt+Shift+PgUp
    {"\033[6~", scan_key(scan::page_down)},  // PgDn
    {"\033[6;2~", scan_key(scan::page_down)},  // Shift+PgDn
    {"\033[6;3~", scan_key(scan::alt_page_down)},  // Alt+PgDn
    {"\033[6;4~", scan_key(scan::alt_page_down)},  // Alt+Shift+PgDn
    {"\033[6;5~", scan_key(scan::ctrl_page_down)},  // Ctrl+PgDn
    {"\033[6;6~", scan_key(scan::ctrl_page_down)},  // Ctrl+Shift+PgDn
    {"\033[6;7~", scan_key(scan::ctrl_page_down)},  // Ctrl+Alt+PgDn
    {"\033[6;8~", scan_key(scan::ctrl_page_down)},  // Ctrl+Alt+Shift+PgDn
    {"\033[1~", scan_key(scan::home)},  // Home, console and screen
    {"\033[7~", scan_key(scan::home)},  // Home, rxvt
    {"\033[4~", scan_key(scan::end)},  // End, console and screen
    {"\033[8~", scan_key(scan::end)},  // End, rxvt
    {"\033[7^", scan_key(scan::ctrl_home)},  // Ctrl+Home, rxvt
    {"\033[8^", scan_key(scan::ctrl_end)},  // Ctrl+End, rxvt
    {"\033Od", scan_key(scan::ctrl_left)},  // Ctrl+Left, rxvt
    {"\033Oc", scan_key(scan::ctrl_right)},  // Ctrl+Right, rxvt
    {"\033Oa", scan_key(scan::ctrl_up)},  // Ctrl+Up, rxvt
    {"\033Ob", scan_key(scan::ctrl_down)},  // Ctrl+Down, rxvt
    {"\033[11~", function_key(1)},  // F1
    {"\033OP", function_key(1)},  // F1, VT100
    {"\033[[A", function_key(1)},  // F1, console
    {"\033[1;2P", shift_function_key(1)},  // Shift+F1
    {"\033[1;3P", alt_function_key(1)},  // Alt+F1
    {"\033[1;4P", alt_function_key(1)},  // Alt+Shift+F1
    {"\033[1;5P", ctrl_function_key(1)},  // Ctrl+F1
    {"\033[1;6P", ctrl_function_key(1)},  // Ctrl+Shift+F1
    {"\033[1;7P", ctrl_function_key(1)},  // Ctrl+Alt+F1
    {"\033[1;8P", ctrl_function_key(1)},  // Ctrl+Alt+Shift+F1
    {"\033[12~", function_key(2)},  // F2
    {"\033OQ", function_key(2)},  // F2, VT100
    {"\033[[B", function_key(2)},  // F2, console
    {"\033[1;2Q", shift_function_key(2)},  // Shift+F2
    {"\033[1;3Q", alt_function_key(2)},  // Alt+F2
    {"\033[1;4Q", alt_function_key(2)},  // Alt+Shift+F2
    {"\033[1;5Q", ctrl_function_key(2)},  // Ctrl+F2
    {"\033[1;6Q", ctrl_function_key(2)},  // Ctrl+Shift+F2
    {"\033[1;7Q", ctrl_function_key(2)},  // Ctrl+Alt+F2
    {"\033[1;8Q", ctrl_function_key(2)},  // Ctrl+Alt+Shift+F2
    {"\033[13~", function_key(3)},  // F3
    {"\033OR", function_key(3)},  // F3, VT100
    {"\033[[C", function_key(3)},  // F3, console
    {"\033[1;2R", shift_function_key(3)},  // Shift+F3
    {"\033[1;3R", alt_function_key(3)},  // Alt+F3
    {"\033[1;4R", alt_function_key(3)},  // Alt+Shift+F3
    {"\033[1;5R", ctrl_function_key(3)},  // Ctrl+F3
    {"\033[1;6R", ctrl_function_key(3)},  // Ctrl+Shift+F3
    {"\033[1;7R", ctrl_function_key(3)},  // Ctrl+Alt+F3
    {"\033[1;8R", ctrl_function_key(3)},  // Ctrl+Alt+Shift+F3
    {"\033[14~", function_key(4)},  // F4
    {"\033OS", function_key(4)},  // F4, VT100
    {"\033[[D", function_key(4)},  // F4, console
    {"\033[1;2S", shift_function_key(4)},  // Shift+F4
    {"\033[1;3S", alt_function_key(4)},  // Alt+F4
    {"\033[1;4S", alt_function_key(4)},  // Alt+Shift+F4
    {"\033[1;5S", ctrl_function_key(4)},  // Ctrl+F4
    {"\033[1;6S", ctrl_function_key(4)},  // Ctrl+Shift+F4
    {"\033[1;7S", ctrl_function_key(4)},  // Ctrl+Alt+F4
    {"\033[1;8S", ctrl_function_key(4)},  // Ctrl+Alt+Shift+F4
    {"\033[15~", function_key(5)},  // F5
    {"\033[[E", function_key(5)},  // F5, console
    {"\033[15;2~", shift_function_key(5)},  // Shift+F5
    {"\033[15;3~", alt_function_key(5)},  // Alt+F5
    {"\033[15;4~", alt_function_key(5)},  // Alt+Shift+F5
    {"\033[15;5~", ctrl_function_key(5)},  // Ctrl+F5
    {"\033[15;6~", ctrl_function_key(5)},  // Ctrl+Shift+F5
    {"\033[15;7~", ctrl_function_key(5)},  // Ctrl+Alt+F5
    {"\033[15;8~", ctrl_function_key(5)},  // Ctrl+Alt+Shift+F5
    {"\033[17~", function_key(6)},  // F6
    {"\033[17;2~", shift_function_key(6)},  // Shift+F6
    {"\033[17;3~", alt_function_key(6)},  // Alt+F6
    {"\033[17;4~", alt_function_key(6)},  // Alt+Shift+F6
    {"\033[17;5~", ctrl_function_key(6)},  // Ctrl+F6
    {"\033[17;6~", ctrl_function_key(6)},  // Ctrl+Shift+F6
    {"\033[17;7~", ctrl_function_key(6)},  // Ctrl+Alt+F6
    {"\033[17;8~", ctrl_function_key(6)},  // Ctrl+Alt+Shift+F6
    {"\033[18~", function_key(7)},  // F7
    {"\033[18;2~", shift_function_key(7)},  // Shift+F7
    {"\033[18;3~", alt_function_key(7)},  // Alt+F7
    {"\033[18;4~", alt_function_key(7)},  // Alt+Shift+F7
    {"\033[18;5~", ctrl_function_key(7)},  // Ctrl+F7
    {"\033[18;6~", ctrl_function_key(7)},  // Ctrl+Shift+F7
    {"\033[18;7~", ctrl_function_key(7)},  // Ctrl+Alt+F7
    {"\033[18;8~", ctrl_function_key(7)},  // Ctrl+Alt+Shift+F7
    {"\033[19~", function_key(8)},  // F8
    {"\033[19;2~", shift_function_key(8)},  // Shift+F8
    {"\033[19;3~", alt_function_key(8)},  // Alt+F8
    {"\033[19;4~", alt_function_key(8)},  // Alt+Shift+F8
    {"\033[19;5~", ctrl_function_key(8)},  // Ctrl+F8
    {"\033[19;6~", ctrl_function_key(8)},  // Ctrl+Shift+F8
    {"\033[19;7~", ctrl_function_key(8)},  // Ctrl+Alt+F8
    {"\033[19;8~", ctrl_function_key(8)},  // Ctrl+Alt+Shift+F8
    {"\033[20~", function_key(9)},  // F9
    {"\033[20;2~", shift_function_key(9)},  // Shift+F9
    {"\033[20;3~", alt_function_key(9)},  // Alt+F9
    {"\033[20;4~", alt_function_key(9)},  // Alt+Shift+F9
    {"\033[20;5~", ctrl_function_key(9)},  // Ctrl+F9
    {"\033[20;6~", ctrl_function_key(9)},  // Ctrl+Shift+F9
    {"\033[20;7~", ctrl_function_key(9)},  // Ctrl+Alt+F9
    {"\033[20;8~", ctrl_function_key(9)},  // Ctrl+Alt+Shift+F9
    {"\033[21~", function_key(10)},  // F10
    {"\033[21;2~", shift_function_key(10)},  // Shift+F10
    {"\033[21;3~", alt_function_key(10)},  // Alt+F10
    {"\033[21;4~", alt_function_key(10)},  // Alt+Shift+F10
    {"\033[21;5~", ctrl_function_key(10)},  // Ctrl+F10
    {"\033[21;6~", ctrl_function_key(10)},  // Ctrl+Shift+F10
    {"\033[21;7~", ctrl_function_key(10)},  // Ctrl+Alt+F10
    {"\033[21;8~", ctrl_function_key(10)},  // Ctrl+Alt+Shift+F10
    {"\033[23~", function_key(11)},  // F11
    {"\033[23;2~", shift_function_key(11)},  // Shift+F11
    {"\033[23;3~", alt_function_key(11)},  // Alt+F11
    {"\033[23;4~", alt_function_key(11)},  // Alt+Shift+F11
    {"\033[23;5~", ctrl_function_key(11)},  // Ctrl+F11
    {"\033[23;6~", ctrl_function_key(11)},  // Ctrl+Shift+F11
    {"\033[23;7~", ctrl_function_key(11)},  // Ctrl+Alt+F11
    {"\033[23;8~", ctrl_function_key(11)},  // Ctrl+Alt+Shift+F11
    {"\033[24~", function_key(12)},  // F12
    {"\033[24;2~", shift_function_key(12)},  // Shift+F12
    {"\033[24;3~", alt_function_key(12)},  // Alt+F12
    {"\033[24;4~", alt_function_key(12)},  // Alt+Shift+F12
    {"\033[24;5~", ctrl_function_key(12)},  // Ctrl+F12
    {"\033[24;6~", ctrl_function_key(12)},  // Ctrl+Shift+F12
    {"\033[24;7~", ctrl_function_key(12)},  // Ctrl+Alt+F12
    {"\033[24;8~", ctrl_function_key(12)},  // Ctrl+Alt+Shift+F12
    {"\033[Z", scan_key(scan::shift_tab)},  // Shift+Tab
    {"\033OM", keys::enter},  // the keypad's Enter, application mode
    {"\033OE", scan_key(scan::keypad_5)},  // the keypad's 5
    {"\033[E", scan_key(scan::keypad_5)},  // the keypad's 5
    {"\033Op", char_key('0')},  // the keypad's 0, application mode
    {"\033Oq", char_key('1')},  // the keypad's 1, application mode
    {"\033Or", char_key('2')},  // the keypad's 2, application mode
    {"\033Os", char_key('3')},  // the keypad's 3, application mode
    {"\033Ot", char_key('4')},  // the keypad's 4, application mode
    {"\033Ou", char_key('5')},  // the keypad's 5, application mode
    {"\033Ov", char_key('6')},  // the keypad's 6, application mode
    {"\033Ow", char_key('7')},  // the keypad's 7, application mode
    {"\033Ox", char_key('8')},  // the keypad's 8, application mode
    {"\033Oy", char_key('9')},  // the keypad's 9, application mode
    {"\033Ol", char_key(',')},  // the keypad's ,, application mode
    {"\033Om", char_key('-')},  // the keypad's -, application mode
    {"\033On", char_key('.')},  // the keypad's ., application mode
    {"\033Oj", char_key('*')},  // the keypad's *, application mode
    {"\033Ok", char_key('+')},  // the keypad's +, application mode
    {"\033Oo", char_key('/')},  // the keypad's /, application mode
    {"\033OX", char_key('=')},  // the keypad's =, application mode
};
// clang-format on

// The cursor and editing keys whose modified forms a description names as extended
// capabilities: the stem, with the modifier parameter 2 to 8 after it (kLFT5 is
// Ctrl+Left); the stem alone is the key with Shift.
struct ModifiedStem {
    const char* stem;    // kUP, kDN, kRIT, ...
    std::uint8_t plain;  // scan code alone (and with Shift)
    std::uint8_t ctrl;   // with Ctrl
    std::uint8_t alt;    // with Alt
};
constexpr std::array<ModifiedStem, 10> modified_stems = {{
    {"kUP", scan::up, scan::ctrl_up, scan::alt_up},
    {"kDN", scan::down, scan::ctrl_down, scan::alt_down},
    {"kRIT", scan::right, scan::ctrl_right, scan::alt_right},
    {"kLFT", scan::left, scan::ctrl_left, scan::alt_left},
    {"kHOM", scan::home, scan::ctrl_home, scan::alt_home},
    {"kEND", scan::end, scan::ctrl_end, scan::alt_end},
    {"kIC", scan::insert, scan::ctrl_insert, scan::alt_insert},
    {"kDC", scan::del, scan::ctrl_del, scan::alt_del},
    {"kPRV", scan::page_up, scan::ctrl_page_up, scan::alt_page_up},
    {"kNXT", scan::page_down, scan::ctrl_page_down, scan::alt_page_down},
}};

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
        {"ksr", keys::up},
        {"ksf", keys::down},
        {"kLFT", keys::left},
        {"kRIT", keys::right},
        {"kHOM", keys::home},
        {"kEND", keys::end},
        {"kIC", keys::insert},
        {"kDC", keys::del},
        {"kPRV", scan_key(scan::page_up)},
        {"kNXT", scan_key(scan::page_down)},
    };
    // kf1 to kf12 alone; kf13 to kf24 with Shift, kf25 to kf48 with Ctrl (and Shift),
    // kf49 to kf60 with Alt, as the xterm descriptions number them.
    for (int n = 1; n <= 12; ++n) {
        table.push_back({"kf" + std::to_string(n), function_key(n)});
        table.push_back({"kf" + std::to_string(n + 12), shift_function_key(n)});
        table.push_back({"kf" + std::to_string(n + 24), ctrl_function_key(n)});
        table.push_back({"kf" + std::to_string(n + 36), ctrl_function_key(n)});
        table.push_back({"kf" + std::to_string(n + 48), alt_function_key(n)});
    }
    for (const ModifiedStem& stem : modified_stems) {
        for (int modifier = 2; modifier <= 8; ++modifier) {
            const int bits = modifier - 1;
            const std::uint8_t code = (bits & 4) ? stem.ctrl : (bits & 2) ? stem.alt : stem.plain;
            table.push_back({stem.stem + std::to_string(modifier), scan_key(code)});
        }
    }
    return table;
}

}  // namespace

std::span<const SequenceKey> fallback_sequences() { return fallback_table; }

const std::vector<CapabilityKey>& capability_keys() {
    static const std::vector<CapabilityKey> table = build_capability_keys();
    return table;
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
