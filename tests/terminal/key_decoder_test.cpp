// The host's keys as the program sees them: the bytes the terminal sends in, one
// character or 0 + PC scan code (or a key without a PC code) out.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/key_print.h"
#include "terminal/key_decoder.h"
#include "terminal/key_sequences.h"
#include "terminal/narrow_glyphs.h"
#include "terminal/screen_encoder.h"

namespace quorvan {
namespace {

constexpr Key nc = keys::no_code;
constexpr Key ch(unsigned char code) { return char_key(code); }

// The keys that bursts of input give, each burst read at once and followed by a pause
// longer than the escape delay.
std::vector<Key> decode(const std::vector<std::string>& bursts, bool utf8 = true,
                        const std::vector<DescribedKey>& described = {}) {
    KeyDecoder decoder(utf8, described);
    std::vector<Key> out;
    for (const std::string& burst : bursts) {
        decoder.push(burst);
        for (Key key = decoder.next(); !key.empty(); key = decoder.next()) out.push_back(key);
        while (decoder.waiting()) {
            const Key key = decoder.settle();
            if (!key.empty()) out.push_back(key);
            for (Key more = decoder.next(); !more.empty(); more = decoder.next()) out.push_back(more);
        }
    }
    return out;
}

struct DecodeCase {
    const char* name;                 // what the case shows
    std::vector<std::string> bursts;  // what the terminal sent, a pause after each
    std::vector<Key> expected;        // the keys that come out, in order
};

void check(const std::vector<DecodeCase>& cases, bool utf8 = true) {
    for (const DecodeCase& c : cases) EXPECT_EQ(decode(c.bursts, utf8), c.expected) << c.name;
}

TEST(KeyDecoder, SingleBytes) {
    check({
        {"letters and digits", {"aZ7"}, {ch('a'), ch('Z'), ch('7')}},
        {"Enter, Tab, Ctrl+C, Ctrl+U as their codes",
         {"\r\t\x03\x15"},
         {keys::enter, keys::tab, keys::ctrl_c, keys::ctrl_u}},
        {"Backspace as 127 and as 8", {"\x7f\b"}, {keys::backspace, keys::backspace}},
        {"Ctrl+@ is 0 and a scan code, never a lone 0", {std::string(1, '\0')}, {scan_key(3)}},
        {"a line feed is Enter (typed ahead before the program starts)", {"\n"}, {keys::enter}},
        {"Escape alone, then a pause", {"\033"}, {keys::escape}},
        {"Escape, a pause, then a letter: two keys", {"\033", "x"}, {keys::escape, ch('x')}},
        {"two Escapes at once are two Escapes", {"\033\033"}, {keys::escape, keys::escape}},
    });
}

// Escape followed at once by a character is Alt with that key: the PC's Alt codes for
// letters, digits, - and =, and a key without a code for the rest.
TEST(KeyDecoder, EscapeAndACharacterAtOnceIsAnAltKey) {
    check({
        {"Alt+X, either case", {"\033x", "\033X"}, {scan_key(45), scan_key(45)}},
        {"the ends of the three letter rows",
         {"\033q\033p\033a\033l\033z\033m"},
         {scan_key(16), scan_key(25), scan_key(30), scan_key(38), scan_key(44), scan_key(50)}},
        {"Alt+1, Alt+9, Alt+0, Alt+-, Alt+=",
         {"\0331\0339\0330\033-\033="},
         {scan_key(120), scan_key(128), scan_key(129), scan_key(130), scan_key(131)}},
        {"Alt+O alone, which begins a keypad sequence", {"\033O"}, {scan_key(24)}},
        {"Alt+Enter, Alt+Backspace, Alt+Tab, Alt+. have no PC code", {"\033\r\033\x7f\033\t\033."}, {nc, nc, nc, nc}},
        {"Alt+Ctrl+C is no Ctrl+C", {"\033\x03"}, {nc}},
        {"Alt with a UTF-8 character is one key", {"\033\xC3\xA9x"}, {nc, ch('x')}},
        {"Alt+[ alone", {"\033["}, {nc}},
        {"an extra Escape before a cursor or function key is Alt with it",
         {"\033\033[A\033\033OD\033\033[11~"},
         {scan_key(scan::alt_up), scan_key(scan::alt_left), scan_key(scan::alt_f1)}},
        {"an extra Escape before a letter: Escape, then Alt+X", {"\033\033x"}, {keys::escape, scan_key(45)}},
    });
    EXPECT_EQ(alt_key('@'), nc);
    EXPECT_EQ(alt_key(0), nc);
}

// The modifier parameter of xterm's cursor keys: 3 Alt, 5 Ctrl, 7 Ctrl+Alt, 8 Ctrl+Alt+Shift.
// Ctrl wins over Alt and Shift changes nothing, as on the PC.
TEST(KeyDecoder, ModifiedCursorKeys) {
    check({
        {"Ctrl+Left, Ctrl+Right, Ctrl+End, Ctrl+Home",
         {"\033[1;5D\033[1;5C\033[1;5F\033[1;5H"},
         {keys::ctrl_left, keys::ctrl_right, keys::ctrl_end, scan_key(scan::ctrl_home)}},
        {"Ctrl+Alt with the four arrows",
         {"\033[1;7D\033[1;7C\033[1;7A\033[1;7B"},
         {keys::ctrl_left, keys::ctrl_right, scan_key(scan::ctrl_up), scan_key(scan::ctrl_down)}},
        {"Ctrl+Alt+Shift with the four arrows",
         {"\033[1;8D\033[1;8C\033[1;8A\033[1;8B"},
         {keys::ctrl_left, keys::ctrl_right, scan_key(scan::ctrl_up), scan_key(scan::ctrl_down)}},
        {"Ctrl+Alt and Ctrl+Alt+Shift with Home, End, Delete",
         {"\033[1;7H\033[1;8F\033[3;7~\033[3;8~"},
         {scan_key(scan::ctrl_home), keys::ctrl_end, scan_key(scan::ctrl_del), scan_key(scan::ctrl_del)}},
        {"Alt and Alt+Shift", {"\033[1;3D\033[1;4C"}, {scan_key(scan::alt_left), scan_key(scan::alt_right)}},
        {"Shift alone is the plain key", {"\033[1;2D\033[1;2A"}, {keys::left, keys::up}},
        {"application mode and the console's F1", {"\033OA\033[[A"}, {keys::up, keys::f1}},
    });
}

// A typed character is never a control key: a glyph whose code is below 32 ends a wait as
// a key, but has no code (an entry refuses it), and so has one code page 437 lacks.
TEST(KeyDecoder, Utf8Characters) {
    check({
        {"letters with a code page 437 code", {"\xC3\xA9\xC3\x9C"}, {ch(130), ch(154)}},
        {"a box piece and the degree sign", {"\xE2\x94\x82\xC2\xB0"}, {ch(179), ch(248)}},
        {"heart (3, Ctrl+C), note (13, Enter), section (21, Ctrl+U)",
         {"\xE2\x99\xA5\xE2\x99\xAA\xC2\xA7"},
         {nc, nc, nc}},
        {"left arrow (27, Escape), inverse bullet (8), circle (9)",
         {"\xE2\x86\x90\xE2\x97\x98\xE2\x97\x8B"},
         {nc, nc, nc}},
        {"the sun (15) and the house (127)", {"\xE2\x98\xBC\xE2\x8C\x82"}, {nc, nc}},
        {"a character code page 437 lacks", {"\xE2\x82\xACx"}, {nc, ch('x')}},
        {"a four-byte character", {"\xF0\x9F\x98\x80y"}, {nc, ch('y')}},
        {"a broken character is dropped, the next byte kept",
         {"\xC3"
          "a\xE2\x94\xC3\xA9"},
         {ch('a'), ch(130)}},
        {"a character cut short by a pause is dropped", {"\xE2\x94", "a"}, {ch('a')}},
        {"bytes that never start a character",
         {"\xC0\xC1\xF5\xFF"
          "b"},
         {ch('b')}},
        {"overlong forms and surrogates are no characters",
         {"\xE0\x80\x80\xED\xA0\x80"
          "c"},
         {ch('c')}},
    });
}

// The first and last bytes of each UTF-8 range.
TEST(KeyDecoder, Utf8BoundaryBytes) {
    check({
        {"0x80 alone is dropped",
         {"\x80"
          "a"},
         {ch('a')}},
        {"0xBF alone is dropped",
         {"\xBF"
          "a"},
         {ch('a')}},
        {"0xBF as the last byte: U+00BF is 168", {"\xC2\xBF"}, {ch(168)}},
        {"0xC2 0x80: U+0080, a control, has no code", {"\xC2\x80"}, {nc}},
        {"0xC2 0xA0: U+00A0 is 255", {"\xC2\xA0"}, {ch(255)}},
        {"0xC2 alone at a pause is dropped", {"\xC2", "a"}, {ch('a')}},
        {"0xC2 before a byte that is no continuation", {"\xC2\x7F"}, {keys::backspace}},
        {"0xDF 0xBF: U+07FF", {"\xDF\xBF"}, {nc}},
        {"0xF4 0x8F 0xBF 0xBF: U+10FFFF", {"\xF4\x8F\xBF\xBF"}, {nc}},
        {"0xF4 0x90: beyond U+10FFFF, dropped",
         {"\xF4\x90\x80\x80"
          "d"},
         {ch('d')}},
    });
}

TEST(KeyDecoder, SingleByteKeyboard) {
    check(
        {
            {"each byte is its code",
             {"\xE9\x82\xB3"
              "a"},
             {ch(0xE9), ch(0x82), ch(0xB3), ch('a')}},
            {"127 is Backspace", {"\x7f"}, {keys::backspace}},
            {"Alt with a byte above 127 has no code", {"\033\xE9"}, {nc}},
        },
        false);
}

// Every complete sequence is one key: known ones as their PC keys, unknown ones as one key
// without a code, so that none leaves its bytes in an entry.
TEST(KeyDecoder, UnknownAndPartialSequencesAreOneKey) {
    check({
        {"F13 after text", {"abc\033[25~"}, {ch('a'), ch('b'), ch('c'), nc}},
        {"focus in and out", {"\033[I\033[O"}, {nc, nc}},
        {"an SGR mouse report", {"\033[<0;12;5M\033[<0;12;5m"}, {nc, nc}},
        {"an X10 mouse report takes its three bytes", {"\033[M !!x"}, {nc, ch('x')}},
        {"a key with the kitty protocol", {"\033[13;2u"}, {nc}},
        {"the markers of a bracketed paste around the text", {"\033[200~hi\033[201~"}, {nc, ch('h'), ch('i'), nc}},
        {"an unknown SS3 key", {"\033Oz"}, {nc}},
        {"a sequence cut short by a pause is one key", {"\033[1;", "5D"}, {nc, ch('5'), ch('D')}},
        {"a byte that cannot be in a sequence ends it", {"\033[1\rx"}, {nc, keys::enter, ch('x')}},
        {"an Escape inside a sequence ends it", {"\033[1\033[A"}, {nc, keys::up}},
        {"a sequence far too long is one key, up to its end", {"\033[" + std::string(100, '1') + "Ax"}, {nc, ch('x')}},
        {"a long one cut by a pause", {"\033[" + std::string(100, '1'), std::string(50, ';') + "Ay"}, {nc, ch('y')}},
    });
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWithinTheDelayIsOneKey) {
    KeyDecoder decoder(true);
    decoder.push("\033[1;");
    EXPECT_EQ(decoder.next(), Key{});
    EXPECT_TRUE(decoder.waiting());
    decoder.push("5D\033");
    EXPECT_EQ(decoder.next(), keys::ctrl_left);
    EXPECT_EQ(decoder.next(), Key{});
    decoder.push("x\xE2\x94");
    EXPECT_EQ(decoder.next(), scan_key(45));
    EXPECT_EQ(decoder.next(), Key{});
    decoder.push("\x82");
    EXPECT_EQ(decoder.next(), ch(179));
    EXPECT_FALSE(decoder.waiting());
}

// The description's sequences add to the table; where both give one, the table's wins.
TEST(KeyDecoder, TheDescriptionsKeys) {
    const std::map<std::string, std::string> description = {
        {"kcuu1", "\033OA"}, {"kf5", "\033[99~"}, {"kLFT5", "\033[5D"},
        {"kbs", "\177"},     {"kc1", "\033Oq"},   {"kf13", "\033[97~"},
    };
    const std::vector<DescribedKey> described = described_keys([&](const char* name) -> std::string {
        const auto found = description.find(name);
        return found != description.end() ? found->second : "";
    });
    EXPECT_EQ(described.size(), 5u);  // not Backspace, which is no sequence
    EXPECT_EQ(decode({"\033[99~\033[5D\033Oq\033[97~"}, true, described),
              (std::vector<Key>{scan_key(scan::f1 + 4), keys::ctrl_left, ch('1'), scan_key(scan::shift_f1)}));
}

// The table of sequences for the descriptions that lack them.
TEST(KeyDecoder, FallbackSequencesCoverTheXtermVariants) {
    const auto key_of = [](const std::string& sequence) -> Key {
        for (const SequenceKey& entry : fallback_sequences()) {
            if (entry.sequence == sequence) return entry.key;
        }
        return Key{};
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
        {"\033[1;2P", scan_key(84)},
        {"\033[21;2~", scan_key(93)},
        {"\033[1;5P", scan_key(94)},
        {"\033[15;5~", scan_key(98)},
        {"\033[1;3S", scan_key(107)},
        {"\033[1;7R", scan_key(96)},
        {"\033[23;2~", scan_key(135)},
        {"\033[24;6~", scan_key(138)},
        {"\033[24;3~", scan_key(140)},
        {"\033Op", ch('0')},
        {"\033Oq", ch('1')},
        {"\033Oy", ch('9')},
        {"\033On", ch('.')},
        {"\033Om", ch('-')},
        {"\033Ol", ch(',')},
        {"\033Ok", ch('+')},
        {"\033Oj", ch('*')},
        {"\033Oo", ch('/')},
        {"\033OX", ch('=')},
    };
    for (const auto& [sequence, key] : cases) {
        EXPECT_EQ(key_of(sequence), key) << "sequence ESC" << sequence.substr(1);
    }
    // Each sequence once, and each one the decoder reads whole as its own key.
    std::set<std::string_view> seen;
    for (const SequenceKey& entry : fallback_sequences()) {
        const std::string text(entry.sequence);
        EXPECT_TRUE(seen.insert(entry.sequence).second) << "twice: ESC" << text.substr(1);
        EXPECT_EQ(decode({text}), std::vector<Key>{entry.key}) << "ESC" << text.substr(1);
    }
}

TEST(KeyDecoder, ExtendedKeyNamesOfTheModifiedKeys) {
    const auto key_of = [](const std::string& name) -> Key {
        for (const CapabilityKey& entry : capability_keys()) {
            if (entry.name == name) return entry.key;
        }
        return Key{};
    };
    EXPECT_EQ(key_of("kLFT5"), keys::ctrl_left);
    EXPECT_EQ(key_of("kRIT5"), keys::ctrl_right);
    EXPECT_EQ(key_of("kEND5"), keys::ctrl_end);
    EXPECT_EQ(key_of("kHOM5"), scan_key(scan::ctrl_home));
    EXPECT_EQ(key_of("kDC3"), scan_key(163));
    EXPECT_EQ(key_of("kLFT7"), keys::ctrl_left);
    EXPECT_EQ(key_of("kcuu1"), keys::up);
    EXPECT_EQ(key_of("kf12"), scan_key(scan::f12));
}

// Shift with Up and Down as the descriptions name them: kri and kind (xterm), and the stems
// kUP and kDN alone, which rxvt gives as "\033[a" and "\033[b". Shift gives the plain key.
TEST(KeyDecoder, ShiftUpAndDownByTheirDescribedNames) {
    const std::map<std::string, std::string> rxvt = {{"kUP", "\033[a"}, {"kDN", "\033[b"}, {"kri", "\033[9a"}};
    const std::vector<DescribedKey> described = described_keys([&](const char* name) -> std::string {
        const auto found = rxvt.find(name);
        return found != rxvt.end() ? found->second : "";
    });
    EXPECT_EQ(decode({"\033[a\033[b\033[9a"}, true, described), (std::vector<Key>{keys::up, keys::down, keys::up}));
}

// The keys of bursts that came apart, one read each at its own time, without a pause
// long enough to settle what waits between them.
std::vector<Key> decode_apart(const std::vector<std::string>& bursts, bool utf8 = true) {
    KeyDecoder decoder(utf8);
    std::vector<Key> out;
    KeyDecoder::Stamp came{};
    for (const std::string& burst : bursts) {
        came += std::chrono::milliseconds(10);
        decoder.push(burst, came);
        for (Key key = decoder.next(); !key.empty(); key = decoder.next()) out.push_back(key);
    }
    while (decoder.waiting()) {
        if (const Key key = decoder.settle(); !key.empty()) out.push_back(key);
        for (Key more = decoder.next(); !more.empty(); more = decoder.next()) out.push_back(more);
    }
    return out;
}

// Escape and a character are Alt only when they came in one burst, as a terminal sends
// Alt; typed one after the other, however quickly, they are Escape and the key. Only
// the rest of a sequence may come apart from its Escape.
TEST(KeyDecoder, EscapeJoinsOnlyWhatCameWithIt) {
    const std::vector<DecodeCase> cases = {
        {"Escape, then a letter", {"\033", "n"}, {keys::escape, ch('n')}},
        {"Escape, then Enter", {"\033", "\r"}, {keys::escape, keys::enter}},
        {"Escape, then an Escape and a letter that came together", {"\033", "\033x"}, {keys::escape, scan_key(45)}},
        {"a letter and Escape, then a letter", {"a\033", "b"}, {ch('a'), keys::escape, ch('b')}},
        {"Escape, then a UTF-8 character", {"\033", "\xC3\xA9"}, {keys::escape, ch(130)}},
        {"a cursor key split after its Escape", {"\033", "[D"}, {keys::left}},
        {"a cursor key split in its parameters", {"\033[1;", "5D"}, {keys::ctrl_left}},
        {"an application-mode key split after its Escape", {"\033", "OA"}, {keys::up}},
        {"a colour reply split between reads", {"\033]11;rgb:00", "00/0000/0000\007z"}, {nc, ch('z')}},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decode_apart(c.bursts), c.expected) << c.name;
    // In one burst: Alt, as before.
    EXPECT_EQ(decode_apart({"\033n\033\r"}), (std::vector<Key>{scan_key(49), nc}));
}

// The terminal's string replies and the 8-bit sequences are one key each, whole: none
// leaves its text in an entry.
TEST(KeyDecoder, StringRepliesAndEightBitSequencesAreOneKey) {
    check({
        {"a colour reply ended by BEL", {"\033]11;rgb:0000/0000/0000\007x"}, {nc, ch('x')}},
        {"a colour reply ended by ST", {"\033]11;rgb:0000/0000/0000\033\\x"}, {nc, ch('x')}},
        {"a DCS reply", {"\033P1$r0m\033\\x"}, {nc, ch('x')}},
        {"an APC and a PM", {"\033_Gi=1;OK\033\\\033^note\033\\y"}, {nc, nc, ch('y')}},
        {"a reply cut off by an Escape that begins a key", {"\033]11;rgb\033[Ax"}, {nc, keys::up, ch('x')}},
        {"Escape and ] alone is Alt+]", {"\033]"}, {nc}},
        {"Alt+Shift+P alone", {"\033P"}, {scan_key(25)}},
        {"an 8-bit CSI",
         {"\xC2\x9B"
          "25~x"},
         {nc, ch('x')}},
        {"an 8-bit CSI with parameters",
         {"\xC2\x9B"
          "1;5Dx"},
         {nc, ch('x')}},
        {"an 8-bit SS3", {"\xC2\x8FPx"}, {nc, ch('x')}},
        {"an 8-bit OSC ended by the 8-bit ST",
         {"\xC2\x9D"
          "11;rgb:0/0/0\xC2\x9Cx"},
         {nc, ch('x')}},
        {"a mouse report in the UTF-8 form", {"\033[M \xC3\x80\xC3\x81x"}, {nc, ch('x')}},
        {"a mouse report in the UTF-8 form, one-byte places", {"\033[M !!y"}, {nc, ch('y')}},
    });
    check(
        {
            {"an 8-bit CSI byte",
             {"\x9B"
              "25~x"},
             {nc, ch('x')}},
            {"an 8-bit DCS ended by the 8-bit ST",
             {"\x90"
              "1$r\x9Cx"},
             {nc, ch('x')}},
        },
        false);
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
