// The bullet catalogue: its shape (counts, menus, numbering) and its lookups.
#include "catalogue/bullet_catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvan {
namespace {

// A number as the console reads it: the nearest single-precision value of the text.
float typed(const char* text) { return std::strtof(text, nullptr); }

// The numbers a menu lists, in order, with the name after each one.
struct MenuItem {
    // Text before the ")" that is not a number becomes 0 through atoi, which then fails the check
    // that numbering runs 1, 2, 3.
    int number;
    std::string name;
};

// Cuts the 20-character heading off by length alone, without comparing it, so a caller should
// already know that the prompt starts with the heading and closes with "#". What is left is read
// as "N) name" items: "1) Spitzer  2) Other" gives {1, "Spitzer"} and {2, "Other"}.
std::vector<MenuItem> menu_items(std::string_view prompt) {
    std::vector<MenuItem> items;
    std::string_view rest = prompt.substr(std::string_view("SELECT BULLET TYPE  ").size());
    rest.remove_suffix(1);  // the closing "#"
    std::size_t at = 0;
    while (at < rest.size()) {
        // Items may stand any number of blanks apart; the long menus have a whole run of them
        // where their text moves on to row 7.
        if (rest[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t paren = rest.find(')', at);
        // Without another ")" no item can follow, so the items read so far are the result.
        if (paren == std::string_view::npos) break;
        // atoi needs a terminated string, which a piece of a string_view is not, hence the copy.
        MenuItem item{std::atoi(std::string(rest.substr(at, paren - at)).c_str()), {}};
        std::size_t name_start = paren + 1;
        // At most one blank is dropped, and none is required, because one menu writes ")Other". A
        // second blank would stay in the name and show up in the comparison with "Other".
        if (name_start < rest.size() && rest[name_start] == ' ') ++name_start;
        // Two blanks end a name, so a single blank inside a name stays part of it.
        std::size_t name_end = rest.find("  ", name_start);
        // The last name has no two blanks after it and runs to the end of the text; the loop below
        // then takes off a blank left there.
        if (name_end == std::string_view::npos) name_end = rest.size();
        while (name_end > name_start && rest[name_end - 1] == ' ') --name_end;
        item.name = std::string(rest.substr(name_start, name_end - name_start));
        items.push_back(item);
        // name_end is always past the ")" just read, so each round moves forward and the loop
        // ends.
        at = name_end;
    }
    return items;
}

// --------------------------------------------------------------------- shape --

TEST(BulletCatalogue, HoldsThirteenDiametersInOrder) {
    // The vectors are compared as a whole, so order and count matter as well as values. Exact
    // float equality works because both sides are the nearest single-precision value of the same
    // decimal.
    const std::vector<float> expected = {0.224f, 0.243f, 0.257f, 0.264f, 0.277f, 0.284f, 0.308f,
                                         0.311f, 0.323f, 0.338f, 0.358f, 0.375f, 0.458f};
    std::vector<float> diameters;
    for (const DiameterEntry& d : bullet_catalogue().diameters) diameters.push_back(d.diameter);
    EXPECT_EQ(diameters, expected);
}

TEST(BulletCatalogue, CountsOfEntriesWeightsTextsAndTypes) {
    int exact = 0, range = 0, over = 0, types = 0, weights = 0;
    // Views compare by their characters, so weights that share one menu text count once: 72
    // entries give only 58 texts.
    std::set<std::string_view> texts;
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        EXPECT_GE(d.weights.size(), 2u);
        EXPECT_LE(d.weights.size(), 10u);
        // Distinct weights of this diameter. An exact entry adds its own low weight once, however
        // many types it has; a range or over entry adds one weight for each different weight its
        // types are tied to.
        std::set<float> catalogued;
        for (const WeightEntry& w : d.weights) {
            // Each comparison adds 0 or 1, so the three counters split the entries by rule.
            exact += w.rule == WeightRule::exact;
            range += w.rule == WeightRule::range;
            over += w.rule == WeightRule::over;
            texts.insert(w.menu_prompt);
            EXPECT_GE(w.types.size(), 1u);
            EXPECT_LE(w.types.size(), 7u);
            types += static_cast<int>(w.types.size());
            for (const TypeEntry& t : w.types) catalogued.insert(t.required_weight.value_or(w.low));
        }
        weights += static_cast<int>(catalogued.size());
    }
    EXPECT_EQ(exact, 66);
    EXPECT_EQ(range, 5);
    EXPECT_EQ(over, 1);
    // The 66 exact entries give one weight each, and the remaining 17 come from the types of the
    // six range and over entries.
    EXPECT_EQ(weights, 83);
    EXPECT_EQ(texts.size(), 58u);
    EXPECT_EQ(types, 170);  // the .243 inch, 105 grains entry holds its Spitzer only
}

TEST(BulletCatalogue, EveryMenuNumbersItsTypesWithOtherLast) {
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        for (const WeightEntry& w : d.weights) {
            SCOPED_TRACE(testing::Message() << d.diameter << " inch, " << w.low << " grains: " << w.menu_prompt);
            // These two must stop the test, not just report, since menu_items cuts both ends off
            // by length.
            ASSERT_TRUE(w.menu_prompt.starts_with("SELECT BULLET TYPE  "));
            ASSERT_TRUE(w.menu_prompt.ends_with("#"));
            const std::vector<MenuItem> items = menu_items(w.menu_prompt);
            ASSERT_GE(items.size(), 2u);
            ASSERT_LE(items.size(), 8u);
            for (std::size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(items[i].number, static_cast<int>(i) + 1);
                EXPECT_FALSE(items[i].name.empty());
            }
            // Numbering from 1 makes the item count the number of "Other" too: with 8 items, types
            // may use 1 to 7.
            const int other = static_cast<int>(items.size());
            EXPECT_EQ(items.back().name, "Other");
            // In a range or over entry a number needs a type at one of the weights only, not at
            // each of them, so a single match is enough.
            for (int number = 1; number < other; ++number) {
                bool held = false;
                for (const TypeEntry& t : w.types) held = held || t.number == number;
                EXPECT_TRUE(held) << "number " << number << " has no type";
            }
            for (const TypeEntry& t : w.types) {
                EXPECT_GE(t.number, 1);
                EXPECT_LT(t.number, other) << "a type under \"Other\" or beyond the menu";
                EXPECT_GE(t.coefficient, 0.118f);
                EXPECT_LE(t.coefficient, 0.63f);
            }
        }
    }
}

TEST(BulletCatalogue, OnlyTheLast458MenuWritesOtherWithoutABlank) {
    // The count is needed because the checks inside the loop would also pass if no menu had this
    // spelling.
    int without_blank = 0;
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        for (const WeightEntry& w : d.weights) {
            if (w.menu_prompt.find(")Other") != std::string_view::npos) {
                ++without_blank;
                EXPECT_EQ(d.diameter, 0.458f);
                EXPECT_EQ(w.low, 500.0f);
            }
        }
    }
    EXPECT_EQ(without_blank, 1);
}

