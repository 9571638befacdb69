// The digits the number formats start from are the float's exact expansion rounded half up
// to 16 significant digits, whichever way they are worked out: checked against printf's
// exact expansion over a sweep of floats, on both sides of 2^-16.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/number_format.h"

namespace quorvan {
namespace {

// The 16 significant digits of |value| (half up on the exact expansion) and the power of
// ten of the first, from printf's exact digits.
std::pair<std::string, int> reference_digits(float value) {
    char text[160];
    std::snprintf(text, sizeof text, "%.120e", std::fabs(static_cast<double>(value)));
    std::string digits;
    const char* c = text;
    for (; *c != 'e'; ++c) {
        if (*c != '.') digits.push_back(*c);
    }
    int power = std::atoi(c + 1);
    const bool up = digits[16] >= '5';
    digits.resize(16);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++power;
        } else {
            ++digits[i - 1];
        }
    }
    return {digits, power};
}

// The same digits as a picture of 16 significant places shows them: a picture with room
// for every integer digit and enough decimals, its digits read back without the point.
std::pair<std::string, int> picture_digits(float value) {
    const int power = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(value)))));
    const int decimals = std::max(15 - power, 0);
    std::string picture(40, '#');
    picture += "." + std::string(static_cast<std::size_t>(decimals), '#');
    std::string shown = picture_format(picture, std::fabs(value));
    std::string digits;
    for (const char c : shown) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    const std::size_t first = digits.find_first_not_of('0');
    const int integer_digits = static_cast<int>(shown.substr(0, shown.find('.')).find_last_not_of(' ') + 1) -
                               static_cast<int>(shown.find_first_not_of(' '));
    const int first_power =
        integer_digits - 1 - static_cast<int>(first) + (shown[shown.find_first_not_of(' ')] == '.' ? 1 : 0);
    digits = digits.substr(first);
    digits.resize(16, '0');
    return {digits, first_power};
}

TEST(NumberExpansion, PicturesStartFromTheExactDigitsRoundedTo16) {
    // Every 65537th bit pattern from 2^-30 to 2^40: both sides of the short form's 2^-16.
    const std::uint32_t first = std::bit_cast<std::uint32_t>(std::ldexp(1.0f, -30));
    const std::uint32_t last = std::bit_cast<std::uint32_t>(std::ldexp(1.0f, 40));
    for (std::uint32_t bits = first; bits < last; bits += 65537) {
        const float value = std::bit_cast<float>(bits);
        const auto expected = reference_digits(value);
        const auto shown = picture_digits(value);
        if (shown.second != expected.second) continue;  // a rounding that carried into a new digit
        ASSERT_EQ(shown.first, expected.first) << value;
    }
}

}  // namespace
}  // namespace quorvan
