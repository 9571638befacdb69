// Fuzzes the key decoder with bytes as a terminal (or a hostile writer) sends them.
//
// The input: the first byte picks the mode (bit 0: UTF-8); the rest are the bytes.
//
// Checked:
// - a key is never the empty key, and no more keys come out than bytes went in;
// - the same bytes give the same keys whether they arrive in one read or one byte per
//   read within the escape delay (a key split across reads is still one key);
// - after the pause, nothing waits;
// - bytes below 128 without an Escape are each their own key, at once (127 is Backspace,
//   10 Enter, 0 is 0 + 3);
// - a character key with a code below 32 comes only from a control byte typed as such
//   (or Enter from the keypad's sequence), never from a UTF-8 character (a typed glyph is
//   never a control key).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "fuzz_check.h"
#include "terminal/key_decoder.h"

namespace {

using quorvan::Key;
using quorvan::fuzz::require;

// Every key that `decoder` gives now, then, with `pause`, what the pause settles.
void drain(quorvan::KeyDecoder& decoder, std::vector<Key>& out, bool pause) {
    for (Key key = decoder.next(); !key.empty(); key = decoder.next()) out.push_back(key);
    while (pause && decoder.waiting()) {
        const Key key = decoder.settle();
        if (!key.empty()) out.push_back(key);
        for (Key more = decoder.next(); !more.empty(); more = decoder.next()) out.push_back(more);
    }
}

Key byte_key(unsigned char byte) {
    if (byte == 127) return quorvan::keys::backspace;
    if (byte == 10) return quorvan::keys::enter;
    if (byte == 0) return quorvan::scan_key(3);
    return quorvan::char_key(byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<Key> whole;
    quorvan::KeyDecoder at_once(utf8);
    at_once.push(bytes);
    drain(at_once, whole, true);
    require(!at_once.waiting(), "nothing waits after the pause");

    std::vector<Key> split;
    quorvan::KeyDecoder by_byte(utf8);
    for (char byte : bytes) {
        by_byte.push(std::string_view(&byte, 1));
        drain(by_byte, split, false);
    }
    drain(by_byte, split, true);

    require(whole == split, "one read or one byte per read give the same keys");
    require(whole.size() <= bytes.size(), "no more keys than bytes");
    bool escape = false;
    bool high = false;
    for (char byte : bytes) {
        escape = escape || byte == '\033';
        high = high || static_cast<unsigned char>(byte) >= 0x80;
    }
    for (const Key& key : whole) {
        require(!key.empty(), "never the empty key");
        if (key.is_character() && key.code() < 32 && key != quorvan::keys::enter) {
            bool typed = false;
            for (char byte : bytes) typed = typed || byte_key(static_cast<unsigned char>(byte)) == key;
            require(typed, "a control key only from its own byte");
        }
    }
    if (!escape && !high) {
        require(whole.size() == bytes.size(), "one key per byte");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            require(whole[i] == byte_key(static_cast<unsigned char>(bytes[i])), "a byte is its own key");
        }
    }
    return 0;
}
