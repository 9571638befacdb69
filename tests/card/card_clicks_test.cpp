// The come-ups in the scope's clicks, their words, and the click values a word names.
#include "card/card_clicks.h"

#include <gtest/gtest.h>

#include "card/card_model.h"
#include "support/example_load.h"

namespace quorvan {
namespace {

// Checks how come-ups become whole clicks, how a count is worded for the dial, and how a typed
// word finds its click value. This helper looks a word up and hands back the table's own entry, so
// the tests can compare addresses as well as values. A word not found fails the test but still
// yields the default click, so the caller never reads through null. Counts are signed: positive is
// up or right, negative down or left.
const ClickValue& click(std::string_view word) {
    const ClickValue* value = click_of_word(word);
    EXPECT_TRUE(value) << word;
    return value ? *value : default_click;
}

TEST(Clicks, ComeUpsCountInWholeClicksHalfAwayFromZero) {
    struct Case {
        float come_up;
        std::string_view click;
        long clicks;
    };
    for (const Case c : {
             Case{3.0f, "0.25moa", 12},
             Case{-0.75f, "0.25moa", -3},
             Case{0.125f, "0.25moa", 1},  // half a click: away from zero
             Case{-0.125f, "0.25moa", -1},
             Case{0.1f, "0.25moa", 0},
             Case{-0.1f, "0.25moa", 0},  // no side for none
             Case{3.0f, "0.125moa", 24},
             Case{3.0f, "0.5moa", 6},
             Case{1.23f, "0.1mil", 12},
             Case{1.23f, "0.05mil", 25},
         }) {
        EXPECT_EQ(clicks_of(c.come_up, click(c.click)), c.clicks) << c.come_up << " " << c.click;
    }
    // A count this large does not fit a long, so there is no value rather than a wrong one.
    EXPECT_FALSE(clicks_of(1e30f, default_click));
}

TEST(Clicks, ARowCountsItsMoaOrItsMilFigures) {
    CardRow row;
    row.moa = 4.6f;
    row.mil = 1.34f;
    row.wind_moa = -2.2f;
    row.wind_mil = -0.64f;
    // 4.6 / 0.25 is 18.4, so 18, and -2.2 / 0.25 is -8.8, so -9; the mil click reads the row's mil
    // figures instead, 1.34 / 0.1 being 13.
    EXPECT_EQ(elevation_clicks(row, click("0.25moa")), 18);
    EXPECT_EQ(wind_clicks(row, click("0.25moa")), -9);
    EXPECT_EQ(elevation_clicks(row, click("0.1mil")), 13);
    EXPECT_EQ(wind_clicks(row, click("0.1mil")), -6);
}

TEST(Clicks, WordsSayWhichWayToDial) {
    EXPECT_EQ(elevation_words(12), "U 12");
    EXPECT_EQ(elevation_words(-3), "D 3");
    EXPECT_EQ(elevation_words(0), "0");
    EXPECT_EQ(wind_words(3), "R 3");
    EXPECT_EQ(wind_words(-3), "L 3");
    EXPECT_EQ(wind_words(0), "0");
}

// A wind from the right carries the bullet to the left: dialled into it, to the right.
TEST(Clicks, AWindFromTheRightIsDialledRight) {
    const LoadData load = testing::example_load();
    for (const CardModelKind kind : {CardModelKind::closed_form, CardModelKind::g1}) {
        CardFigures right(load, {kind, 0, {}, 90}, 10);
        CardFigures left(load, {kind, 0, {}, 270}, 10);
        // The first letter gives the side, and a count of none would read "0" and fail.
        EXPECT_EQ(wind_words(*wind_clicks(right.row(300), default_click)).front(), 'R');
        EXPECT_EQ(wind_words(*wind_clicks(left.row(300), default_click)).front(), 'L');
        EXPECT_EQ(elevation_words(*elevation_clicks(right.row(300), default_click)).front(), 'U');
        EXPECT_EQ(elevation_words(*elevation_clicks(right.row(100), default_click)).front(), 'D');
    }
}

TEST(Clicks, WordsNameTheClickValuesAScopeHas) {
    EXPECT_EQ(&click(".25moa"), &click_values[0]);
    EXPECT_EQ(&click("0.25 MOA"), &click_values[0]);
    EXPECT_EQ(click("0.1mil").unit, ClickUnit::mil);
    EXPECT_EQ(click("0.05MIL").size, 0.05f);
    // Refused are a size without a unit, a unit without a size, a size of the other unit, a
    // fraction and trailing letters.
    for (std::string_view word : {"0.3moa", "0.25", "moa", "0.1moa", "0.25mil", "", "1/4moa", "0.25moax"}) {
        EXPECT_FALSE(click_of_word(word)) << word;
    }
    EXPECT_EQ(click_words(), "0.25moa, 0.125moa, 0.5moa, 0.1mil or 0.05mil");
    // The last of the five values wraps round to the first.
    EXPECT_EQ(&next_click(click_values[4]), &click_values[0]);
    EXPECT_EQ(&next_click(click_values[0]), &click_values[1]);
}

}  // namespace
}  // namespace quorvan
