#include "terminal/key_decoder.h"

#include <array>

#include "terminal/cp437.h"

namespace quorvan {

namespace {

constexpr char escape_byte = '\033';

// A sequence longer than this is no key a terminal sends: what follows it up to its final
// byte is dropped.
constexpr std::size_t max_sequence_length = 64;

// The bytes of a CSI sequence: parameters and intermediates, then one final byte.
bool is_parameter_byte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The X10 mouse report: "\033[M" and three bytes of button and place.
constexpr std::string_view mouse_report = "\033[M";
constexpr std::size_t mouse_report_bytes = 3;

// A single byte as a key: Backspace sends 127 on most terminals, the PC has 8; the PC
// gives Ctrl+@ as 0 + scan code 3. A line feed is Enter: the terminal turns Enter into
// one for keys typed before the program starts, and so does a file of keys written line
// by line.
Key byte_key(unsigned char byte) {
    if (byte == key_code::del) return keys::backspace;
    if (byte == key_code::line_feed) return keys::enter;
    if (byte == 0) return scan_key(3);
    return char_key(byte);
}

// The length of a UTF-8 character from its first byte; 0 for a byte that cannot start one.
std::size_t utf8_length(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may stand at place `index` (1 to 3) of a character begun with `first`:
// no overlong form, no surrogate, nothing above U+10FFFF.
bool continues(unsigned char first, std::size_t index, unsigned char byte) {
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (index == 1) {
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    }
    return byte >= low && byte <= high;
}

char32_t utf8_decode(std::string_view bytes) {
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

// A key whose sequence came after an extra Escape, as rxvt sends Alt with a cursor key.
Key with_alt(Key key) { return key.is_character() ? alt_key(key.code()) : alt_form(key); }

}  // namespace

Key alt_key(std::uint8_t byte) {
    // The PC's scan codes by keyboard row: Q to P, A to L, Z to M.
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr std::uint8_t first[] = {scan::alt_q, scan::alt_a, scan::alt_z};
    const char lower = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte);
    for (std::size_t row = 0; row < 3; ++row) {
        const std::size_t place = rows[row].find(lower);
        if (lower != '\0' && place != std::string_view::npos) {
            return scan_key(static_cast<std::uint8_t>(first[row] + place));
        }
    }
    if (byte >= '1' && byte <= '9') return scan_key(static_cast<std::uint8_t>(scan::alt_1 + (byte - '1')));
    if (byte == '0') return scan_key(static_cast<std::uint8_t>(scan::alt_1 + 9));
    if (byte == '-') return scan_key(scan::alt_minus);
    if (byte == '=') return scan_key(scan::alt_equals);
    return keys::no_code;
}

KeyDecoder::KeyDecoder(bool utf8, const std::vector<DescribedKey>& described) : utf8_(utf8) {
    for (const SequenceKey& entry : fallback_sequences()) known_.emplace(entry.sequence, entry.key);
    for (const DescribedKey& entry : described) known_.emplace(entry.sequence, entry.key);  // never replaces
}

void KeyDecoder::push(std::string_view bytes) {
    if (read_ == buffer_.size()) {
        buffer_.clear();
        read_ = 0;
    } else if (read_ > 4096) {
        buffer_.erase(0, read_);
        read_ = 0;
    }
    buffer_.append(bytes);
}

Key KeyDecoder::next() { return take(false); }

Key KeyDecoder::settle() { return take(true); }

Key KeyDecoder::take(bool paused) {
    while (read_ < buffer_.size()) {
        if (skipping_) {
            const auto byte = static_cast<unsigned char>(buffer_[read_]);
            if (is_parameter_byte(byte) || is_final_byte(byte)) ++read_;
            if (!is_parameter_byte(byte)) skipping_ = false;
            continue;
        }
        const Scan found = scan(read_, paused);
        switch (found.result) {
        case Scan::Result::incomplete:
            return Key{};
        case Scan::Result::dropped:
            read_ += found.length;
            continue;
        case Scan::Result::too_long:
            read_ += found.length;
            skipping_ = true;
            return keys::no_code;
        case Scan::Result::key:
            read_ += found.length;
            return found.key;
        }
    }
    return Key{};
}

KeyDecoder::Scan KeyDecoder::scan(std::size_t at, bool paused) const {
    if (buffer_[at] == escape_byte) return scan_sequence(at, paused);
    return scan_character(at, paused);
}

// One character: a byte, or a UTF-8 character as its code page 437 code. A typed character
// is never a control key: a glyph whose code is below 32 (the heart is 3, Ctrl+C) has no
// code as a key, nor has a character that code page 437 cannot show.
KeyDecoder::Scan KeyDecoder::scan_character(std::size_t at, bool paused) const {
    const auto first = static_cast<unsigned char>(buffer_[at]);
    if (!utf8_ || first < 0x80) return {Scan::Result::key, 1, byte_key(first)};
    const std::size_t length = utf8_length(first);
    if (length == 0) return {Scan::Result::dropped, 1, {}};
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= buffer_.size()) {
            if (paused) return {Scan::Result::dropped, i, {}};
            return {Scan::Result::incomplete, 0, {}};
        }
        if (!continues(first, i, static_cast<unsigned char>(buffer_[at + i]))) return {Scan::Result::dropped, i, {}};
    }
    const auto code = unicode_to_cp437(utf8_decode(std::string_view(buffer_).substr(at, length)));
    if (!code || *code < 32 || *code == key_code::del) return {Scan::Result::key, length, keys::no_code};
    return {Scan::Result::key, length, char_key(*code)};
}