// Shown from row 6, column 5, a prompt has 76 columns on row 6; the long ones go on at
// column 1 of row 7 with a run of spaces that starts their rest at column 25.
TEST(BulletCatalogue, SixLongMenusPutTheirSecondLineAtColumn25) {
    constexpr std::size_t row6 = 76;
    int long_menus = 0;
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        for (const WeightEntry& w : d.weights) {
            // A prompt of up to 76 characters ends on row 6 and has no second line to check.
            if (w.menu_prompt.size() <= row6) continue;
            ++long_menus;
            SCOPED_TRACE(std::string(w.menu_prompt));
            // Row 7 adds 80 columns at most, so a prompt may not go beyond 156 characters.
            EXPECT_LE(w.menu_prompt.size(), row6 + 80);
            const std::string_view row7 = w.menu_prompt.substr(row6);
            // Index 24 is column 25, as row7 begins at column 1.
            EXPECT_EQ(row7.find_first_not_of(' '), 24u);
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(row7[24])));
            EXPECT_EQ(row7[25], ')');
            // Index 75 is column 80, the last on row 6. A blank there means that no word runs over
            // the edge of the screen.
            EXPECT_EQ(w.menu_prompt[row6 - 1], ' ') << "a type name is cut at column 80";
        }
    }
    EXPECT_EQ(long_menus, 6);
}

