// The card's figures rounded without a picture give the picture's own texts, and its
// ranges written without the free format the free format's: for ties (values a float
// holds exactly at a half), for values next to them, and for a wide sweep of floats of
// both signs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "card/card_figures.h"
#include "console/number_format.h"

namespace quorvan {
namespace {

// The figure as the picture rounds it, the way the card rounded every figure before.
std::string by_picture(float value, int decimals) {
    std::string picture(40, '#');
    if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), '#');
    const std::string field = picture_format(picture, value);
    return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

// The free format's text, the way the card wrote every range before.
std::string by_free_format(float value) {
    const std::string item = free_format(value);
    return (item[0] == '-' ? "-" : "") + item.substr(1, item.size() - 2);
}

void expect_same(float value) {
    ASSERT_EQ(free_text(value), by_free_format(value)) << value;
    for (int decimals = 0; decimals <= 3; ++decimals) {
        ASSERT_EQ(rounded(value, decimals), by_picture(value, decimals)) << value << " to " << decimals;
    }
}

TEST(CardRounding, TiesAndTheirNeighbours) {
    const float ties[] = {0.5f,     2.5f,   0.25f, 0.125f, 0.0625f, 1.375f,    999.5f,   9.95f,   0.0005f,
                          99999.5f, 1e-30f, 1e-3f, 0.0f,   1e14f,   9.999e14f, 3.14159f, 2364.49f};
    for (const float tie : ties) {
        for (const float value : {tie, std::nextafter(tie, 0.0f), std::nextafter(tie, 1e30f)}) {
            expect_same(value);
            expect_same(-value);
        }
    }
}

TEST(CardRounding, ASweepOfFloats) {
    // Every 16411th bit pattern from 0 up to 1e15, both signs.
    const std::uint32_t last = std::bit_cast<std::uint32_t>(1e15f);
    for (std::uint32_t bits = 0; bits < last; bits += 16411) {
        const float value = std::bit_cast<float>(bits);
        expect_same(value);
        expect_same(-value);
    }
}

TEST(CardRounding, BeyondTheShortWayThePictureStillRounds) {
    for (const float value : {1e15f, 3e20f, -6.7e21f, std::numeric_limits<float>::max()}) expect_same(value);
    for (const float value : {1e7f, 9999999.0f, -9999999.0f, 1234.0f, -0.0f}) expect_same(value);
    EXPECT_EQ(rounded(1.23456f, 5), by_picture(1.23456f, 5));
}

}  // namespace
}  // namespace quorvan
