// The drag functions against the published tables they were carried from.
#include "flight/drag_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/flight_tables.h"

namespace quorvan {
namespace {

TEST(DragFunction, EveryPointIsThePublishedTables) {
    for (const DragModel& model : drag_models()) {
        const DragFunction function = model.function;
        const std::string file = "drag-" + std::string(model.word) + ".tsv";
        SCOPED_TRACE(file);
        const auto published = testing::table_rows(file);
        const auto points = drag_table(function);
        ASSERT_FALSE(published.empty());
        ASSERT_EQ(points.size(), published.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].mach, published[i][0]) << "point " << i;
            EXPECT_EQ(points[i].cd, published[i][1]) << "point " << i;
            EXPECT_EQ(drag_coefficient_of(drag_table(function), published[i][0]), published[i][1])
                << "at Mach " << published[i][0];
        }
    }
}

TEST(DragFunction, LinearBetweenPointsAndHeldBeyondTheEnds) {
    struct Case {
        DragFunction function;
        double mach;
        double cd;
    };
    const Case cases[] = {
        {DragFunction::g1, 0.65, (0.2034 + 0.2165) / 2},  // between 0.600 and 0.700
        {DragFunction::g1, 1.01, 0.4805 + 0.4 * (0.5136 - 0.4805)},
        {DragFunction::g7, 0.9875, (0.2993 + 0.3803) / 2},
        {DragFunction::g7, 4.1, (0.1935 + 0.1861) / 2},
        {DragFunction::g1, -1, 0.2629},
        {DragFunction::g1, 7, 0.4988},
        {DragFunction::g7, 5.5, 0.1618},
    };
    for (const Case& c : cases) EXPECT_NEAR(drag_coefficient_of(drag_table(c.function), c.mach), c.cd, 1e-12) << c.mach;
}

// The lookup at and about each table's ends, where a search for the segment could run
// past the last point.
TEST(DragFunction, EachTableHeldAtItsLastPoint) {
    for (const DragModel& model : drag_models()) {
        SCOPED_TRACE(std::string(model.name));
        const DragPoint& last = model.points.back();
        const DragPoint& before = model.points[model.points.size() - 2];
        EXPECT_EQ(drag_coefficient_of(drag_table(model.function), last.mach), last.cd);
        EXPECT_EQ(drag_coefficient_of(drag_table(model.function), std::nextafter(last.mach, 10.0)), last.cd);
        EXPECT_NEAR(drag_coefficient_of(drag_table(model.function), std::nextafter(last.mach, 0.0)), last.cd, 1e-12);
        EXPECT_NEAR(drag_coefficient_of(drag_table(model.function), (last.mach + before.mach) / 2),
                    (last.cd + before.cd) / 2, 1e-12);
        EXPECT_EQ(drag_coefficient_of(drag_table(model.function), model.points.front().mach), model.points.front().cd);
    }
}

// One row for each drag function, found by it, each with its word and name; the first
// flies the load's own coefficient, which the card falls back on for a velocity the
// closed form does not take.
TEST(DragFunction, OneRowForEachModel) {
    const auto models = drag_models();
    ASSERT_FALSE(models.empty());
    EXPECT_FALSE(asks_own_coefficient(models.front()));
    for (const DragModel& model : models) {
        EXPECT_EQ(&drag_model(model.function), &model);
        EXPECT_EQ(drag_function_name(model.function), model.name);
        EXPECT_FALSE(model.word.empty());
        EXPECT_LT(model.lowest_coefficient, model.highest_coefficient);
    }
    EXPECT_EQ(drag_model(DragFunction::g7).word, "g7");
    EXPECT_EQ(drag_model(DragFunction::g7).coefficient_prompt, "G7 coefficient  >  ");
    EXPECT_FALSE(asks_own_coefficient(drag_model(DragFunction::g1)));
}

}  // namespace
}  // namespace quorvan