// Two weight entries of one diameter never hold for the same weight: as intervals of
// weights (a point, a closed range, or an open ray) no two of them meet.
TEST(BulletCatalogue, NoTwoWeightEntriesMatchTheSameWeight) {
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        for (std::size_t i = 0; i < d.weights.size(); ++i) {
            for (std::size_t j = i + 1; j < d.weights.size(); ++j) {
                const WeightEntry& a = d.weights[i];
                const WeightEntry& b = d.weights[j];
                // If two closed intervals meet, the larger of their low ends lies in both, so
                // trying the ends of each entry finds the overlap. An over entry does not hold at
                // its own low weight, hence the half grain more: for .224, 55 belongs to the exact
                // entry and 55.5 to the over entry.
                for (const WeightEntry* probe : {&a, &b}) {
                    for (float w : {probe->low, probe->high, probe->low + 0.5f}) {
                        EXPECT_FALSE(weight_matches(a, w) && weight_matches(b, w))
                            << d.diameter << " inch: " << w << " grains matches two entries";
                    }
                }
                // The weights that types are tied to can lie inside a range, away from its ends,
                // so each is tried against the other entry as well.
                for (const TypeEntry& t : a.types) EXPECT_FALSE(weight_matches(b, t.required_weight.value_or(a.low)));
                for (const TypeEntry& t : b.types) EXPECT_FALSE(weight_matches(a, t.required_weight.value_or(b.low)));
            }
        }
    }
}

TEST(BulletCatalogue, TypesAreTiedToOneWeightAndNeverRepeat) {
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        for (const WeightEntry& w : d.weights) {
            std::set<std::pair<int, float>> seen;
            for (const TypeEntry& t : w.types) {
                // An exact entry already fixes the weight, so its types carry none; under the
                // other rules a type without a weight could not be placed.
                EXPECT_EQ(t.required_weight.has_value(), w.rule != WeightRule::exact);
                const float weight = t.required_weight.value_or(w.low);
                EXPECT_TRUE(weight_matches(w, weight))
                    << d.diameter << " inch: a type at " << weight << " grains lies outside";
                // The key is number and weight together, because a number may return at another
                // weight: number 1 of the .243 range is one type at 60 grains and another at 75.
                EXPECT_TRUE(seen.insert({t.number, weight}).second)
                    << d.diameter << " inch, " << weight << " grains: number " << t.number << " twice";
            }
        }
    }
}

// --------------------------------------------------------------------- lookups --

TEST(BulletCatalogue, FindDiameterComparesTypedValuesExactly) {
    struct Case {
        const char* text;
        std::optional<float> found;
    };
    // Spelling does not matter, only the value read: ".3080" finds .308. Nothing is rounded to a
    // neighbour or completed from its first digits, so ".31", ".30" and "0.3081" find none.
    const Case cases[] = {
        {".308", 0.308f},         {"0.308", 0.308f},   {".3080", 0.308f},       {".31", std::nullopt},
        {".30", std::nullopt},    {".224", 0.224f},    {".458", 0.458f},        {".22", std::nullopt},
        {"0.3081", std::nullopt}, {"0", std::nullopt}, {"-.308", std::nullopt},
    };
    for (const Case& c : cases) {
        const DiameterEntry* d = find_diameter(typed(c.text));
        // Stops on a mismatch, so below this a null pointer can only be an expected miss.
        ASSERT_EQ(d != nullptr, c.found.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->diameter, *c.found) << c.text;
        }
    }
}

// The weight entry a typed weight finds: its rule and low weight, or none.
struct WeightCase {
    const char* diameter;
    const char* weight;
    std::optional<WeightRule> rule;
    // Rows without a rule hold 0 here, which is never compared.
    float low;
};

