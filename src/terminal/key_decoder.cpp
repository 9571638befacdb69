#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"

namespace quorvan {

namespace {

constexpr char escape_byte = '\033';
constexpr unsigned char bell_byte = 0x07;        // ends a string reply, as xterm's do
constexpr unsigned char cancel_byte = 0x18;      // CAN and SUB cut a sequence off
constexpr unsigned char substitute_byte = 0x1A;  //

// The 8-bit controls (C1) that begin a sequence: a byte of its own on a single-byte
// keyboard, in UTF-8 the lead byte 0xC2 and that byte.
constexpr unsigned char c1_ss3 = 0x8F;
constexpr unsigned char c1_dcs = 0x90;
constexpr unsigned char c1_sos = 0x98;
constexpr unsigned char c1_csi = 0x9B;
constexpr unsigned char c1_st = 0x9C;  // the string terminator
constexpr unsigned char c1_osc = 0x9D;
constexpr unsigned char c1_pm = 0x9E;
constexpr unsigned char c1_apc = 0x9F;
constexpr unsigned char utf8_c1_lead = 0xC2;

bool begins_a_sequence(unsigned char control) {
    return control == c1_ss3 || control == c1_dcs || control == c1_sos || control == c1_csi || control == c1_osc ||
           control == c1_pm || control == c1_apc;
}

// The 7-bit introducers of the string replies after Escape: OSC, DCS, APC, PM, SOS.
bool is_string_introducer(char byte) { return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X'; }

// A string reply longer than this without its end is taken as one key where it stands.
constexpr std::size_t max_string_length = 4096;

// A sequence longer than this is no key a terminal sends: what follows it up to its final
// byte is dropped.
constexpr std::size_t max_sequence_length = 64;

// The bytes of a CSI sequence: parameters and intermediates, then one final byte.
bool is_parameter_byte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The X10 mouse report: "\033[M" and three characters of button and place, each a byte,
// or in the UTF-8 form (1005) one or two bytes.
constexpr std::string_view mouse_report = "\033[M";
constexpr std::size_t mouse_report_characters = 3;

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

void KeyDecoder::push(std::string_view bytes, Stamp came) {
    if (read_ == buffer_.size()) {
        buffer_.clear();
        bursts_.clear();
        read_ = 0;
    } else if (read_ > 4096) {
        buffer_.erase(0, read_);
        bursts_.erase(bursts_.begin(), bursts_.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ = 0;
    }
    if (came != last_came_) {
        ++burst_;
        last_came_ = came;
    }
    buffer_.append(bytes);
    bursts_.insert(bursts_.end(), bytes.size(), burst_);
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
    if (const std::size_t introducer = control_introducer(at)) return scan_controls(at, at + introducer, paused);
    return scan_character(at, paused);
}

// The length of an 8-bit control that begins a sequence at `at`, or 0.
std::size_t KeyDecoder::control_introducer(std::size_t at) const {
    const auto first = static_cast<unsigned char>(buffer_[at]);
    if (!utf8_) return begins_a_sequence(first) ? 1 : 0;
    if (first != utf8_c1_lead || at + 1 >= buffer_.size()) return 0;
    return begins_a_sequence(static_cast<unsigned char>(buffer_[at + 1])) ? 2 : 0;
}

// A sequence begun by an 8-bit control, whose body starts at `body`: CSI with its
// parameters and final byte, SS3 and one byte, or a string reply. No key the program
// knows is sent so: each is one key without a code.
KeyDecoder::Scan KeyDecoder::scan_controls(std::size_t at, std::size_t body, bool paused) const {
    const auto control = static_cast<unsigned char>(buffer_[body - 1]);
    const std::size_t size = buffer_.size();
    const auto cut_short = [&] {
        return paused ? Scan{Scan::Result::key, size - at, keys::no_code} : Scan{Scan::Result::incomplete, 0, {}};
    };
    if (control == c1_ss3) return body == size ? cut_short() : Scan{Scan::Result::key, body + 1 - at, keys::no_code};
    if (control != c1_csi) return scan_string(at, body, paused);
    std::size_t i = body;
    while (i < size && is_parameter_byte(static_cast<unsigned char>(buffer_[i]))) ++i;
    if (i - at > max_sequence_length) return {Scan::Result::too_long, i - at, {}};
    if (i == size) return cut_short();
    if (!is_final_byte(static_cast<unsigned char>(buffer_[i]))) return {Scan::Result::key, i - at, keys::no_code};
    return {Scan::Result::key, i + 1 - at, keys::no_code};
}

// A string reply (a colour asked for, a status report), whose body starts at `body`, up
// to its end: BEL, ST (Escape and a backslash, or the 8-bit ST), or a CAN or SUB that
// cuts it off. An Escape that begins anything else ends it too, and begins the next key.
KeyDecoder::Scan KeyDecoder::scan_string(std::size_t at, std::size_t body, bool paused) const {
    const std::size_t size = buffer_.size();
    for (std::size_t i = body; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(buffer_[i]);
        if (byte == bell_byte || byte == cancel_byte || byte == substitute_byte) {
            return {Scan::Result::key, i + 1 - at, keys::no_code};
        }
        if (byte == static_cast<unsigned char>(escape_byte)) {
            if (i + 1 == size) break;
            return {Scan::Result::key, (buffer_[i + 1] == '\\' ? i + 2 : i) - at, keys::no_code};
        }
        if (!utf8_ && byte == c1_st) return {Scan::Result::key, i + 1 - at, keys::no_code};
        if (utf8_ && byte == utf8_c1_lead && i + 1 < size && static_cast<unsigned char>(buffer_[i + 1]) == c1_st) {
            return {Scan::Result::key, i + 2 - at, keys::no_code};
        }
        if (i - at >= max_string_length) return {Scan::Result::key, i - at, keys::no_code};
    }
    if (!paused) return {Scan::Result::incomplete, 0, {}};
    // The input paused before its end: what came is one key. Escape and the introducer
    // alone are the Alt key they also are (Alt+], Alt+P).
    if (size - at == 2 && buffer_[at] == escape_byte) return {Scan::Result::key, 2, alt_key(buffer_[at + 1])};
    return {Scan::Result::key, size - at, keys::no_code};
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

// Escape and what follows it: a CSI ("\033[") or SS3 ("\033O") sequence as one key, a
// string reply as one key, an extra Escape before a sequence as Alt with its key, Escape
// and a character as Alt with that character, Escape alone as Escape. Escape and what
// follows are one key only when they came together, as a terminal sends them: typed one
// after the other they are Escape and the next key, however quickly. Only the rest of a
// sequence may come apart from its Escape (split between two reads), within the escape
// delay that the reader gives it.
KeyDecoder::Scan KeyDecoder::scan_sequence(std::size_t at, bool paused) const {
    if (at + 1 == buffer_.size()) return paused ? Scan{Scan::Result::key, 1, keys::escape} : incomplete();
    const char introducer = buffer_[at + 1];
    if (!together(at, at + 1) && introducer != '[' && introducer != 'O') return {Scan::Result::key, 1, keys::escape};
    if (is_string_introducer(introducer)) return scan_string(at, at + 2, paused);
    if (introducer == '[' && at + 2 < buffer_.size() && buffer_[at + 2] == '[')
        return scan_console_function(at, paused);
    if (introducer == '[' || introducer == 'O') return scan_csi_or_ss3(at, paused);
    if (introducer == escape_byte) return scan_alt_sequence(at, paused);
    return scan_alt_character(at, paused);
}

// The console's F1 to F5: "\033[[A" to "\033[[E", one letter after the second bracket.
KeyDecoder::Scan KeyDecoder::scan_console_function(std::size_t at, bool paused) const {
    if (at + 3 == buffer_.size()) return paused ? Scan{Scan::Result::key, 3, keys::no_code} : incomplete();
    return {Scan::Result::key, 4, sequence_key(std::string_view(buffer_).substr(at, 4))};
}

// "\033[" or "\033O", the parameters (SS3's only digits and the like) and the final byte.
KeyDecoder::Scan KeyDecoder::scan_csi_or_ss3(std::size_t at, bool paused) const {
    const std::size_t size = buffer_.size();
    const char introducer = buffer_[at + 1];
    std::size_t i = at + 2;
    while (i < size && is_parameter_byte(static_cast<unsigned char>(buffer_[i])) &&
           (introducer == '[' || buffer_[i] >= '0')) {
        ++i;
    }
    if (i - at > max_sequence_length) return {Scan::Result::too_long, i - at, {}};
    const bool bare_ss3 = introducer == 'O' && i == at + 2;  // "\033O" and no more: Alt+O
    if (i == size) {
        if (!paused) return incomplete();
        return {Scan::Result::key, i - at, bare_ss3 ? alt_key('O') : keys::no_code};
    }
    if (!is_final_byte(static_cast<unsigned char>(buffer_[i]))) {
        return {Scan::Result::key, bare_ss3 ? 2 : i - at, bare_ss3 ? alt_key('O') : keys::no_code};
    }
    const std::string_view sequence = std::string_view(buffer_).substr(at, i + 1 - at);
    if (sequence == mouse_report) return scan_mouse_report(at, i + 1, paused);
    return {Scan::Result::key, sequence.size(), sequence_key(sequence)};
}

// The X10 mouse report's three characters after its introducer, which ends before
// `after`: one key without a code.
KeyDecoder::Scan KeyDecoder::scan_mouse_report(std::size_t at, std::size_t after, bool paused) const {
    const std::size_t size = buffer_.size();
    std::size_t end = after;
    std::size_t counted = 0;
    for (; counted < mouse_report_characters && end < size; ++counted) {
        const bool two_bytes = utf8_ && utf8_length(static_cast<unsigned char>(buffer_[end])) == 2;
        end += two_bytes ? 2 : 1;
    }
    if (counted < mouse_report_characters || end > size) {
        return paused ? Scan{Scan::Result::key, size - at, keys::no_code} : incomplete();
    }
    return {Scan::Result::key, end - at, keys::no_code};
}

// An extra Escape before a sequence: Alt with the sequence's key, as rxvt sends Alt
// with a cursor key. Before anything else, the first Escape is Escape alone.
KeyDecoder::Scan KeyDecoder::scan_alt_sequence(std::size_t at, bool paused) const {
    if (at + 2 == buffer_.size()) return paused ? Scan{Scan::Result::key, 1, keys::escape} : incomplete();
    const char after = buffer_[at + 2];
    if (after == '[' || after == 'O') {
        const Scan inner = scan_sequence(at + 1, paused);
        if (inner.result == Scan::Result::incomplete) return incomplete();
        if (inner.result == Scan::Result::key) return {Scan::Result::key, inner.length + 1, with_alt(inner.key)};
    }
    return {Scan::Result::key, 1, keys::escape};
}

// Escape and a character that came with it: Alt with the character where the PC has
// such a key; a character beyond ASCII is one key without a code.
KeyDecoder::Scan KeyDecoder::scan_alt_character(std::size_t at, bool paused) const {
    const auto byte = static_cast<unsigned char>(buffer_[at + 1]);
    if (!utf8_ || byte < 0x80) return {Scan::Result::key, 2, alt_key(byte)};
    const Scan inner = scan_character(at + 1, paused);
    if (inner.result == Scan::Result::incomplete) return incomplete();
    if (inner.result != Scan::Result::key) return {Scan::Result::key, 1, keys::escape};
    return {Scan::Result::key, inner.length + 1, keys::no_code};
}

Key KeyDecoder::sequence_key(std::string_view sequence) const {
    const auto found = known_.find(std::string(sequence));
    return found != known_.end() ? found->second : keys::no_code;
}

}  // namespace quorvan
