// The free format and the pictures, digit for digit, and the print item texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "console/number_format.h"
#include "console/print_item.h"

namespace quorvan {
namespace {

struct FreeCase {
    float value;
    const char* text;
};

TEST(FreeFormat, WritesEachValueToSevenDigits) {
    const FreeCase cases[] = {
        // The console's own table.
        {0, " 0 "},
        {2800, " 2800 "},
        {26.7f, " 26.7 "},
        {-3.5f, "-3.5 "},
        {0.5f, " .5 "},
        {-0.5f, "-.5 "},
        {0.0001f, " .0001 "},
        {1234567, " 1234567 "},
        {12345678, " 1.234568E+07 "},
        {10000000, " 1E+07 "},
        {0.01234567f, " 1.234567E-02 "},
        {0.012345675f, " 1.234568E-02 "},
        {0.00000015f, " 1.5E-07 "},
        // The insert's figures: powder 26.70 and 1e3, bullet, ranges.
        {1000, " 1000 "},
        {150, " 150 "},
        {200, " 200 "},
        {300.5f, " 300.5 "},
        // Plain up to 7 integer digits and 7 places; the carry of the 7th digit.
        {9999999, " 9999999 "},
        {999999.97f, " 1000000 "},
        {0.1234567f, " .1234567 "},
        {0.0000001f, " .0000001 "},
        {0.00000012f, " 1.2E-07 "},
        {16777216, " 1.677722E+07 "},
        // 0.0001 is stored as 9.99999974...E-05: the 7th digit rounds it back up.
        {-0.0001f, "-.0001 "},
        // The extremes of the type.
        {std::numeric_limits<float>::max(), " 3.402823E+38 "},
        {3e38f, " 3E+38 "},
        {std::numeric_limits<float>::min(), " 1.175494E-38 "},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},
        {-0.0f, " 0 "},
    };
    for (const auto& c : cases) EXPECT_EQ(free_format(c.value), c.text) << c.value;
}

struct PictureCase {
    const char* picture;
    float value;
    const char* text;
};

TEST(PictureFormat, RoundsOnceAndRightAligns) {
    const PictureCase cases[] = {
        // The console's examples.
        {"+##.#", 3.44f, " +3.4"},
        {"+##.#", -3.44f, " -3.4"},
        {"+##.#", 0, " +0.0"},
        {"+##.#", 12.34f, "+12.3"},
        {"+##.#", -12.34f, "-12.3"},
        {"+##.#", 123.4f, "%+123.4"},
        {"+##.#", -99.96f, "%-100.0"},
        {"+##.#", 99.96f, "%+100.0"},
        {"+##.#", -0.04f, " -0.0"},
        {"###.#", 3.44f, "  3.4"},
        {"###.#", 0.04f, "  0.0"},
        {"###.#", 0.06f, "  0.1"},
        {"###.#", 1234.5f, "%1234.5"},
        {"####", 2345.6f, "2346"},
        {"####", 987.4f, " 987"},
        {"####", 12345, "%12345"},
        {"####", 0.4f, "   0"},
        // The results screen and the insert: path, greatest height, velocities.
        {"###.#", 7.2f, "  7.2"},
        {"+##.#", 1.6f, " +1.6"},
        {"###.#", 999.95f, "%1000.0"},
        {"###.#", 0, "  0.0"},
        {"####", 2467, "2467"},
        {"####", 999.49f, " 999"},
        {"####", 999.5f, "1000"},
        {"####", 9999.5f, "%10000"},
        // Half away from zero, on the stored value's digits and on nothing rounded before:
        // 37.549999 is stored as 37.54999923..., which must not go through 37.55.
        {"+##.#", 2.25f, " +2.3"},
        {"+##.#", -2.25f, " -2.3"},
        {"###.#", -2.25f, " -2.3"},
        {"+##.#", 37.549999f, "+37.5"},
        {"####", 2.5f, "   3"},
        {"####", -2.5f, "  -3"},
        {"###.#", 0.05f, "  0.1"},
        {"###.#", 0.049999997f, "  0.0"},
        // Without a sign position the "-" takes a digit position; rounding to zero keeps it.
        {"###.#", -12.34f, "-12.3"},
        {"###.#", -123.4f, "%-123.4"},
        {"###.#", -0.04f, " -0.0"},
        {"####", -987.4f, "-987"},
        {"####", -1234, "%-1234"},
        {"####", -0.4f, "  -0"},
        // Negative zero is zero, not a negative value.
        {"+##.#", -0.0f, " +0.0"},
        {"###.#", -0.0f, "  0.0"},
        {"####", -0.0f, "   0"},
        // Up to four positions beyond the picture: every integer digit.
        {"####", 99999992.0f, "%99999992"},
        {"####", -9999999.0f, "%-9999999"},
        {"###.#", 9999999.0f, "%9999999.0"},
        {"+##.#", -999999.9f, "%-999999.9"},
        {"+##.#", 999999.9f, "%+999999.9"},
        // Beyond them, 7 digits in exponent notation, so that no figure runs across the screen.
        {"####", 100000000.0f, "%1E+08"},
        {"####", 3e38f, "%3E+38"},
        {"+##.#", -3e38f, "%-3E+38"},
        {"###.#", 123456789.0f, "%1.234568E+08"},
        {"###.#", -2666666716443967000.0f, "%-2.666667E+18"},
        // Far below the last place.
        {"+##.#", std::numeric_limits<float>::denorm_min(), " +0.0"},
        {"+##.#", -std::numeric_limits<float>::denorm_min(), " -0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picture_format(c.picture, c.value), c.text) << c.picture << " " << c.value;
    }
}

TEST(NumberFormats, NonFiniteValuesGiveShortTexts) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(free_format(inf), " Inf ");
    EXPECT_EQ(free_format(-inf), "-Inf ");
    EXPECT_EQ(free_format(nan), " NaN ");
    EXPECT_EQ(picture_format("+##.#", inf), "%+Inf");
    EXPECT_EQ(picture_format("####", -inf), "%-Inf");
    EXPECT_EQ(picture_format("###.#", nan), "%NaN");
}

// The insert's lines are chains of items: their texts side by side.
TEST(PrintItem, ChainsReadAsTheInsertLines) {
    const auto line = [](std::initializer_list<PrintItem> items) {
        std::string text;
        for (const auto& item : items) text += item_text(item);
        return text;
    };
    EXPECT_EQ(line({text_item("LOAD ="), number_item(26.7f), text_item(" grains of "), text_item("H335")}),
              "LOAD = 26.7  grains of H335");
    EXPECT_EQ(line({text_item("LOAD ="), number_item(0), text_item(" grains of "), text_item("")}),
              "LOAD = 0  grains of ");
    EXPECT_EQ(line({text_item("BULLET ="), number_item(150), text_item("grain "), text_item("FMJ"), text_item(" by "),
                    text_item("Sierra")}),
              "BULLET = 150 grain FMJ by Sierra");
    EXPECT_EQ(line({text_item("MUZZLE VELOCITY = "), number_item(2800), text_item("feet / second")}),
              "MUZZLE VELOCITY =  2800 feet / second");
    EXPECT_EQ(line({text_item("TERMINAL VELOCITY = "), picture_item("####", 2345.6f), text_item(" feet / second")}),
              "TERMINAL VELOCITY = 2346 feet / second");
    EXPECT_EQ(line({text_item("TERMINAL VELOCITY = "), picture_item("####", 987.4f), text_item(" feet / second")}),
              "TERMINAL VELOCITY =  987 feet / second");
    EXPECT_EQ(line({text_item("    With ZERO at"), number_item(200), text_item("yards expect a "),
                    picture_item("###.#", std::fabs(-3.44f)), text_item(" inch "), text_item("Drop "), text_item(" at"),
                    number_item(300), text_item("yards.")}),
              "    With ZERO at 200 yards expect a   3.4 inch Drop  at 300 yards.");
    EXPECT_EQ(line({text_item("Velocity at"), number_item(200), text_item("yards is "), picture_item("####", 2467),
                    text_item(" fps and "), picture_item("####", 2136), text_item(" fps at"), number_item(300),
                    text_item("yards")}),
              "Velocity at 200 yards is 2467 fps and 2136 fps at 300 yards");
    EXPECT_EQ(item_text(text_item("  Federal  ")), "  Federal  ");
}

// The exact form of a float is its shortest round trip, whole numbers by the short way
// included: at 100000 and beyond the exponent form is the shorter, and a negative zero
// keeps its sign.
TEST(FloatText, IsTheShortestRoundTripOnEitherSideOfTheShortWay) {
    const float values[] = {1,    -1,   25,    1000, 99999,    -99999, 100000,  -100000,  120000,
                            1e7f, 0.0f, -0.0f, 0.5f, 99999.5f, 1e-5f,  3.4e38f, 16777216, 12345};
    for (const float value : values) {
        char text[32];
        const std::string shortest(text, std::to_chars(text, text + sizeof text, value).ptr);
        EXPECT_EQ(float_text(value), shortest) << shortest;
    }
}

}  // namespace
}  // namespace quorvan
