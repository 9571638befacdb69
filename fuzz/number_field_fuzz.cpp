// Fuzzes the numeric field with whole typed lines.
//
// Checked beyond "no crash":
// - the result is accepted with a finite value (never a negative zero), or refused
//   with one of the refusals, never an exception;
// - a plain decimal ("-12.5e3", no blanks, marks or D) gives exactly what the C
//   library's correctly rounded strtof gives, and "Overflow" exactly where strtof
//   gives infinity; "&H" and "&O" numbers likewise, against strtof of the same
//   number written as a C hex float;
// - a "-" typed before an accepted unsigned line gives the negated value;
// - "!" and "#" after an accepted unmarked line keep the value; a line accepted with
//   "%" or "&" holds a whole number in the mark's range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/fields.h"
#include "fuzz_check.h"

namespace {

using quorvan::FieldRefusal;
using quorvan::NumberField;
using quorvan::fuzz::require;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// [+-]digits[.digits][(e|E)[+-]digits] with at least one mantissa digit.
bool is_plain_decimal(const std::string& s) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        if (i == start) return false;
    }
    return i == s.size();
}

// For [+-]&H<hex digits> and [+-]&O<octal digits>: the same number as a C hex float
// ("-0x1f"), whose strtof is correctly rounded; empty for anything else.
std::string as_c_hex(const std::string& s) {
    std::size_t i = 0;
    std::string sign;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++];
    if (i + 2 > s.size() || s[i] != '&') return "";
    const char radix = s[i + 1];
    const std::string digits = s.substr(i + 2);
    if (digits.empty()) return "";
    if (radix == 'H' || radix == 'h') {
        if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return "";
        return sign + "0x" + digits;
    }
    if (radix != 'O' && radix != 'o') return "";
    if (digits.find_first_not_of("01234567") != std::string::npos) return "";
    std::string bits;
    for (char c : digits) {
        for (int bit = 2; bit >= 0; --bit) bits += ((c - '0') >> bit) & 1 ? '1' : '0';
    }
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    std::string hex;
    for (std::size_t b = 0; b < bits.size(); b += 4) {
        hex += "0123456789abcdef"[std::stoi(bits.substr(b, 4), nullptr, 2)];
    }
    return sign + "0x" + hex;
}

NumberField parse(const std::string& line) {
    try {
        return quorvan::parse_number_field(line);
    } catch (...) {
        require(false, "parse_number_field throws");
    }
    return {};
}

void check_shape(const NumberField& field) {
    require(field.refusal == FieldRefusal::none || field.refusal == FieldRefusal::redo ||
                field.refusal == FieldRefusal::overflow || field.refusal == FieldRefusal::type_mismatch,
            "the refusal is one of the four");
    if (field.refusal == FieldRefusal::none) {
        require(std::isfinite(field.value), "an accepted number is finite");
        require(!(field.value == 0 && std::signbit(field.value)), "no negative zero");
    }
}

bool same(const NumberField& a, const NumberField& b) {
    return a.refusal == b.refusal && (a.refusal != FieldRefusal::none || a.value == b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const NumberField field = parse(line);
    check_shape(field);

    if (is_plain_decimal(line)) {
        const float expected = std::strtof(line.c_str(), nullptr);
        if (std::isinf(expected)) {
            require(field.refusal == FieldRefusal::overflow, "Overflow exactly where strtof overflows");
        } else {
            require(field.refusal == FieldRefusal::none, "a plain decimal within range is accepted");
            require(field.value == expected, "the value is strtof's nearest float");
        }
    }

    const std::string c_hex = as_c_hex(line);
    if (!c_hex.empty()) {
        const float expected = std::strtof(c_hex.c_str(), nullptr);
        if (std::isinf(expected)) {
            require(field.refusal == FieldRefusal::overflow, "Overflow exactly where the hex strtof overflows");
        } else {
            require(field.refusal == FieldRefusal::none && field.value == expected,
                    "&H and &O give the nearest float to the whole number");
        }
    }

    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        require(field.refusal == FieldRefusal::none && field.value == 0, "a blank line is 0");
        return 0;
    }
    const char mark = line.find_last_not_of(" \t") != std::string::npos ? line[line.find_last_not_of(" \t")] : 0;
    const bool unmarked = mark != '!' && mark != '#' && mark != '%' && mark != '&';

    if (field.refusal == FieldRefusal::none && line[first] != '-' && line[first] != '+') {
        const NumberField negated = parse("-" + line);
        check_shape(negated);
        require(negated.refusal == FieldRefusal::none && negated.value == -field.value,
                "a typed minus negates the value");
    }
    if (field.refusal == FieldRefusal::none && unmarked) {
        require(same(parse(line + "!"), field), "\"!\" keeps the value");
        require(same(parse(line + "#"), field), "\"#\" keeps the value");
    }
    if (field.refusal == FieldRefusal::none && (mark == '%' || mark == '&')) {
        const double limit = mark == '%' ? 32768.0 : 2147483648.0;
        require(std::trunc(field.value) == field.value, "an integer mark holds a whole number");
        require(field.value >= -limit && field.value <= limit, "an integer mark holds its range");
    }
    return 0;
}
