// `quorvan card --format svg`: the chart read back as XML, each point of its path and
// drift read back through its own axes and checked against the card's rows, the marks
// where they belong, and the drawing rendered to PNG so that a broken one fails.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "card/card_command.h"
#include "card/card_figures.h"
#include "card/card_rows.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::card_row_in;
using testing::read_file;
using testing::TempFolder;

std::string svg_of(std::vector<std::string_view> args, int want_status = card_status::done) {
    args.push_back("--format=svg");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_card_command(args, out, err), want_status) << err.str();
    return out.str();
}

// The chart as a tree of elements.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<Element> children;
};

Element element_of(xmlNode* node) {
    Element e{reinterpret_cast<const char*>(node->name), {}, {}, {}};
    for (xmlAttr* a = node->properties; a; a = a->next) {
        xmlChar* value = xmlNodeGetContent(a->children);
        e.attributes[reinterpret_cast<const char*>(a->name)] = reinterpret_cast<const char*>(value);
        xmlFree(value);
    }
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) e.children.push_back(element_of(child));
        if (child->type == XML_TEXT_NODE) e.text += reinterpret_cast<const char*>(child->content);
    }
    return e;
}

// The chart parsed as XML; a document that does not parse fails the test.
std::optional<Element> parsed(const std::string& svg) {
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "card.svg", nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!doc) return std::nullopt;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns ? root->ns->href : nullptr), "http://www.w3.org/2000/svg");
    return element_of(root);
}

const Element* find_id(const Element& e, std::string_view id) {
    if (auto at = e.attributes.find("id"); at != e.attributes.end() && at->second == id) return &e;
    for (const Element& child : e.children) {
        if (const Element* found = find_id(child, id)) return found;
    }
    return nullptr;
}

void every_element(const Element& e, const std::function<void(const Element&)>& visit) {
    visit(e);
    for (const Element& child : e.children) every_element(child, visit);
}

// An axis read back from its labels: the figure at a pixel, linear through the first
// and the last label.
struct AxisMap {
    double pixel_a, value_a, pixel_b, value_b;
    double value_at(double pixel) const {
        return value_a + (pixel - pixel_a) * (value_b - value_a) / (pixel_b - pixel_a);
    }
    double per_pixel() const { return std::abs((value_b - value_a) / (pixel_b - pixel_a)); }
};

AxisMap axis_of(const Element& chart, std::string_view id, const char* position) {
    const Element* axis = find_id(chart, id);
    EXPECT_NE(axis, nullptr) << id;
    if (!axis || axis->children.size() < 2) return {0, 0, 1, 1};
    const Element& first = axis->children.front();
    const Element& last = axis->children.back();
    return {std::stod(first.attributes.at(position)), std::stod(first.text), std::stod(last.attributes.at(position)),
            std::stod(last.text)};
}

