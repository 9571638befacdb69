// Field parsing: typed lines in, the value or the refusal out.
#include "console/fields.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace quorvan {
namespace {

// ---------------------------------------------------------------------------------
// Text fields
// ---------------------------------------------------------------------------------

struct TextCase {
    const char* line;  // as typed
    bool accepted;     // false: the line is refused
    const char* text;  // the text, when accepted
};

// A comma outside quotes is refused, even with nothing after it. Blanks around unquoted text are
// dropped, while an opening quote keeps everything up to the closing one, or to the end of the
// line if there is none. Only blanks and tabs may follow a closing quote. A quote inside unquoted
// text, as in ab"c, is an ordinary character.
TEST(TextField, TakesOneTextOrRefuses) {
    const TextCase cases[] = {
        {"", true, ""},
        {"  Federal  ", true, "Federal"},
        {"\t\tFederal", true, "Federal"},
        {"FeDeRaL", true, "FeDeRaL"},
        {"30-06 Springfield  ", true, "30-06 Springfield"},
        {"ab\"c", true, "ab\"c"},
        {"FMJ, BT", false, ""},
        {"FMJ,", false, ""},
        {",", false, ""},
        {"\"FMJ, BT\"", true, "FMJ, BT"},
        {"  \"FMJ, BT\" \t ", true, "FMJ, BT"},
        {"\"  padded  \"", true, "  padded  "},
        {"\"no closing quote, kept  ", true, "no closing quote, kept  "},
        {"\"\"", true, ""},
        {"\"FMJ\" BT", false, ""},
        {"\"FMJ\",BT", false, ""},
    };
    for (const TextCase& c : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("line [") + c.line + "]");
        const std::optional<std::string> text = parse_text_field(c.line);
        // ASSERT, not EXPECT: an unexpected refusal leaves the optional empty, and the test must
        // stop before it is dereferenced.
        ASSERT_EQ(text.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*text, c.text);
        }
    }
}

// ---------------------------------------------------------------------------------
// Number fields
// ---------------------------------------------------------------------------------

struct NumberCase {
    std::string line;      // as typed
    FieldRefusal refusal;  // none when accepted
    // Rows that expect a refusal put 0 here, and check does not compare it.
    float value;           // the exact float expected, when accepted
};

void check(const NumberCase& c) {
    SCOPED_TRACE("line [" + c.line + "]");
    const NumberField field = parse_number_field(c.line);
    EXPECT_EQ(field.refusal, c.refusal);
    if (c.refusal == FieldRefusal::none) {
        // Bit for bit: the nearest float, and never a negative zero.
        EXPECT_EQ(field.value, c.value);
        // -0.0f == 0.0f holds, so the comparison above cannot tell them apart; the rows -0 and
        // -1e-50 depend on this one.
        EXPECT_EQ(std::signbit(field.value), std::signbit(c.value));
    }
}

constexpr FieldRefusal ok = FieldRefusal::none;
constexpr FieldRefusal redo = FieldRefusal::redo;
constexpr FieldRefusal overflow = FieldRefusal::overflow;
constexpr FieldRefusal mismatch = FieldRefusal::type_mismatch;

// Blanks are ignored even between digits, so 12 3 is 123, and a blank line is an accepted 0. D
// marks an exponent just as E does. With a zero mantissa the exponent has no effect:
// 0e999999999999 is 0, not an overflow.
TEST(NumberField, ReadsDecimalNumbersWithSpacesInside) {
    const NumberCase cases[] = {
        {"", ok, 0.0f},
        {"   \t ", ok, 0.0f},
        {"  26.7  ", ok, 26.7f},
        {"1e3", ok, 1000.0f},
        {"2 6.7", ok, 26.7f},
        {"12 3", ok, 123.0f},
        {"- 5", ok, -5.0f},
        {"+5", ok, 5.0f},
        {"1 e 3", ok, 1000.0f},
        {"\t7\t", ok, 7.0f},
        {".5", ok, 0.5f},
        {"5.", ok, 5.0f},
        {"-.25", ok, -0.25f},
        {".224", ok, 0.224f},
        {"1E+2", ok, 100.0f},
        {"2.5e-3", ok, 0.0025f},
        {"1D2", ok, 100.0f},
        {"1d-2", ok, 0.01f},
        {"000123.4500", ok, 123.45f},
        {"-0", ok, 0.0f},
        {"0e999999999999", ok, 0.0f},
    };
    for (const NumberCase& c : cases) check(c);
}

