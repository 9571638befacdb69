// The card's two systems of units: each conversion against its defined factor, and the
// rows of a metric card as the model's own figures at those ranges in yards.
#include "card/card_units.h"

#include <gtest/gtest.h>

#include "card/card_figures.h"
#include "card/card_rows.h"
#include "support/example_load.h"

namespace quorvan {
namespace {

TEST(CardUnits, EachQuantityConvertsByItsDefinedFactor) {
    struct Case {
        Quantity quantity;
        float imperial;
        double metric;
        const char* imperial_unit;
        const char* metric_unit;
        const char* metric_key;
    } const cases[] = {
        {Quantity::range, 100, 91.44, "yd", "m", "x_m"},
        {Quantity::velocity, 2600, 792.48, "ft/s", "m/s", "x_mps"},
        {Quantity::energy, 1000, 1355.8179483314, "ft-lb", "J", "x_j"},
        {Quantity::length, 2.5f, 6.35, "in", "cm", "x_cm"},
        {Quantity::wind, 10, 16.09344, "mph", "km/h", "x_kmh"},
        {Quantity::temperature, 59, 15, "F", "C", "x_c"},
        {Quantity::temperature, -40, -40, "F", "C", "x_c"},
        {Quantity::pressure, 29.92f, 1013.2, "inHg", "hPa", "x_hpa"},
        {Quantity::altitude, 5000, 1524, "ft", "m", "x_m"},
        {Quantity::none, 1.5f, 1.5, "", "", "x_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imperial_unit);
        const float metric = in_units(c.imperial, c.quantity, Units::metric);
        EXPECT_NEAR(metric, c.metric, std::abs(c.metric) * 1e-6 + 0.05 * (c.quantity == Quantity::pressure));
        EXPECT_EQ(in_units(c.imperial, c.quantity, Units::imperial), c.imperial);
        EXPECT_FLOAT_EQ(from_units(metric, c.quantity, Units::metric), c.imperial);
        EXPECT_EQ(unit_name(c.quantity, Units::imperial), c.imperial_unit);
        EXPECT_EQ(unit_name(c.quantity, Units::metric), c.metric_unit);
        EXPECT_EQ(key_in("x", c.quantity, Units::metric), c.metric_key);
    }
}

// The example load is zeroed at 200 yards (182.88 m), its target at 300 yards (274.32 m).
using testing::card_row_in;
using testing::example_load;
using testing::row_figures;

TEST(CardUnits, MetricRowsAreTheModelsFiguresAtTheMetricRanges) {
    const LoadData load = example_load();
    struct Case {
        float metres;
        float yards;  // where the model is asked
    } const cases[] = {
        {25, 25 / 0.9144f}, {100, 100 / 0.9144f}, {182.88f, 200},
        {274.32f, 300},     {300, 300 / 0.9144f}, {1000, 1000 / 0.9144f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        const CardRow metric = card_row_in(load, c.metres, 16, Units::metric);
        const CardRow model = card_row(load, c.yards, 16 / 1.609344f);
        EXPECT_EQ(metric.range, c.metres);
        EXPECT_FLOAT_EQ(metric.velocity, model.velocity);
        EXPECT_FLOAT_EQ(metric.path, model.path);
        EXPECT_FLOAT_EQ(metric.time, model.time);
        EXPECT_NEAR(metric.drift, model.drift, std::abs(model.drift) * 1e-5);
        // Shown in the metric units, the angles as they are.
        const std::vector<std::string> shown = row_figures(metric, metric_card_columns);
        EXPECT_EQ(shown[1], rounded(model.velocity * 0.3048f, 0));
        EXPECT_EQ(shown[2], rounded(*model.energy * 1.3558179f, 0));
        EXPECT_EQ(shown[3], rounded(model.path * 2.54f, 1));
        EXPECT_EQ(shown[4], rounded(model.moa, 1));
        EXPECT_EQ(shown[7], rounded(model.drift * 2.54f, 1));
        EXPECT_EQ(shown[9], rounded(model.wind_mil, 2));
    }
    // The zero and target rows are the load's own ranges, not a round trip through metres.
    EXPECT_EQ(model_range(load, in_units(200, Quantity::range, Units::metric), Units::metric), 200);
    EXPECT_EQ(model_range(load, in_units(300, Quantity::range, Units::metric), Units::metric), 300);
    EXPECT_EQ(card_row_in(load, 182.88f, 16, Units::metric).path, card_row(load, 200, 0).path);
}

}  // namespace
}  // namespace quorvan
