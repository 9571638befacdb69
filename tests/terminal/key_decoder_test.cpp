// The host's keys as the program sees them: bytes and the library's key codes in,
// one character or 0 + PC scan code out.
#define NCURSES_NOMACROS
#include <curses.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/curses_terminal.h"
#include "terminal/key_decoder.h"
#include "terminal/narrow_glyphs.h"

namespace quorvan {
namespace {

constexpr int run_time_ctrl_left = 0x2000;  // a code the terminal found at start-up

struct DecodeCase {
    const char* name;           // what the case shows
    bool utf8;                  // the keyboard sends UTF-8
    std::vector<int> codes;     // what the library read, in order
    std::vector<Key> expected;  // the keys that come out, in order
};

std::vector<Key> decode(bool utf8, const std::vector<int>& codes) {
    KeyDecoder decoder(utf8, {{run_time_ctrl_left, keys::ctrl_left}});
    std::vector<Key> out;
    for (int code : codes) {
        Key key = decoder.feed(code);
        if (!key.empty()) out.push_back(key);
    }
    return out;
}

TEST(KeyDecoder, TurnsTheHostsKeysIntoThePcsKeys) {
    const std::vector<DecodeCase> cases = {
        {"letters and digits", true, {'a', 'Z', '7'}, {"a", "Z", "7"}},
        {"Enter, Escape, Tab, Ctrl+C, Ctrl+U as their codes",
         true,
         {13, 27, 9, 3, 21},
         {keys::enter, keys::escape, keys::tab, keys::ctrl_c, keys::ctrl_u}},
        {"Backspace as 127, as 8 and as the library's code",
         true,
         {127, 8, KEY_BACKSPACE},
         {keys::backspace, keys::backspace, keys::backspace}},
        {"Ctrl+@ is 0 and a scan code, never a lone 0", true, {0}, {scan_key(3)}},
        {"a line feed is Enter (typed ahead before the program starts)", true, {10}, {keys::enter}},
        {"cursor keys", true, {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, {keys::up, keys::down, keys::left, keys::right}},
        {"Home, End, PgUp, PgDn, Insert, Delete",
         true,
         {KEY_HOME, KEY_END, KEY_PPAGE, KEY_NPAGE, KEY_IC, KEY_DC},
         {keys::home, keys::end, scan_key(scan::page_up), scan_key(scan::page_down), keys::insert, keys::del}},
        {"keypad corners",
         true,
         {KEY_A1, KEY_A3, KEY_C1, KEY_C3},
         {keys::home, scan_key(scan::page_up), keys::end, scan_key(scan::page_down)}},
        {"shifted cursor keys are the plain ones",
         true,
         {KEY_SLEFT, KEY_SRIGHT, KEY_SHOME, KEY_SEND, KEY_SR, KEY_SF},
         {keys::left, keys::right, keys::home, keys::end, keys::up, keys::down}},
        {"F1, F10, F11, F12",
         true,
         {KEY_F(1), KEY_F(10), KEY_F(11), KEY_F(12)},
         {scan_key(59), scan_key(68), scan_key(133), scan_key(134)}},
        {"Shift+Tab and the keypad's Enter", true, {KEY_BTAB, KEY_ENTER}, {scan_key(scan::shift_tab), keys::enter}},
        {"a code found at run time", true, {run_time_ctrl_left}, {keys::ctrl_left}},
        {"no key: resize, mouse, an unknown code, F13", true, {KEY_RESIZE, KEY_MOUSE, 0x3000, KEY_F(13)}, {}},
        {"UTF-8 letters with a code page 437 code", true, {0xC3, 0xA9, 0xC3, 0x9C}, {char_key(130), char_key(154)}},
        {"UTF-8 box pieces and symbols",
         true,
         {0xE2, 0x94, 0x82, 0xE2, 0x98, 0xBC, 0xC2, 0xB0},
         {char_key(179), char_key(15), char_key(248)}},
        {"a character code page 437 lacks gives nothing", true, {0xE2, 0x82, 0xAC, 'x'}, {"x"}},
        {"a four-byte character gives nothing", true, {0xF0, 0x9F, 0x98, 0x80, 'y'}, {"y"}},
        {"a stray continuation byte is dropped", true, {0x80, 0xBF, 'a'}, {"a"}},
        {"a broken character is dropped, the next byte kept",
         true,
         {0xC3, 'a', 0xE2, 0x94, 0xC3, 0xA9},
         {"a", char_key(130)}},
        {"a key code cuts a broken character short", true, {0xE2, KEY_LEFT, 0x94}, {keys::left}},
        {"bytes that never start a character", true, {0xC0, 0xC1, 0xF5, 0xFF, 'b'}, {"b"}},
        {"single-byte keyboard: each byte is its code",
         false,
         {0xE9, 0x82, 0xB3, 'a'},
         {char_key(0xE9), char_key(0x82), char_key(0xB3), "a"}},
        {"single-byte keyboard: 127 is Backspace", false, {127}, {keys::backspace}},
        {"ERR gives nothing", true, {ERR}, {}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(decode(c.utf8, c.codes), c.expected) << c.name;
    }
}

// The sequences defined where a description lacks them.
TEST(KeyDecoder, FallbackSequencesCoverTheXtermVariants) {
    const auto key_of = [](const std::string& sequence) -> Key {
        for (const SequenceKey& entry : fallback_sequences()) {
            if (entry.sequence == sequence) return entry.key;
        }
        return "missing";
    };
    const std::vector<std::pair<std::string, Key>> cases = {
        {"\033[1;5D", keys::ctrl_left},
        {"\033[1;5C", keys::ctrl_right},
        {"\033[1;5F", keys::ctrl_end},
        {"\033[1;5H", scan_key(scan::ctrl_home)},
        {"\033[1;2D", keys::left},
        {"\033[1;3D", scan_key(155)},
        {"\033[1;6D", keys::ctrl_left},
        {"\033[1;5A", scan_key(141)},
        {"\033[3;5~", scan_key(147)},
        {"\033[5;5~", scan_key(132)},
        {"\033[6;5~", scan_key(118)},
        {"\033[3;2~", keys::del},
        {"\033[1~", keys::home},
        {"\033[4~", keys::end},
        {"\033OH", keys::home},
        {"\033[H", keys::home},
        {"\033OF", keys::end},
        {"\033[F", keys::end},
        {"\033[7~", keys::home},
        {"\033[8~", keys::end},
        {"\033OD", keys::left},
        {"\033[A", keys::up},
        {"\033Od", keys::ctrl_left},
        {"\033[8^", keys::ctrl_end},
        {"\033OP", keys::f1},
        {"\033[11~", keys::f1},
        {"\033[[A", keys::f1},
        {"\033[21~", scan_key(68)},
        {"\033[24~", scan_key(134)},
        {"\033[Z", scan_key(scan::shift_tab)},
        {"\033[2~", keys::insert},
        {"\033[3~", keys::del},
        {"\033OM", keys::enter},
        // Function keys with Shift, Ctrl and Alt have codes of their own on the PC.
        {"\033[1;2P", scan_key(84)},
        {"\033[21;2~", scan_key(93)},
        {"\033[1;5P", scan_key(94)},
        {"\033[15;5~", scan_key(98)},
        {"\033[1;3S", scan_key(107)},
        {"\033[1;7R", scan_key(96)},
        {"\033[23;2~", scan_key(135)},
        {"\033[24;6~", scan_key(138)},
        {"\033[24;3~", scan_key(140)},
        // The keypad in application mode types its characters, as the PC's does.
        {"\033Op", "0"},
        {"\033Oq", "1"},
        {"\033Oy", "9"},
        {"\033On", "."},
        {"\033Om", "-"},
        {"\033Ol", ","},
        {"\033Ok", "+"},
        {"\033Oj", "*"},
        {"\033Oo", "/"},
        {"\033OX", "="},
    };
    for (const auto& [sequence, key] : cases) {
        EXPECT_EQ(key_of(sequence), key) << "sequence ESC" << sequence.substr(1);
    }
    for (const SequenceKey& entry : fallback_sequences()) {
        EXPECT_EQ(entry.sequence[0], '\033');
        EXPECT_FALSE(entry.key.empty()) << "ESC" << entry.sequence.substr(1);
    }
}

TEST(KeyDecoder, ExtendedKeyNamesOfTheModifiedKeys) {
    const auto key_of = [](const std::string& name) -> Key {
        for (const CapabilityKey& entry : capability_keys()) {
            if (entry.name == name) return entry.key;
        }
        return "missing";
    };
    EXPECT_EQ(key_of("kLFT5"), keys::ctrl_left);
    EXPECT_EQ(key_of("kRIT5"), keys::ctrl_right);
    EXPECT_EQ(key_of("kEND5"), keys::ctrl_end);
    EXPECT_EQ(key_of("kHOM5"), scan_key(scan::ctrl_home));
    EXPECT_EQ(key_of("kDC3"), scan_key(163));
}

// ---------------------------------------------------------------------------
// How the terminal shows colours and glyphs
// ---------------------------------------------------------------------------

TEST(TerminalColour, PcColoursBecomeAnsiColours) {
    struct Case {
        int pc, colours, colour;
        bool bold;
    };
    const std::vector<Case> cases = {
        {0, 256, 0, false},  {1, 256, 4, false},  {2, 256, 2, false},  {3, 256, 6, false},
        {4, 256, 1, false},  {5, 256, 5, false},  {6, 256, 3, false},  {7, 256, 7, false},
        {8, 256, 8, false},  {9, 256, 12, false}, {12, 256, 9, false}, {14, 16, 11, false},
        {15, 16, 15, false}, {14, 8, 3, true},    {9, 8, 4, true},     {7, 8, 7, false},
    };
    for (const Case& c : cases) {
        const TerminalColour t = terminal_colour(c.pc, c.colours);
        EXPECT_EQ(t.colour, c.colour) << "PC " << c.pc << " with " << c.colours << " colours";
        EXPECT_EQ(t.bold, c.bold) << "PC " << c.pc << " with " << c.colours << " colours";
    }
}

TEST(NarrowGlyphs, BoxPiecesAreLinePiecesAndEveryCodeHasAnAsciiStandIn) {
    const std::vector<std::pair<int, char>> pieces = {
        {179, 'x'}, {180, 'u'}, {191, 'k'}, {192, 'm'}, {195, 't'}, {196, 'q'}, {217, 'j'}, {218, 'l'},
        {186, 'x'}, {205, 'q'}, {201, 'l'}, {188, 'j'}, {197, 'n'}, {193, 'v'}, {194, 'w'}, {177, 'a'},
    };
    for (const auto& [code, piece] : pieces) {
        EXPECT_EQ(cp437_narrow_glyph(static_cast<std::uint8_t>(code)).line_piece, piece) << code;
    }
    EXPECT_EQ(cp437_narrow_glyph(15).ascii, '*');   // the sun of the diagram
    EXPECT_EQ(cp437_narrow_glyph(26).ascii, '>');   // its arrow
    EXPECT_EQ(cp437_narrow_glyph(130).ascii, 'e');  // e acute
    EXPECT_EQ(cp437_narrow_glyph('A').ascii, 'A');
    for (int code = 0; code < 256; ++code) {
        const char ascii = cp437_narrow_glyph(static_cast<std::uint8_t>(code)).ascii;
        EXPECT_TRUE(ascii >= 32 && ascii < 127) << code;
    }
}

}  // namespace
}  // namespace quorvan
