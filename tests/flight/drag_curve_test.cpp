// A bullet's own drag curve read from its file's text, in both forms, and every reason a
// file is refused.
#include "flight/drag_curve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvan {
namespace {

// Streams the whole file into one string. A file that can't be opened yields an empty string,
// which `read_drag_curve` refuses as having fewer than two points, so a wrong path shows up as a
// failed reading in the test.
std::string file_text(const std::string& name) {
    std::ifstream file(std::string(QUORVAN_SOURCE_DIR) + "/tests/flight/data/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DragCurve, TheRadarFormWithItsBullet) {
    const DragCurveReading reading = read_drag_curve(file_text("radar-308-168gr.drg"));
    // Stops the test here when the file is refused, since the next line dereferences the optional.
    ASSERT_TRUE(reading.curve) << reading.error;
    const DragCurve& curve = *reading.curve;
    EXPECT_EQ(curve.name, ".308 168 gr match boat-tail (radar)");
    // A radar file gives its bullet in kilograms and metres while the curve holds grains and
    // inches, hence the tolerances: 168.06 gr is about 0.01089 kg.
    EXPECT_NEAR(*curve.weight_gr, 168.06, 0.01);
    EXPECT_NEAR(*curve.diameter_in, 0.3079, 0.0001);
    EXPECT_NEAR(*curve.length_in, 1.226, 0.001);
    ASSERT_EQ(curve.points.size(), 15u);
    // Each line `cd mach`.
    EXPECT_EQ(curve.points.front().mach, 0);
    EXPECT_EQ(curve.points.front().cd, 0.14);
    // A point from the middle, where swapped columns would show: the drag coefficient comes first
    // on the line, so 0.449 must not land in `mach`.
    EXPECT_EQ(curve.points[6].mach, 1.05);
    EXPECT_EQ(curve.points[6].cd, 0.449);
    EXPECT_EQ(curve.points.back().mach, 2.5);
    EXPECT_EQ(curve.points.back().cd, 0.32);
    // The upper bound is inclusive: the last point is at Mach 2.5, so 2.5 is covered and 2.6 is
    // not.
    EXPECT_TRUE(curve_covers(curve.points, 0.5, 2.5));
    EXPECT_FALSE(curve_covers(curve.points, 0.5, 2.6));
}

TEST(DragCurve, TwoColumnsWithOrWithoutAHeader) {
    // The same three points each time, so one set of checks serves all the texts. The second also
    // has a comment, a blank line and no newline at its end.
    for (const char* text : {"mach\tcd\n0.5\t0.3\n1.0\t0.45\n2\t0.35\n",
                             "# measured\n\n0.5 0.3\r\n1.0 , 0.45\r\n2 0.35",  // commas, CR LF
                             "Mach, Cd\n0.5,0.3\n1.0,0.45\n2,0.35\n"}) {
        SCOPED_TRACE(text);
        const DragCurveReading reading = read_drag_curve(text);
        ASSERT_TRUE(reading.curve) << reading.error;
        ASSERT_EQ(reading.curve->points.size(), 3u);
        EXPECT_EQ(reading.curve->points[1].mach, 1.0);
        EXPECT_EQ(reading.curve->points[1].cd, 0.45);
        // Two columns have no place for the bullet's data, so the name stays empty and the weight
        // unset.
        EXPECT_TRUE(reading.curve->name.empty());
        EXPECT_FALSE(reading.curve->weight_gr);
    }
}

TEST(DragCurve, EachFaultRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "a curve has at least two points"},
        {"mach cd\n0.5 0.3\n", "a curve has at least two points"},
        {"0.5 0.3\n1.0\n", "line 2: a point is two numbers, the Mach number and the drag coefficient"},
        {"0.5 0.3\n1.0 0.4 7\n", "line 2: a point is two numbers, the Mach number and the drag coefficient"},
        {"0.5 0.3\n1.0 x\n", "line 2: a point is two numbers, the Mach number and the drag coefficient"},
        {"0.5 0.3\n1.0 nan\n", "line 2: a point is two numbers, the Mach number and the drag coefficient"},
        {"0.5 0.3\n1.0 1e999\n", "line 2: a point is two numbers, the Mach number and the drag coefficient"},
        {"0.5 0.3\n0.5 0.4\n", "line 2: the Mach numbers must rise from point to point"},
        {"1 0.3\n0.5 0.4\n", "line 2: the Mach numbers must rise from point to point"},
        {"-0.1 0.3\n0.5 0.4\n", "line 1: a Mach number is 0 or more"},
        {"0.5 0.3\n1 0\n", "line 2: a drag coefficient is above 0"},
        {"BRL, name, 0.01, 0.0078\n",
         "line 1: a radar file's first line is BRL or CFM, name, weight kg, diameter m, "
         "length m"},
        {"CFM, name, 0.01, 0, 0.03, x\n0.2 0\n0.3 1\n",
         "line 1: the weight, diameter and length of a radar file are numbers above 0 (kg and m)"},
        {"BRL, n, 0.01, 0.0078, 0.03, x\n0.2 0\n0.3\n",
         "line 3: a point is two numbers, the drag coefficient and the Mach number"},
        {"BRL, n, 0.01, 0.0078, 0.03, x\n0.2 0.5\n0.3 0.4\n", "line 3: the Mach numbers must rise from point to point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DragCurveReading reading = read_drag_curve(c.text);
        EXPECT_FALSE(reading.curve);
        EXPECT_EQ(reading.error, c.error);
    }
    // A file of a million points is refused at the thousand and first.
    std::string many;
    for (int i = 0; i < 1'000'000; ++i) many += std::to_string(i) + " 0.3\n";
    EXPECT_EQ(read_drag_curve(many).error, "line 1001: a curve has at most 1000 points");
}

}  // namespace
}  // namespace quorvan
