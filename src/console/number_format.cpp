// The free format and the pictures of numbers, shared by the screen and the printer.
// Both formats work on the decimal digits of the stored single-precision value: its
// exact decimal expansion, rounded to 16 significant digits, is rounded once more, to
// 7 significant digits for the free format or to the picture's decimals for a picture.
// The digits are handled as a string, so any finite value, however large or small, is
// written exactly to the digit.
#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvan {

namespace {

// ---------------------------------------------------------------------------
// Decimal digits of a magnitude
// ---------------------------------------------------------------------------

// A non-negative decimal number: digits d1 d2 d3 ... with d1 at 10 ^ first_power.
struct Decimal {
    std::string digits;   // significant digits, no leading or trailing zeros; empty for 0
    int first_power = 0;  // the power of ten of the first digit
};

// Rounds to `keep` significant digits, half up (the digits are those of a magnitude,
// so this is half away from zero). A `keep` of 0 or less rounds at or above the first
// digit: 0.6 kept to 0 digits is 1, to -1 digits 0.
Decimal round_to_digits(Decimal number, int keep) {
    if (keep >= static_cast<int>(number.digits.size())) return number;
    if (keep < 0) return {};
    const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = number.digits.size();
        while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
        if (i == 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.first_power;
        } else {
            ++number.digits[i - 1];
        }
    }
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    return number;
}

// The magnitude of a finite float to 16 significant digits. A float converts to double
// exactly, and 120 digits in exponent notation hold the whole exact expansion of every
// float (the longest, that of the smallest subnormal, has 105), so the one rounding
// here is ours, half up, on the exact digits. std::to_chars writes the same exact digits
// as printf's %.120e at a fraction of its time, and fewer of them where fewer are all.
Decimal expansion_16(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0) return {};
    // A float of 2^-16 or more is m x 2^e with m below 2^24 and e at least -40: the digits
    // of m x 5^-e, at most 36 of them; only smaller ones need the long form.
    constexpr double short_form_from = 1.0 / 65536;
    const int precision = magnitude >= short_form_from ? 40 : 120;
    char text[160];
    const auto written =
        std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, precision);
    *written.ptr = '\0';
    // text: d.ddd...de±XX
    Decimal exact;
    const char* c = text;
    for (; *c != 'e'; ++c) {
        if (*c != '.') exact.digits.push_back(*c);
    }
    exact.first_power = std::atoi(c + 1);
    while (!exact.digits.empty() && exact.digits.back() == '0') exact.digits.pop_back();
    return round_to_digits(std::move(exact), 16);
}

// The digit at 10 ^ power, '0' outside the digits held.
char digit_at(const Decimal& number, int power) {
    const int index = number.first_power - power;
    if (index < 0 || index >= static_cast<int>(number.digits.size())) return '0';
    return number.digits[static_cast<std::size_t>(index)];
}

// The integer digits without leading zeros: empty when the integer part is zero.
std::string integer_digits(const Decimal& number) {
    std::string text;
    if (number.digits.empty()) return text;
    for (int power = number.first_power; power >= 0; --power) text.push_back(digit_at(number, power));
    return text;
}

// Exponent notation of 7 significant digits: the first digit, the point and the others
// when there are any, "E", the sign and the power in at least two digits (1.234568E+07).
std::string exponent_text(const Decimal& number) {
    std::string text = number.digits.substr(0, 1);
    if (number.digits.size() > 1) text += "." + number.digits.substr(1);
    const int power = std::abs(number.first_power);  // 45 at most for a float
    text += number.first_power < 0 ? "E-" : "E+";
    if (power < 10) text.push_back('0');
    text += std::to_string(power);
    return text;
}

