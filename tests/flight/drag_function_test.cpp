// The drag functions against the published tables they were carried from.
#include "flight/drag_function.h"

#include <gtest/gtest.h>

#include "flight/flight_tables.h"

namespace quorvan {
namespace {

TEST(DragFunction, EveryPointIsThePublishedTables) {
    for (const auto& [function, file] :
         {std::pair{DragFunction::g1, "drag-g1.tsv"}, {DragFunction::g7, "drag-g7.tsv"}}) {
        SCOPED_TRACE(file);
        const auto published = testing::table_rows(file);
        const auto points = drag_table(function);
        // Stops the test on a length mismatch, since the loop indexes both tables by the same i; a
        // file that cannot be opened reads as no rows.
        ASSERT_EQ(points.size(), published.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].mach, published[i][0]) << "point " << i;
            EXPECT_EQ(points[i].cd, published[i][1]) << "point " << i;
            // Exact equality: a lookup right at a tabulated Mach must return that point's own
            // value, with no rounding left by the interpolation.
            EXPECT_EQ(drag_coefficient(function, published[i][0]), published[i][1]) << "at Mach " << published[i][0];
        }
    }
}

TEST(DragFunction, LinearBetweenPointsAndHeldBeyondTheEnds) {
    struct Case {
        DragFunction function;
        double mach;
        double cd;
    };
    // Mach 1.01 lies 0.4 of the way from 1.000 to 1.025, hence the factor 0.4. Mach -1 takes the
    // first point's value, 7 and 5.5 the last one's.
    const Case cases[] = {
        {DragFunction::g1, 0.65, (0.2034 + 0.2165) / 2},  // between 0.600 and 0.700
        {DragFunction::g1, 1.01, 0.4805 + 0.4 * (0.5136 - 0.4805)},
        {DragFunction::g7, 0.9875, (0.2993 + 0.3803) / 2},
        {DragFunction::g7, 4.1, (0.1935 + 0.1861) / 2},
        {DragFunction::g1, -1, 0.2629},
        {DragFunction::g1, 7, 0.4988},
        {DragFunction::g7, 5.5, 0.1618},
    };
    // Interpolated values may round differently from the expected expressions, so these compare
    // within a tolerance.
    for (const Case& c : cases) EXPECT_NEAR(drag_coefficient(c.function, c.mach), c.cd, 1e-12) << c.mach;
}

}  // namespace
}  // namespace quorvan
