// The whole catalogue against tests/catalogue/catalogue.txt, a table of it written out
// apart from the program's own: every diameter, weight entry, menu text and type, in
// order, and every coefficient through the lookups the type selection uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/bullet_catalogue.h"

namespace quorvan {
namespace {

// Unlike the program's entries, the fixture's types own their text, since the line they were cut
// from is gone after reading.
struct FixtureType {
    int line = 0;  // where it stands in the fixture
    int number = 0;
    std::string name;
    // Set by "at W" in the fixture; it stays empty for a type that holds at its entry's single
    // weight.
    std::optional<float> required_weight;
    float coefficient = 0;
};

struct FixtureWeight {
    int line = 0;
    WeightRule rule = WeightRule::exact;
    // The one weight of an exact entry, the lower end of a range, or the limit that an over entry
    // must exceed.
    float low = 0;
    // Stays 0 unless the rule is a range. The comparison with the program's table includes it, so
    // exact and over entries must have 0 there too.
    float high = 0;
    std::string menu;
    std::vector<FixtureType> types;
};

struct FixtureDiameter {
    int line = 0;
    float diameter = 0;
    std::vector<FixtureWeight> weights;
};

struct Fixture {
    std::vector<FixtureDiameter> diameters;
    std::string faults;  // lines that could not be read, one message each
};

// The nearest single-precision value of a decimal text, as a typed number becomes.
std::optional<float> number_of(const std::string& text) {
    // strtof consumes nothing from an empty text, which would satisfy the check for leftovers
    // below and pass as 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The whole text must be the number: ".308x" is refused, where strtof alone would return .308.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Takes the text between the next pair of double quotes off the front of `rest`.
std::optional<std::string> quoted(std::string& rest) {
    const std::size_t open = rest.find('"');
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = rest.find('"', open + 1);
    // With no closing quote `rest` is left as it was; it is shortened only on success.
    if (close == std::string::npos) return std::nullopt;
    std::string text = rest.substr(open + 1, close - open - 1);
    // What stood before the opening quote is dropped along with the quoted text: from ` 1
    // "Spitzer" .443` only ` .443` is left. Callers must read the words before the quote first.
    rest = rest.substr(close + 1);
    return text;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Reads line by line and builds the tree as it goes: a weight belongs to the latest diameter and a
// type to the latest weight, so the order of lines carries meaning. A bad line is noted and
// skipped, so that one run reports all of them.
Fixture read_fixture() {
    Fixture fixture;
    std::ifstream in(std::string(QUORVAN_SOURCE_DIR) + "/tests/catalogue/catalogue.txt");
    if (!in) {
        fixture.faults = "tests/catalogue/catalogue.txt cannot be read\n";
        return fixture;
    }
    int line_number = 0;
    // Captures by reference, so each message has the number of the line being read at that moment.
    auto fault = [&](const std::string& line, const char* why) {
        fixture.faults += "line " + std::to_string(line_number) + ": " + why + ": " + line + "\n";
    };
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        const std::vector<std::string> head = words_of(line);
        // Blank lines and comments are skipped after counting, which keeps the reported numbers
        // equal to those of the file.
        if (head.empty() || head[0].starts_with("#")) continue;
        if (head[0] == "diameter") {
            const auto diameter = head.size() == 2 ? number_of(head[1]) : std::nullopt;
            if (!diameter) {
                fault(line, "a diameter line is: diameter .DDD");
                continue;
            }
            fixture.diameters.push_back({line_number, *diameter, {}});
        } else if (head[0] == "weight") {
            // The first word is known to be "weight", so the first match is the keyword and 6 is
            // its length.
            std::string rest = line.substr(line.find("weight") + 6);
            const std::size_t quote = rest.find('"');
            // When there is no quote, `quote` is npos and the whole rest is taken; the missing
            // menu then makes the line a fault.
            const std::vector<std::string> words = words_of(rest.substr(0, quote));
            const auto menu = quoted(rest);
            FixtureWeight weight{line_number, WeightRule::exact, 0, 0, menu.value_or(""), {}};
            // quoted() has cut `rest` down to what follows the menu, and nothing may follow it. A
            // diameter must already be there, because back() is called on the list below.
            bool good = menu.has_value() && words_of(rest).empty() && !fixture.diameters.empty();
            if (good && words.size() == 2 && (words[0] == "exact" || words[0] == "over")) {
                weight.rule = words[0] == "exact" ? WeightRule::exact : WeightRule::over;
                const auto low = number_of(words[1]);
                good = low.has_value();
                weight.low = low.value_or(0);
            } else if (good && words.size() == 3 && words[0] == "range") {
                weight.rule = WeightRule::range;
                const auto low = number_of(words[1]);
                const auto high = number_of(words[2]);
                // Both ends must be readable. The zeros from value_or only fill the fields of a
                // line that is then refused.
                good = low && high;
                weight.low = low.value_or(0);
                weight.high = high.value_or(0);
            } else {
                good = false;
            }
            if (!good) {
                fault(line, "a weight line is: weight exact W, range LOW HIGH or over W, then the menu in quotes");
                // The refused weight is not added, so type lines after it would land under an
                // earlier weight. That is why each test asserts first that `faults` is empty.
                continue;
            }
            fixture.diameters.back().weights.push_back(weight);
        } else if (head[0] == "type") {
            std::string rest = line.substr(line.find("type") + 4);
            const std::size_t quote = rest.find('"');
            const std::vector<std::string> before = words_of(rest.substr(0, quote));
            const auto name = quoted(rest);
            const std::vector<std::string> after = words_of(rest);
            FixtureType type{line_number, 0, name.value_or(""), std::nullopt, 0};
            bool good = name.has_value() && before.size() == 1 && !fixture.diameters.empty() &&
                        !fixture.diameters.back().weights.empty();
            if (good) {
                type.number = std::atoi(before[0].c_str());
                // Writing the number out again and comparing refuses whatever atoi lets pass: "1x"
                // becomes 1, then "1", which differs; "02" and "2.0" fail the same way.
                good = std::to_string(type.number) == before[0];
            }
            // Stays empty unless the words after the name have one of the two accepted forms,
            // "COEFFICIENT" or "at W COEFFICIENT"; an empty one makes the line a fault.
            std::optional<float> coefficient;
            if (good && after.size() == 1) {
                coefficient = number_of(after[0]);
            } else if (good && after.size() == 3 && after[0] == "at") {
                type.required_weight = number_of(after[1]);
                // An unreadable weight also empties the coefficient. Otherwise the type would be
                // accepted as one without a weight.
                coefficient = type.required_weight ? number_of(after[2]) : std::nullopt;
            }
            if (!good || !coefficient) {
                fault(line, "a type line is: type N \"name\" [at W] COEFFICIENT, under a weight line");
                continue;
            }
            type.coefficient = *coefficient;
            fixture.diameters.back().weights.back().types.push_back(type);
        } else {
            fault(line, "not a diameter, weight or type line");
        }
    }
    return fixture;
}

const Fixture& fixture() {
    // Read at the first call and kept, so the tests of one run share a single reading and the
    // references they take stay valid.
    static const Fixture read = read_fixture();
    return read;
}

// The name a menu writes after "N)", or none when the menu does not list N.
std::optional<std::string> menu_name(const std::string& menu, int number) {
    const std::string mark = std::to_string(number) + ")";
    // The number must stand at the start or after a blank, so that "2)" is not found inside "12)";
    // the search goes on past such a match.
    std::size_t at = menu.find(mark);
    while (at != std::string::npos && at > 0 && menu[at - 1] != ' ') at = menu.find(mark, at + 1);
    if (at == std::string::npos) return std::nullopt;
    std::size_t start = at + mark.size();
    if (start < menu.size() && menu[start] == ' ') ++start;
    std::size_t end = menu.find("  ", start);
    // Only the last item lacks a double blank after its name.
    if (end == std::string::npos) end = menu.size() - 1;  // before the closing "#"
    while (end > start && menu[end - 1] == ' ') --end;
    return menu.substr(start, end - start);
}

// The highest number a menu lists: the one of "Other".
int last_number(const std::string& menu) {
    int last = 0;
    // Tries single digits only and keeps the highest one found, without noticing gaps; a menu that
    // lists none gives 0.
    for (int n = 1; n <= 9; ++n) {
        if (menu_name(menu, n)) last = n;
    }
    return last;
}

const char* rule_name(WeightRule rule) {
    switch (rule) {
    case WeightRule::exact:
        return "exact";
    case WeightRule::range:
        return "range";
    case WeightRule::over:
        return "over";
    }
    // Reached only by a value outside the three rules.
    return "?";
}

std::string at_line(int line) { return "catalogue.txt line " + std::to_string(line); }

// The fixture is read whole and has the catalogue's size: 13 diameters, 72 weight
// entries (66 exact, 5 ranges, 1 over), 83 catalogued weights, 58 menu texts, and 170
// types; each type is named as its menu names its number, and "Other" has no type.
TEST(CatalogueFixture, IsWholeAndAgreesWithItsMenus) {
    ASSERT_EQ(fixture().faults, "");
    std::map<WeightRule, int> rules;
    std::set<std::string> menus;
    int types = 0;
    int catalogued = 0;
    for (const FixtureDiameter& d : fixture().diameters) {
        // One set for each diameter, so the weights add up in the same way as in the catalogue's
        // own count.
        std::set<float> weights;
        for (const FixtureWeight& w : d.weights) {
            SCOPED_TRACE(at_line(w.line));
            ++rules[w.rule];
            menus.insert(w.menu);
            const int other = last_number(w.menu);
            // menu_name returns an optional, so a name that is missing fails here just as a wrong
            // one does.
            EXPECT_EQ(menu_name(w.menu, other), "Other");
            for (const FixtureType& t : w.types) {
                SCOPED_TRACE(at_line(t.line));
                ++types;
                EXPECT_EQ(menu_name(w.menu, t.number), t.name);
                EXPECT_LT(t.number, other) << "a type under \"Other\"";
                EXPECT_EQ(t.required_weight.has_value(), w.rule != WeightRule::exact);
                weights.insert(t.required_weight.value_or(w.low));
            }
        }
        catalogued += static_cast<int>(weights.size());
    }
    EXPECT_EQ(fixture().diameters.size(), 13u);
    EXPECT_EQ(rules[WeightRule::exact], 66);
    EXPECT_EQ(rules[WeightRule::range], 5);
    EXPECT_EQ(rules[WeightRule::over], 1);
    EXPECT_EQ(catalogued, 83);
    EXPECT_EQ(menus.size(), 58u);
    EXPECT_EQ(types, 170);
}

// The program's table, entry for entry and in its order, is the fixture.
TEST(CatalogueFixture, TheProgramHoldsEveryEntryOfTheFixture) {
    ASSERT_EQ(fixture().faults, "");
    const std::vector<DiameterEntry>& program = bullet_catalogue().diameters;
    const std::vector<FixtureDiameter>& expected = fixture().diameters;
    // Sizes are asserted at each level before the loop below it, because both lists are read with
    // the same index.
    ASSERT_EQ(program.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FixtureDiameter& fd = expected[i];
        const DiameterEntry& pd = program[i];
        SCOPED_TRACE(at_line(fd.line));
        // Exact equality is meant: both sides are the nearest float of the same decimal.
        EXPECT_EQ(pd.diameter, fd.diameter);
        ASSERT_EQ(pd.weights.size(), fd.weights.size()) << pd.diameter << " inch";
        for (std::size_t j = 0; j < fd.weights.size(); ++j) {
            const FixtureWeight& fw = fd.weights[j];
            const WeightEntry& pw = pd.weights[j];
            SCOPED_TRACE(at_line(fw.line));
            // One side is made a std::string so that the texts are compared and not the pointers;
            // names also read better than enum values in a failure.
            EXPECT_EQ(rule_name(pw.rule), std::string(rule_name(fw.rule)));
            EXPECT_EQ(pw.low, fw.low);
            EXPECT_EQ(pw.high, fw.high);
            EXPECT_EQ(std::string(pw.menu_prompt), fw.menu);
            ASSERT_EQ(pw.types.size(), fw.types.size());
            for (std::size_t k = 0; k < fw.types.size(); ++k) {
                const FixtureType& ft = fw.types[k];
                const TypeEntry& pt = pw.types[k];
                SCOPED_TRACE(at_line(ft.line));
                EXPECT_EQ(pt.number, ft.number);
                EXPECT_EQ(pt.required_weight, ft.required_weight);
                EXPECT_EQ(pt.coefficient, ft.coefficient);
            }
        }
    }
}

// What the type selection sees: at every catalogued weight, every number of the menu
// finds the fixture's coefficient, or nothing where the fixture holds no type.
TEST(CatalogueFixture, EveryNumberOfEveryMenuFindsTheFixturesCoefficient) {
    ASSERT_EQ(fixture().faults, "");
    int found = 0;
    for (const FixtureDiameter& fd : fixture().diameters) {
        const DiameterEntry* d = find_diameter(fd.diameter);
        ASSERT_NE(d, nullptr) << at_line(fd.line);
        for (const FixtureWeight& fw : fd.weights) {
            std::set<float> weights;
            // The distinct weights of this entry; types that share one are then checked together.
            for (const FixtureType& t : fw.types) weights.insert(t.required_weight.value_or(fw.low));
            for (float weight : weights) {
                SCOPED_TRACE(at_line(fw.line) + ", " + std::to_string(weight) + " grains");
                const WeightEntry* w = find_weight_entry(*d, weight);
                ASSERT_NE(w, nullptr);
                // Confirms that the weight led to an entry with this menu before its numbers are
                // tried.
                EXPECT_EQ(std::string(w->menu_prompt), fw.menu);
                for (int number = 1; number <= last_number(fw.menu); ++number) {
                    std::optional<float> expected;
                    for (const FixtureType& t : fw.types) {
                        // Number and weight must both fit. In the .243 range number 3 is held at
                        // 80 grains, so at 60 the expected result is nothing. "Other" is asked too
                        // and always expects nothing.
                        if (t.number == number && t.required_weight.value_or(fw.low) == weight)
                            expected = t.coefficient;
                    }
                    EXPECT_EQ(find_coefficient(*w, weight, static_cast<float>(number)), expected)
                        << "number " << number;
                    found += expected.has_value();
                }
            }
        }
    }
    // Each type is met once, at its own weight and number. Two types with the same pair would
    // count as one and leave the sum below 170.
    EXPECT_EQ(found, 170);
}

}  // namespace
}  // namespace quorvan