// The text of a value that is not finite. The program never formats one (its figures
// are checked first), so these only keep a stray value harmless and short.
std::string non_finite_text(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

// A picture parsed once: "+##.#" is a sign position, two digits, a point and a digit.
struct Picture {
    bool sign_position = false;  // a leading "+": the field always shows "+" or "-"
    int positions = 0;           // positions before the point, the sign position included
    bool point = false;          // the picture has a decimal point
    int decimals = 0;            // digit positions after the point

    std::string format(float value) const;
};

// "+" first, then "#" before and after an optional "."; a character that is none of
// these has no place in a picture and is passed over.
Picture parse_picture(std::string_view text) {
    Picture picture;
    if (!text.empty() && text.front() == '+') {
        picture.sign_position = true;
        picture.positions = 1;
        text.remove_prefix(1);
    }
    for (const char c : text) {
        if (c == '.' && !picture.point) {
            picture.point = true;
        } else if (c == '#') {
            ++(picture.point ? picture.decimals : picture.positions);
        }
    }
    return picture;
}

// The overflow's full text is written for at most this many positions beyond the picture's.
constexpr int beyond_overflow = 4;

std::string Picture::format(float value) const {
    const bool negative = value < 0;  // negative zero is not negative: it shows as zero
    std::string sign;
    if (negative) {
        sign = "-";
    } else if (sign_position) {
        sign = "+";
    }
    if (!std::isfinite(value)) {
        // Never met in the program: marked as an overflow, "%+Inf", "%-Inf", "%NaN".
        return "%" + (std::isnan(value) ? std::string() : sign) + non_finite_text(std::fabs(value));
    }

    // One rounding of the 16-digit expansion, straight to the picture's decimals.
    const Decimal expanded = expansion_16(value);
    const Decimal rounded = round_to_digits(expanded, expanded.first_power + decimals + 1);

    std::string integer = integer_digits(rounded);
    if (integer.empty() && static_cast<int>(sign.size()) < positions) integer = "0";
    std::string field = sign + integer;
    const bool overflow = static_cast<int>(field.size()) > positions;
    if (static_cast<int>(field.size()) > positions + beyond_overflow) {
        // So many digits would run on across the screen (a figure of 10 to the power
        // 18 over a frame and its labels): the overflow gives them in exponent notation.
        return "%" + sign + exponent_text(round_to_digits(rounded, 7));
    }
    if (point) {
        field.push_back('.');
        for (int power = -1; power >= -decimals; --power) field.push_back(digit_at(rounded, power));
    }
    if (overflow) return "%" + field;
    const std::size_t width = static_cast<std::size_t>(positions + (point ? 1 + decimals : 0));
    return std::string(width - field.size(), ' ') + field;
}

}  // namespace

// ---------------------------------------------------------------------------
// Free format
// ---------------------------------------------------------------------------

std::string free_format(float value) {
    const std::string sign = value < 0 ? "-" : " ";
    if (!std::isfinite(value)) {
        // Never met in the program: " Inf ", "-Inf ", " NaN ".
        return (std::isnan(value) ? " " : sign) + non_finite_text(std::fabs(value)) + " ";
    }
    if (value == 0) return " 0 ";

    const Decimal number = round_to_digits(expansion_16(value), 7);
    const int n = static_cast<int>(number.digits.size());
    const int e = number.first_power - n + 1;  // the power of ten of the last digit
    std::string text;
    if (e >= -7 && n + e <= 7) {
        if (e >= 0) {
            text = number.digits + std::string(static_cast<std::size_t>(e), '0');
        } else if (n + e > 0) {
            text = number.digits.substr(0, static_cast<std::size_t>(n + e)) + "." +
                   number.digits.substr(static_cast<std::size_t>(n + e));
        } else {
            text = "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + number.digits;
        }
    } else {
        text = exponent_text(number);
    }
    return sign + text + " ";
}

std::string picture_format(std::string_view picture, float value) { return parse_picture(picture).format(value); }

std::string float_text(float value) {
    // A whole number of at most five digits is its digits, as the shortest form has it (at
    // 100000 the exponent form "1e+05" is shorter); the short way is a tenth of the cost.
    constexpr float five_digits_limit = 1e5f;
    if (value != 0 && std::fabs(value) < five_digits_limit && value == std::trunc(value)) {
        char digits[8];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, static_cast<int>(value)).ptr);
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::optional<float> parse_float(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quorvan
