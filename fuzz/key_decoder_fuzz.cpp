// Fuzzes the key decoder with a stream of the terminal library's read results.
//
// The input: the first byte picks the mode (bit 0: UTF-8). Then each byte is a code
// 0 to 254, except 255, which takes the next byte: 255 itself, -1 (no key) for 254,
// the library's key codes 257 to 496 for 0 to 239, and the codes added at run time
// 512 to 527 for 240 to 253.
//
// Checked for every code:
// - the key is empty, one character, or 0 and a scan code, never a lone 0;
// - one byte per key: the byte is its own key (127 is Backspace, 0 is 0 + 3), at once;
//   in UTF-8 mode the same holds for the bytes below 128;
// - in UTF-8 mode a character key from a byte of 128 or more ends a well-formed UTF-8
//   character whose glyph is that code; a continuation byte with no character begun
//   gives no key;
// - a run-time code gives the key it was given; a library key code gives a scan key,
//   Backspace, Enter or nothing; -1 gives nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"
#include "fuzz_check.h"
#include "terminal/cp437.h"
#include "terminal/key_decoder.h"

namespace {

using quorvan::Key;
using quorvan::fuzz::require;

constexpr int run_time_base = 512;

std::vector<quorvan::CodeKey> run_time_codes() {
    std::vector<quorvan::CodeKey> codes;
    for (int i = 0; i < 16; ++i) {
        codes.push_back({run_time_base + i, quorvan::scan_key(static_cast<std::uint8_t>(115 + i))});
    }
    return codes;
}

// The code point of a UTF-8 character, or -1 when the bytes are not one.
long decode_utf8(const std::string& bytes) {
    if (bytes.empty()) return -1;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t length = 0;
    long point = 0;
    if (b(0) >= 0xC2 && b(0) <= 0xDF)
        length = 2, point = b(0) & 0x1F;
    else if (b(0) >= 0xE0 && b(0) <= 0xEF)
        length = 3, point = b(0) & 0x0F;
    else if (b(0) >= 0xF0 && b(0) <= 0xF4)
        length = 4, point = b(0) & 0x07;
    if (length == 0 || bytes.size() != length) return -1;
    for (std::size_t i = 1; i < length; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) return -1;
        point = (point << 6) | (b(i) & 0x3F);
    }
    return point;
}

Key byte_key(int byte) {
    if (byte == 127) return quorvan::keys::backspace;
    if (byte == 10) return quorvan::keys::enter;
    if (byte == 0) return quorvan::scan_key(3);
    return quorvan::char_key(static_cast<std::uint8_t>(byte));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::vector<quorvan::CodeKey> codes = run_time_codes();
    quorvan::KeyDecoder decoder(utf8, codes);

    std::string since_key;  // the bytes fed since the last key or key code (UTF-8 mode)
    for (std::size_t i = 1; i < size; ++i) {
        int code = data[i];
        if (code == 255 && i + 1 < size) {
            const int next = data[++i];
            if (next == 255)
                code = 255;
            else if (next == 254)
                code = -1;
            else if (next < 240)
                code = 257 + next;
            else
                code = run_time_base + (next - 240);
        }

        Key key;
        try {
            key = decoder.feed(code);
        } catch (...) {
            require(false, "feed throws");
        }

        require(key.size() <= 2, "a key is at most two characters");
        require(key.size() != 1 || key[0] != '\0', "never a lone 0");
        require(key.size() != 2 || key[0] == '\0', "a two-character key is 0 and a scan code");

        if (code < 0) {
            require(key.empty(), "no key read gives no key");
            continue;
        }
        if (code >= run_time_base) {
            require(key == codes[static_cast<std::size_t>(code - run_time_base)].key, "a run-time code gives its key");
            since_key.clear();
            continue;
        }
        if (code > 255) {
            require(key.empty() || key.size() == 2 || key == quorvan::keys::backspace || key == quorvan::keys::enter,
                    "a library key code gives a scan key, Backspace, Enter or nothing");
            since_key.clear();
            continue;
        }
        if (!utf8 || code < 0x80) {
            require(key == byte_key(code), "a single byte is its own key, at once");
            since_key.clear();
            continue;
        }
        if (code <= 0xBF && since_key.empty()) {
            require(key.empty(), "a continuation byte alone gives no key");
            continue;
        }
        if (code > 0xBF) since_key.clear();  // a new start byte drops an unfinished character
        since_key += static_cast<char>(code);
        if (!key.empty()) {
            require(key.size() == 1, "a UTF-8 character gives a character key");
            const long point = decode_utf8(since_key);
            require(point >= 0, "a character key ends a well-formed UTF-8 character");
            require(quorvan::cp437_to_unicode(static_cast<std::uint8_t>(key[0])) == static_cast<char32_t>(point) ||
                        quorvan::unicode_to_cp437(static_cast<char32_t>(point)) == static_cast<std::uint8_t>(key[0]),
                    "the key is the code whose glyph the character is");
            since_key.clear();
        } else if (decode_utf8(since_key) >= 0) {
            require(!quorvan::unicode_to_cp437(static_cast<char32_t>(decode_utf8(since_key))).has_value(),
                    "a complete character that code page 437 has gives its key");
            since_key.clear();
        }
    }
    return 0;
}
