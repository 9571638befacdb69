// Taking the field out of an entered line: one text or one number.
// Choices made where a typed line could be read more than one way:
// - Spaces and tabs are ignored anywhere inside a number, "&H" forms included
//   ("&H 1F" is 31, "- 5" is -5); they may also follow it.
// - Every part of a number that has begun must have a digit: a lone ".", a lone
//   "+" or "-", "&H" or "&O" without digits, and an exponent mark without digits
//   ("1e", "1e+") are refused with "Redo from start".
// - "&H" and "&O" take an optional sign before them and give the plain whole number
//   the digits spell ("&HFFFF" is 65535), rounded to single precision like any other.
// - A type mark is judged on the exact typed value: "%" and "&" need a whole number
//   ("1.5%" is a type mismatch, "1.50%" too, "15E-1%" too, "1.0%" and "1E2%" are
//   whole) within -32768..32767 and -2147483648..2147483647, else "Overflow".
//   "!" and "#" take any value that single precision holds.
// - The value is the nearest single-precision value of the exact decimal; a value
//   too small for single precision becomes 0 or a denormal, one too large is
//   "Overflow".
#include "console/fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvan {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of c as a digit in `base` (8, 10 or 16), or -1.
int digit_value(char c, int base) {
    int value = -1;
    if (is_digit(c))
        value = c - '0';
    else if (upper(c) >= 'A' && upper(c) <= 'F')
        value = upper(c) - 'A' + 10;
    return value < base ? value : -1;
}

// ---------------------------------------------------------------------------------
// A typed number, taken apart
// ---------------------------------------------------------------------------------

// A magnitude as an integer digit string times a power of the base: base 10 with a
// power of ten for decimals, base 2 with power 0 for "&H" and "&O" numbers.
struct ExactNumber {
    bool negative = false;  // a "-" was typed
    int base = 10;          // 10: `digits` are decimal; 2: `digits` are bits
    std::string digits;     // no leading or trailing zeros; empty for zero
    long exponent = 0;      // the value is digits times base to this power
    char type_mark = 0;     // '!', '#', '%', '&', or 0 for none
};

// Drops leading zeros, and trailing zeros into the exponent.
void normalise(ExactNumber& number) {
    std::size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
        return;
    }
    number.digits.erase(0, first);
    std::size_t last = number.digits.find_last_not_of('0');
    number.exponent += static_cast<long>(number.digits.size() - 1 - last);
    number.digits.erase(last + 1);
}

// Reads the packed text (spaces and tabs already removed) as a whole number in
// `base` starting at `pos`, appending its bits to `number.digits`.
bool read_radix_digits(const std::string& text, std::size_t& pos, int base, ExactNumber& number) {
    const int bits = base == 16 ? 4 : 3;
    std::size_t start = pos;
    for (; pos < text.size(); ++pos) {
        int value = digit_value(text[pos], base);
        if (value < 0) break;
        for (int bit = bits - 1; bit >= 0; --bit) number.digits += ((value >> bit) & 1) ? '1' : '0';
    }
    return pos > start;
}

// Reads a sign at `pos`, if one is there.
void read_sign(const std::string& text, std::size_t& pos, ExactNumber& number) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        number.negative = text[pos] == '-';
        ++pos;
    }
}

// Reads "&H" or "&O" and the digits after it, if the text has one at `pos`: none when it
// has not, else whether the digits are there.
std::optional<bool> read_radix_number(const std::string& text, std::size_t& pos, ExactNumber& number) {
    if (pos + 1 >= text.size() || text[pos] != '&' || (upper(text[pos + 1]) != 'H' && upper(text[pos + 1]) != 'O')) {
        return std::nullopt;
    }
    const int base = upper(text[pos + 1]) == 'H' ? 16 : 8;
    pos += 2;
    number.base = 2;
    return read_radix_digits(text, pos, base, number);
}

// Reads the digits of a decimal number, its point and the digits after it. False when
// there is no digit.
bool read_decimal_digits(const std::string& text, std::size_t& pos, ExactNumber& number) {
    bool any_digit = false;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        number.digits += text[pos];
        any_digit = true;
    }
    if (pos < text.size() && text[pos] == '.') {
        for (++pos; pos < text.size() && is_digit(text[pos]); ++pos) {
            number.digits += text[pos];
            --number.exponent;
            any_digit = true;
        }
    }
    return any_digit;
}

// Reads an exponent ("E" or "D", a sign, digits) at `pos`, if one is there. False when
// its mark has no digits after it.
bool read_exponent(const std::string& text, std::size_t& pos, ExactNumber& number) {
    if (pos >= text.size() || (upper(text[pos]) != 'E' && upper(text[pos]) != 'D')) return true;
    ++pos;
    bool exponent_negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        exponent_negative = text[pos] == '-';
        ++pos;
    }
    // Saturates far beyond any exponent that matters for single precision.
    constexpr long saturated = 1'000'000;
    long typed_exponent = 0;
    const std::size_t start = pos;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        if (typed_exponent < saturated) typed_exponent = typed_exponent * 10 + (text[pos] - '0');
    }
    if (pos == start) return false;
    number.exponent += exponent_negative ? -typed_exponent : typed_exponent;
    return true;
}