// Escape and what follows it: a CSI ("\033[") or SS3 ("\033O") sequence as one key, an
// extra Escape before a sequence as Alt with its key, Escape and a character as Alt with
// that character, Escape alone as Escape.
KeyDecoder::Scan KeyDecoder::scan_sequence(std::size_t at, bool paused) const {
    const std::size_t size = buffer_.size();
    const auto incomplete = Scan{Scan::Result::incomplete, 0, {}};
    if (at + 1 == size) return paused ? Scan{Scan::Result::key, 1, keys::escape} : incomplete;
    const char introducer = buffer_[at + 1];

    if (introducer == '[' && at + 2 < size && buffer_[at + 2] == '[') {
        // The console's F1 to F5: "\033[[A" to "\033[[E", one letter after the second bracket.
        if (at + 3 == size) return paused ? Scan{Scan::Result::key, 3, keys::no_code} : incomplete;
        return {Scan::Result::key, 4, sequence_key(std::string_view(buffer_).substr(at, 4))};
    }
    if (introducer == '[' || introducer == 'O') {
        std::size_t i = at + 2;
        while (i < size && is_parameter_byte(static_cast<unsigned char>(buffer_[i])) &&
               (introducer == '[' || buffer_[i] >= '0')) {
            ++i;
        }
        if (i - at > max_sequence_length) return {Scan::Result::too_long, i - at, {}};
        const bool bare_ss3 = introducer == 'O' && i == at + 2;  // "\033O" and no more: Alt+O
        if (i == size) {
            if (!paused) return incomplete;
            return {Scan::Result::key, i - at, bare_ss3 ? alt_key('O') : keys::no_code};
        }
        if (!is_final_byte(static_cast<unsigned char>(buffer_[i]))) {
            return {Scan::Result::key, bare_ss3 ? 2 : i - at, bare_ss3 ? alt_key('O') : keys::no_code};
        }
        const std::string_view sequence = std::string_view(buffer_).substr(at, i + 1 - at);
        if (sequence == mouse_report) {
            if (size - (i + 1) < mouse_report_bytes) {
                return paused ? Scan{Scan::Result::key, size - at, keys::no_code} : incomplete;
            }
            return {Scan::Result::key, sequence.size() + mouse_report_bytes, keys::no_code};
        }
        return {Scan::Result::key, sequence.size(), sequence_key(sequence)};
    }

    if (introducer == escape_byte) {
        if (at + 2 == size) return paused ? Scan{Scan::Result::key, 1, keys::escape} : incomplete;
        const char after = buffer_[at + 2];
        if (after == '[' || after == 'O') {
            const Scan inner = scan_sequence(at + 1, paused);
            if (inner.result == Scan::Result::incomplete) return incomplete;
            if (inner.result == Scan::Result::key) return {Scan::Result::key, inner.length + 1, with_alt(inner.key)};
        }
        return {Scan::Result::key, 1, keys::escape};
    }

    const auto byte = static_cast<unsigned char>(introducer);
    if (!utf8_ || byte < 0x80) return {Scan::Result::key, 2, alt_key(byte)};
    const Scan inner = scan_character(at + 1, paused);
    if (inner.result == Scan::Result::incomplete) return incomplete;
    if (inner.result != Scan::Result::key) return {Scan::Result::key, 1, keys::escape};
    return {Scan::Result::key, inner.length + 1, keys::no_code};
}

Key KeyDecoder::sequence_key(std::string_view sequence) const {
    const auto found = known_.find(std::string(sequence));
    return found != known_.end() ? found->second : keys::no_code;
}

}  // namespace quorvan