// A number too small for a float is accepted as 0, not refused. Long digit strings count in full:
// thirty nines with e-30 lie just under 1 and round to it.
TEST(NumberField, KeepsTheNearestSinglePrecisionValue) {
    const float max = std::numeric_limits<float>::max();
    const NumberCase cases[] = {
        // Just above the midpoint of 1 and the next float: through double this would
        // land on the midpoint and round to 1.
        {"1.0000000596046448", ok, std::nextafter(1.0f, 2.0f)},
        {"1.0000000596046446", ok, 1.0f},
        {"3.4028235e38", ok, max},
        {"340282356779733661637539395458142568447", ok, max},  // just below the midpoint
        {"1e-45", ok, std::numeric_limits<float>::denorm_min()},
        {"1e-50", ok, 0.0f},
        {"-1e-50", ok, 0.0f},
        {"0." + std::string(200, '0') + "1", ok, 0.0f},
        {std::string(30, '9') + "e-30", ok, 1.0f},
    };
    for (const NumberCase& c : cases) check(c);
}

// The limit is the midpoint between the largest float and 2^128: 3.4028235e38 still rounds down to
// the largest float, 3.4028236e38 does not. A type mark does not lift it.
TEST(NumberField, RefusesNumbersTooLargeForSinglePrecision) {
    const NumberCase cases[] = {
        {"3.4028236e38", overflow, 0},
        {"340282356779733661637539395458142568448", overflow, 0},  // the midpoint: to even, beyond
        {"1e39", overflow, 0},
        {"-1e39", overflow, 0},
        {"1D39", overflow, 0},
        {"1e39#", overflow, 0},
        {"1e39!", overflow, 0},
        {"1e999999999999999999999", overflow, 0},
        {std::string(255, '9'), overflow, 0},
        {"&H" + std::string(32, 'F'), overflow, 0},  // 2^128 - 1 rounds up to 2^128
    };
    for (const NumberCase& c : cases) check(c);
}

// Values that need more than 24 bits round to nearest, ties to even. &H1000003 is 16777219,
// halfway between 16777218 and 16777220, and becomes 16777220.
TEST(NumberField, ReadsHexAndOctalWholeNumbers) {
    const NumberCase cases[] = {
        {"&H1F", ok, 31.0f},
        {"&h1f", ok, 31.0f},
        {"&H 1 F", ok, 31.0f},
        {"&O17", ok, 15.0f},
        {"&o17", ok, 15.0f},
        {"-&H10", ok, -16.0f},
        {"&HFFFF", ok, 65535.0f},
        {"&H1000001", ok, 16777216.0f},  // a tie: to the even neighbour
        {"&H1000003", ok, 16777220.0f},
        {"&H1000003000", ok, 68719493120.0f},
        {"&HFFFFFF" + std::string(26, '0'), ok, std::numeric_limits<float>::max()},
        {"&HFF%", ok, 255.0f},
        {"&H0", ok, 0.0f},
    };
    for (const NumberCase& c : cases) check(c);
}

// The range is checked on the exact number, before rounding: 2147483647& passes and then becomes
// 2147483648 as a float, while 2147483648& overflows. Wholeness goes by value, not spelling: 1.0%
// passes, but 15E-1% is 1.5 and mismatches. &H8000% is 32768 and overflows instead of wrapping to
// -32768.
TEST(NumberField, ChecksTheTypeMark) {
    const NumberCase cases[] = {
        {"12!", ok, 12.0f},
        {"12.5#", ok, 12.5f},
        {"12%", ok, 12.0f},
        {"12&", ok, 12.0f},
        {"1.0%", ok, 1.0f},
        {"1E2%", ok, 100.0f},
        {"32767%", ok, 32767.0f},
        {"-32768%", ok, -32768.0f},
        {"2147483647&", ok, 2147483648.0f},
        {"-2147483648&", ok, -2147483648.0f},
        {"1.5%", mismatch, 0},
        {"1.50%", mismatch, 0},
        {"15E-1%", mismatch, 0},
        {"-0.5&", mismatch, 0},
        {"32768%", overflow, 0},
        {"-32769%", overflow, 0},
        {"&H8000%", overflow, 0},
        {"2147483648&", overflow, 0},
        {"1e10%", overflow, 0},
        {"1.5e39%", overflow, 0},
    };
    for (const NumberCase& c : cases) check(c);
}

// A valid start does not save a line: 12abc is refused, not read as 12. An exponent needs digits,
// & needs H or O and a digit of that base, and nothing but blanks may follow a type mark.
TEST(NumberField, RefusesAnythingElseWithRedo) {
    const char* lines[] = {
        "2.5.1", "abc", "12abc", "1,2",  ",",     "1 2,",  "12 x",   ".",      "-",     "+",   "-.",
        "--5",   "e5",  "1e",    "1e+",  "1e-",   "1e5.5", "&",      "&H",     "&O",    "&O8", "&HG",
        "&17",   "H10", "12%%",  "12!x", "5 % 3", "%",     "\"12\"", "12\x01", "1\xff",
    };
    for (const char* line : lines) check({line, redo, 0});
}

}  // namespace
}  // namespace quorvan