TEST(BulletCatalogue, FindWeightEntryTakesTheFirstRuleThatHolds) {
    // Both ends of a range belong to it: 60 and 80 are found, 59.9 and 80.5 are not. The over
    // entry starts just above its low weight, so 55 finds the exact entry while 55.5 and 56 find
    // the over entry.
    const WeightCase cases[] = {
        {".243", "60", WeightRule::range, 60},   {".243", "80", WeightRule::range, 60},
        {".243", "65", WeightRule::range, 60},   {".243", "80.5", std::nullopt, 0},
        {".243", "59.9", std::nullopt, 0},       {".224", "55", WeightRule::exact, 55},
        {".224", "55.5", WeightRule::over, 55},  {".224", "56", WeightRule::over, 55},
        {".224", "70", WeightRule::over, 55},    {".224", "54", std::nullopt, 0},
        {".257", "65", std::nullopt, 0},         {".284", "125", WeightRule::range, 115},
        {".284", "169", WeightRule::range, 168}, {".308", "127.5", WeightRule::range, 125},
        {".458", "500", WeightRule::exact, 500}, {".458", "500.1", std::nullopt, 0},
        {".224", "0", std::nullopt, 0},          {".224", "-40", std::nullopt, 0},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diameter << " inch, " << c.weight << " grains");
        const DiameterEntry* d = find_diameter(typed(c.diameter));
        ASSERT_NE(d, nullptr);
        const WeightEntry* w = find_weight_entry(*d, typed(c.weight));
        ASSERT_EQ(w != nullptr, c.rule.has_value());
        if (!w) continue;
        EXPECT_EQ(w->rule, *c.rule);
        EXPECT_EQ(w->low, c.low);
    }
}

TEST(BulletCatalogue, The55GrainsEntryHasEightNumbers) {
    const WeightEntry* w = find_weight_entry(*find_diameter(0.224f), 55.0f);
    ASSERT_NE(w, nullptr);
    // Seven types and "Other", the longest menu that the numbering test allows.
    EXPECT_EQ(menu_items(w->menu_prompt).size(), 8u);
}

// The coefficient a typed number finds, or none (the coefficient prompt follows).
struct CoefficientCase {
    const char* diameter;
    const char* weight;
    // Kept as text and read like console input, so that fractions such as "2.5" can be tried
    // against whole menu numbers.
    const char* number;
    std::optional<float> coefficient;
};

TEST(BulletCatalogue, FindCoefficientNeedsTheNumberAndTheWeight) {
    const CoefficientCase cases[] = {
        // Range entry: one menu, types at their own weights only.
        {".243", "60", "1", 0.195f},
        {".243", "75", "1", 0.244f},
        {".243", "70", "2", 0.263f},
        {".243", "80", "3", 0.365f},
        {".243", "60", "3", std::nullopt},
        {".243", "65", "1", std::nullopt},
        {".243", "65", "2", std::nullopt},
        {".243", "65", "3", std::nullopt},
        {".243", "65", "4", std::nullopt},
        // The .243 inch, 105 grains Spitzer; its "Other" holds nothing.
        {".243", "105", "1", 0.443f},
        {".243", "105", "2", std::nullopt},
        // Exact and over entries of .224.
        {".224", "55", "4", 0.314f},
        {".224", "55", "8", std::nullopt},
        {".224", "70", "4", 0.214f},
        {".224", "60", "1", 0.24f},
        {".224", "60", "2", std::nullopt},
        {".224", "63", "2", 0.264f},
        {".224", "56", "1", std::nullopt},
        {".224", "50", "2", 0.254f},
        {".224", "50", "3", 0.254f},
        {".224", "52", "1", 0.225f},
        {".224", "52", "2", 0.225f},
        // .284 inch 115 to 130: Spitzer at 120 and 130, nothing at 125.
        {".284", "120", "2", 0.38f},
        {".284", "130", "2", 0.38f},
        {".284", "125", "1", std::nullopt},
        {".284", "125", "2", std::nullopt},
        {".284", "125", "3", std::nullopt},
        // .308 inch 180: two numbers, one coefficient.
        {".308", "180", "1", 0.53f},
        {".308", "180", "6", 0.53f},
        {".308", "180", "7", std::nullopt},
        {".257", "60", "1", 0.122f},
        {".264", "160", "1", 0.251f},
        {".458", "350", "1", 0.171f},
        {".458", "500", "2", 0.32f},
        {".458", "500", "3", std::nullopt},
        // The typed number must equal the menu number exactly.
        {".257", "100", "2", 0.255f},
        {".257", "100", "2.0", 0.255f},
        {".257", "100", "2.5", std::nullopt},
        {".257", "100", "1.5", std::nullopt},
        {".257", "100", "0", std::nullopt},
        {".257", "100", "-1", std::nullopt},
        {".257", "100", "-2", std::nullopt},
        {".257", "100", "9", std::nullopt},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diameter << " inch, " << c.weight << " grains, number " << c.number);
        const DiameterEntry* d = find_diameter(typed(c.diameter));
        ASSERT_NE(d, nullptr);
        const WeightEntry* w = find_weight_entry(*d, typed(c.weight));
        // Every row has a weight entry, so an expected miss comes from find_coefficient itself and
        // not from an unknown weight.
        ASSERT_NE(w, nullptr);
        // The weight is passed again because the entry alone does not settle it: 65 grains finds
        // the .243 range entry, yet no type is tied to 65 and each number gives none.
        EXPECT_EQ(find_coefficient(*w, typed(c.weight), typed(c.number)), c.coefficient);
    }
}