std::vector<std::pair<double, double>> points_of(const Element& line) {
    std::vector<std::pair<double, double>> points;
    std::istringstream in(line.attributes.at("points"));
    for (std::string pair; in >> pair;) {
        const std::size_t comma = pair.find(',');
        points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
    return points;
}

LoadData example_load() { return {"", 55, 0, 3200, 1.5f, 200, 200, 0.25f, 0}; }

TEST(CardSvg, ThePathAndTheDriftAreTheCardsRowsOnTheChartsOwnAxes) {
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        Units units;
        std::vector<float> ranges;  // the rows, after the muzzle
    } const cases[] = {
        {"yards",
         {"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--to", "600", "--step", "100"},
         Units::imperial,
         {100, 200, 300, 400, 500, 600}},
        {"metres",
         {"--velocity", "975.36", "--zero", "182.88", "--coefficient", ".25", "--to", "400", "--step", "100", "--units",
          "metric", "--wind", "30"},
         Units::metric,
         {100, 182.88f, 200, 300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Element> chart = parsed(svg_of(c.args));
        ASSERT_TRUE(chart.has_value());
        const AxisMap x = axis_of(*chart, "x-axis", "x");
        const AxisMap y = axis_of(*chart, "y-axis", "y");
        const float wind = c.units == Units::metric ? 30 : 10;
        for (const char* line : {"path", "drift"}) {
            SCOPED_TRACE(line);
            const Element* drawn = find_id(*chart, line);
            ASSERT_NE(drawn, nullptr);
            const auto points = points_of(*drawn);
            ASSERT_EQ(points.size(), 1 + c.ranges.size());
            // The muzzle: the sight's height below the line of sight, no drift.
            EXPECT_NEAR(x.value_at(points[0].first), 0, x.per_pixel());
            const double muzzle = std::string(line) == "path" ? -in_units(1.5f, Quantity::length, c.units) : 0;
            EXPECT_NEAR(y.value_at(points[0].second), muzzle, y.per_pixel());
            for (std::size_t i = 0; i < c.ranges.size(); ++i) {
                const CardRow row = card_row_in(example_load(), c.ranges[i], wind, c.units);
                const double want =
                    in_units(std::string(line) == "path" ? row.path : row.drift, Quantity::length, c.units);
                EXPECT_NEAR(x.value_at(points[1 + i].first), c.ranges[i], x.per_pixel()) << i;
                EXPECT_NEAR(y.value_at(points[1 + i].second), want, y.per_pixel()) << c.ranges[i];
            }
        }
        // The line of sight at 0, the zero's mark at the zero range.
        const Element* sight = find_id(*chart, "line-of-sight");
        ASSERT_NE(sight, nullptr);
        EXPECT_NEAR(y.value_at(std::stod(sight->attributes.at("y1"))), 0, y.per_pixel());
        const Element* zero = find_id(*chart, "zero");
        ASSERT_NE(zero, nullptr);
        EXPECT_NEAR(x.value_at(std::stod(zero->attributes.at("x1"))), in_units(200, Quantity::range, c.units),
                    x.per_pixel());
        // The axes name the units.
        const std::string range_label = c.units == Units::metric ? "Range (m)" : "Range (yd)";
        bool named = false;
        every_element(*chart, [&](const Element& e) { named = named || e.text == range_label; });
        EXPECT_TRUE(named) << range_label;
    }
}

// The closed form's measured reach: marked at its first row below Mach 1.2 (600 yards
// for this load at steps of 50), none on a chart whose rows all stay above it.
TEST(CardSvg, TheClosedFormsReachIsMarkedWhereItsRowsAreMarked) {
    const std::optional<Element> far = parsed(svg_of(
        {"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--to", "2000"}, card_status::cut_short));
    ASSERT_TRUE(far.has_value());
    const Element* reach = find_id(*far, "reach");
    ASSERT_NE(reach, nullptr);
    const AxisMap x = axis_of(*far, "x-axis", "x");
    EXPECT_NEAR(x.value_at(std::stod(reach->attributes.at("x1"))), 600, x.per_pixel());
    bool named = false;
    every_element(*far, [&](const Element& e) { named = named || e.text == "below Mach 1.2 from 600 yd"; });
    EXPECT_TRUE(named);

    const std::optional<Element> near =
        parsed(svg_of({"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--to", "400"}));
    ASSERT_TRUE(near.has_value());
    EXPECT_EQ(find_id(*near, "reach"), nullptr);
}

// A point-mass chart names its model and air, and marks no pole: the pole is the
// closed form's.
TEST(CardSvg, APointMassChartNamesItsModelAndMarksNoPole) {
    const std::optional<Element> chart = parsed(
        svg_of({"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--to", "2000", "--model", "g1"}));
    ASSERT_TRUE(chart.has_value());
    EXPECT_EQ(find_id(*chart, "reach"), nullptr);
    bool named = false;
    bool pole = false;
    every_element(*chart, [&](const Element& e) {
        named = named || e.text == "G1 point mass, standard air (59 F, 29.92 inHg, sea level)";
        pole = pole || e.text.find("reach") != std::string::npos;
    });
    EXPECT_TRUE(named);
    EXPECT_FALSE(pole);
}

// With a target, the chance of a first hit is a line on its own scale of 0 to 100 % on
// the right, each point the CSV's figure at its row's range; none without a target.
TEST(CardSvg, TheChanceOfAHitIsALineOnItsOwnScale) {
    const std::vector<std::string_view> args = {
        "--velocity", "2650", "--zero",   "100",   "--coefficient", ".462", "--to",    "1000", "--step",    "100",
        "--model",    "g1",   "--target", "10x10", "--wind-sd",     "2",    "--group", "1",    "--samples", "1000"};
    const std::optional<Element> chart = parsed(svg_of(args));
    ASSERT_TRUE(chart.has_value());
    const Element* hit = find_id(*chart, "hit");
    ASSERT_NE(hit, nullptr);
    const AxisMap x = axis_of(*chart, "x-axis", "x");
    const AxisMap scale = axis_of(*chart, "hit-axis", "y");
    EXPECT_DOUBLE_EQ(scale.value_a, 0);
    EXPECT_DOUBLE_EQ(scale.value_b, 100);

    std::vector<std::string_view> csv_args = args;
    csv_args.push_back("--format=csv");
    std::ostringstream csv;
    std::ostringstream err;
    ASSERT_EQ(run_card_command(csv_args, csv, err), card_status::done) << err.str();
    std::vector<std::pair<double, double>> want;  // range, hit %
    std::istringstream lines(csv.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        const std::size_t last = line.rfind(',');
        const std::size_t spread = line.rfind(',', last - 1);
        const std::size_t pct = line.rfind(',', spread - 1);
        want.emplace_back(std::stod(line.substr(0, line.find(','))), std::stod(line.substr(pct + 1, spread - pct - 1)));
    }
    const auto points = points_of(*hit);
    ASSERT_EQ(points.size(), want.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(x.value_at(points[i].first), want[i].first, x.per_pixel());
        EXPECT_NEAR(scale.value_at(points[i].second), want[i].second, 0.05 + scale.per_pixel()) << want[i].first;
    }
    EXPECT_GT(want.front().second, want.back().second);  // the chance falls with the range

    const std::optional<Element> none =
        parsed(svg_of({"--velocity", "2650", "--zero", "100", "--coefficient", ".462", "--model", "g1"}));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(find_id(*none, "hit"), nullptr);
    EXPECT_EQ(find_id(*none, "hit-axis"), nullptr);
}

// Standalone: nothing that runs, nothing fetched; black and white only.
TEST(CardSvg, TheChartStandsAloneInBlackAndWhite) {
    const std::optional<Element> chart =
        parsed(svg_of({"--velocity", "2600", "--zero", "100", "--coefficient", ".365", "--weight", "65"}));
    ASSERT_TRUE(chart.has_value());
    every_element(*chart, [](const Element& e) {
        EXPECT_NE(e.name, "script");
        EXPECT_NE(e.name, "image");
        EXPECT_NE(e.name, "foreignObject");
        for (const auto& [name, value] : e.attributes) {
            EXPECT_EQ(name.find("href"), std::string::npos) << name;
            EXPECT_EQ(name.rfind("on", 0), std::string::npos) << name;
            EXPECT_EQ(value.find("url("), std::string::npos) << value;
            if (name == "stroke" || name == "fill") {
                EXPECT_TRUE(value == "black" || value == "white" || value == "none" || value == "#c0c0c0") << value;
            }
        }
    });
}

// rsvg-convert draws the chart at its size; a drawing it cannot read fails here.
TEST(CardSvg, RendersToAPngOfItsSize) {
    TempFolder folder;
    const std::string svg = folder.path("card.svg");
    const std::string png = folder.path("card.png");
    {
        std::ofstream file(svg);
        file << svg_of({"--velocity", "792.48", "--zero", "91.44", "--coefficient", ".365", "--units", "metric"});
    }
    const std::string command = "rsvg-convert --format=png -o " + png + " " + svg + " 2>" + folder.path("err");
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(folder.path("err"));
    const std::string image = read_file(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto big_endian = [&](std::size_t at) {
        return (static_cast<unsigned char>(image[at]) << 24) | (static_cast<unsigned char>(image[at + 1]) << 16) |
               (static_cast<unsigned char>(image[at + 2]) << 8) | static_cast<unsigned char>(image[at + 3]);
    };
    EXPECT_EQ(big_endian(16), 800u);  // IHDR: width, then height
    EXPECT_EQ(big_endian(20), 500u);
    // A broken drawing is refused, so that the check above means something.
    {
        std::ofstream file(svg);
        file << "<svg xmlns=\"http://www.w3.org/2000/svg\"><polyline points=\"1,2 3\"</svg>";
    }
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace quorvan