// Reads a type mark at `pos`, if one is there.
void read_type_mark(const std::string& text, std::size_t& pos, ExactNumber& number) {
    if (pos < text.size() && (text[pos] == '!' || text[pos] == '#' || text[pos] == '%' || text[pos] == '&')) {
        number.type_mark = text[pos];
        ++pos;
    }
}

// Parses the packed text. False when it is not a number with at most a type mark.
bool read_number(const std::string& text, ExactNumber& number) {
    std::size_t pos = 0;
    read_sign(text, pos, number);
    if (const std::optional<bool> radix = read_radix_number(text, pos, number)) {
        if (!*radix) return false;
    } else if (!read_decimal_digits(text, pos, number) || !read_exponent(text, pos, number)) {
        return false;
    }
    read_type_mark(text, pos, number);
    return pos == text.size();
}

// ---------------------------------------------------------------------------------
// Checks and conversion
// ---------------------------------------------------------------------------------

// Whether a normalised number is whole and within -limit-1 .. limit.
enum class WholeCheck { fits, fraction, out_of_range };

WholeCheck check_whole(const ExactNumber& number, std::int64_t limit) {
    if (number.digits.empty()) return WholeCheck::fits;
    if (number.exponent < 0) return WholeCheck::fraction;
    const long places = static_cast<long>(number.digits.size()) + number.exponent;
    if (places > (number.base == 10 ? 10L : 32L)) return WholeCheck::out_of_range;
    std::int64_t value = 0;
    for (char c : number.digits) value = value * number.base + (c - '0');
    for (long i = 0; i < number.exponent; ++i) value *= number.base;
    const std::int64_t bound = number.negative ? limit + 1 : limit;
    return value <= bound ? WholeCheck::fits : WholeCheck::out_of_range;
}

// The nearest float to a normalised bit string times 2 to `exponent`; false on overflow.
bool bits_to_float(const std::string& bits, long exponent, float& value) {
    if (bits.empty()) {
        value = 0;
        return true;
    }
    constexpr std::size_t kept = 24;  // bits of a float's significand
    std::uint32_t significand = 0;
    for (std::size_t i = 0; i < bits.size() && i < kept; ++i) significand = significand * 2 + (bits[i] - '0');
    long shift = exponent;
    if (bits.size() > kept) {
        shift += static_cast<long>(bits.size() - kept);
        const bool half = bits[kept] == '1';
        const bool beyond_half = bits.find('1', kept + 1) != std::string::npos;
        if (half && (beyond_half || (significand & 1))) ++significand;  // nearest, ties to even
    }
    if (shift > 200) return false;
    value = std::ldexp(static_cast<float>(significand), static_cast<int>(shift));
    return std::isfinite(value);
}

// The nearest float to a normalised decimal; false on overflow.
bool decimal_to_float(const ExactNumber& number, float& value) {
    if (number.digits.empty()) {
        value = 0;
        return true;
    }
    const long places = static_cast<long>(number.digits.size()) + number.exponent;
    if (places > 60) return false;  // at least 10 to the 59th
    if (places < -60) {             // below 10 to the -60th: nearer 0 than any float
        value = 0;
        return true;
    }
    const std::string text = number.digits + "e" + std::to_string(number.exponent);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (places > 0) return false;
        value = 0;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The two fields
// ---------------------------------------------------------------------------------

std::optional<std::string> parse_text_field(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    std::string text;
    std::size_t after = line.size();
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) {
            text = line.substr(pos + 1);
        } else {
            text = line.substr(pos + 1, close - pos - 1);
            after = close + 1;
        }
    } else {
        after = std::min(line.find(',', pos), line.size());
        text = line.substr(pos, after - pos);
        text.erase(text.find_last_not_of(' ') + 1);
    }
    for (std::size_t i = after; i < line.size(); ++i) {
        if (!is_blank(line[i])) return std::nullopt;
    }
    return text;
}

NumberField parse_number_field(std::string_view line) {
    std::string packed;
    for (char c : line) {
        if (!is_blank(c)) packed += c;
    }
    if (packed.empty()) return {FieldRefusal::none, 0.0f};

    ExactNumber number;
    if (!read_number(packed, number)) return {FieldRefusal::redo, 0.0f};
    normalise(number);

    if (number.type_mark == '%' || number.type_mark == '&') {
        const std::int64_t limit = number.type_mark == '%' ? 32767 : 2147483647;
        switch (check_whole(number, limit)) {
        case WholeCheck::fraction:
            return {FieldRefusal::type_mismatch, 0.0f};
        case WholeCheck::out_of_range:
            return {FieldRefusal::overflow, 0.0f};
        case WholeCheck::fits:
            break;
        }
    }

    float value = 0;
    const bool held =
        number.base == 2 ? bits_to_float(number.digits, number.exponent, value) : decimal_to_float(number, value);
    if (!held) return {FieldRefusal::overflow, 0.0f};
    // A PC number has no negative zero: "-0" and "-1E-50" are plain 0.
    if (value == 0) return {FieldRefusal::none, 0.0f};
    return {FieldRefusal::none, number.negative ? -value : value};
}

}  // namespace quorvan