// The names a menu gives its numbers are the menu's own words: each "N) name" stands in
// the menu in order, "Other" last, and every catalogued type has a name.
TEST(BulletCatalogue, TypeNamesAreTheMenusOwnWordsInOrder) {
    for (const DiameterEntry& d : bullet_catalogue().diameters) {
        for (const WeightEntry& w : d.weights) {
            SCOPED_TRACE(w.menu_prompt);
            ASSERT_FALSE(w.type_names.empty());
            EXPECT_EQ(w.type_names.back(), "Other");
            // Moves past each name once it is found, so the next number is searched for only in
            // the rest of the menu and the order is checked too.
            std::size_t from = 0;
            for (std::size_t i = 0; i < w.type_names.size(); ++i) {
                const std::string number = std::to_string(i + 1) + ")";
                const std::size_t at = w.menu_prompt.find(number, from);
                ASSERT_NE(at, std::string_view::npos) << number;
                // Skips any blanks, or none, which also covers the menu that writes ")Other".
                const std::size_t name_at = w.menu_prompt.find_first_not_of(' ', at + number.size());
                EXPECT_EQ(w.menu_prompt.substr(name_at, w.type_names[i].size()), w.type_names[i]);
                // The closing "#" guarantees a character after the last name. A stored name that
                // stops short fails here: "Semi" for "Semi-Spitzer" would be followed by "-".
                const char after = w.menu_prompt[name_at + w.type_names[i].size()];
                EXPECT_TRUE(after == ' ' || after == '#') << "the whole name: " << w.type_names[i];
                from = name_at + w.type_names[i].size();
            }
            for (const TypeEntry& t : w.types) EXPECT_FALSE(type_name(w, t.number).empty()) << t.number;
            // Numbers count from 1, so the size of the list is the number of "Other"; 0 and size +
            // 1 lie just outside and give an empty name.
            EXPECT_EQ(type_name(w, static_cast<int>(w.type_names.size())), "Other") << "the last number's name";
            EXPECT_EQ(type_name(w, 0), "");
            EXPECT_EQ(type_name(w, static_cast<int>(w.type_names.size()) + 1), "");
        }
    }
    const WeightEntry* spitzer = find_weight_entry(*find_diameter(0.323f), 175.0f);
    ASSERT_NE(spitzer, nullptr);
    // The choices are the names joined by ", " without their numbers, the same form that
    // identifies a type menu among the kept entry lines.
    EXPECT_EQ(menu_choices(*spitzer), "Spitzer, Other");
}

}  // namespace
}  // namespace quorvan
