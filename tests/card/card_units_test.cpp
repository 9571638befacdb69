// The card's two systems of units: each conversion against its defined factor, and the
// rows of a metric card as the model's own figures at those ranges in yards.
#include "card/card_units.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "card/card_figures.h"
#include "card/card_fixture.h"
#include "card/card_planning.h"
#include "card/card_rows.h"
#include "support/example_load.h"

namespace quorvan {
namespace {

// Each case goes three ways: imperial to metric against a figure worked out beforehand, imperial
// to imperial, and the metric result back again. The unit names and the key's ending are checked
// with the same case, so a figure cannot be right under the wrong label.
TEST(CardUnits, EachQuantityConvertsByItsDefinedFactor) {
    // Temperature has an offset as well as a factor, so it has two cases: 59 F is (59 - 32) * 5 /
    // 9 = 15 C, and -40 is the same in both scales, which a conversion without the 32 would miss.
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
        // The slack is one part in a million, plus 0.05 for pressure alone, because 29.92 inHg is
        // nearer 1013.21 hPa than the 1013.2 written in the table. The absolute value keeps the
        // slack positive for -40 degrees.
        EXPECT_NEAR(metric, c.metric, std::abs(c.metric) * 1e-6 + 0.05 * (c.quantity == Quantity::pressure));
        // Imperial figures must pass through untouched, so this is exact; the way back from metric
        // has been rounded twice in float and is compared only to within a few units in the last
        // place.
        EXPECT_EQ(in_units(c.imperial, c.quantity, Units::imperial), c.imperial);
        EXPECT_FLOAT_EQ(from_units(metric, c.quantity, Units::metric), c.imperial);
        EXPECT_EQ(unit_name(c.quantity, Units::imperial), c.imperial_unit);
        EXPECT_EQ(unit_name(c.quantity, Units::metric), c.metric_unit);
        // The key is the name given, an underscore and the unit's own ending. A quantity without a
        // unit still gets the underscore, hence "x_".
        EXPECT_EQ(key_in("x", c.quantity, Units::metric), c.metric_key);
    }
}

// The example load is zeroed at 200 yards (182.88 m), its target at 300 yards (274.32 m).
using testing::card_row_in;
using testing::example_load;
using testing::Outcome;
using testing::row_figures;

// The same shot is asked for twice: in metres and km/h through the card's units, and in yards and
// mph from the model directly. The two rows must agree before anything is formatted, then the
// formatted metric row must match the model's figures multiplied by hand.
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
        // The model takes its wind in mph, so the 16 km/h given to the metric row is divided by
        // 1.609344 here, about 9.94 mph.
        const CardRow model = card_row(load, c.yards, 16 / 1.609344f);
        // Only the range of a metric row is in metres. Its velocity, path and drift stay in the
        // model's ft/s and inches, as the next checks show, and become metric when row_figures
        // formats them. Converting them earlier as well would apply the factor twice.
        EXPECT_EQ(metric.range, c.metres);
        EXPECT_FLOAT_EQ(metric.velocity, model.velocity);
        EXPECT_FLOAT_EQ(metric.path, model.path);
        EXPECT_FLOAT_EQ(metric.time, model.time);
        EXPECT_NEAR(metric.drift, model.drift, std::abs(model.drift) * 1e-5);
        // Shown in the metric units, the angles as they are.
        const std::vector<std::string> shown = row_figures(metric, metric_card_columns);
        // The factors are written out here instead of calling in_units, so an error in the
        // conversion code cannot cancel itself out. The indexes follow the order of
        // metric_card_columns: 1 velocity, 2 energy, 3 path, 4 MOA, 7 drift, 9 wind in mils.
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
    // The winds differ on purpose or not at no cost: 16 km/h on one side and none on the other,
    // yet the paths must be equal to the last bit, since the crosswind moves the drift and not the
    // path.
    EXPECT_EQ(card_row_in(load, 182.88f, 16, Units::metric).path, card_row(load, 200, 0).path);
}

// A load typed in each system: 2600 ft/s, a zero of 100 yd, 175 gr, with the rifle's twist
// and the bullet's length; a point-mass card so that every option is taken.
const std::vector<std::string_view> imperial_load = {"--velocity", "2600", "--zero",   "100", "--coefficient", ".45",
                                                     "--model",    "g1",   "--weight", "175", "--diameter",    ".308",
                                                     "--twist",    "10",   "--length", "1.25"};
// The same load by the defined factors: 2600 * 0.3048 = 792.48 m/s, 100 * 0.9144 = 91.44 m, 175 *
// 0.06479891 = 11.33980925 g, and 25.4 mm to the inch makes the twist 254 and the length 31.75.
// The diameter is .308 in both lists because it stays in inches under metric units. A change to
// one list needs its equivalent in the other.
const std::vector<std::string_view> metric_load = {
    "--velocity",  "792.48",     "--zero", "91.44",   "--coefficient", ".45",      "--model", "g1",      "--weight",
    "11.33980925", "--diameter", ".308",   "--twist", "254",           "--length", "31.75",   "--units", "metric"};

// Parses and plans the load's arguments with `more` after them; `args` is a copy, so the shared
// lists stay as they are. A refusal at either step is recorded as a test failure without stopping
// the test, as the fatal ASSERT macros cannot be used in a function that returns a value.
CardPlan planned(std::vector<std::string_view> args, const std::vector<std::string_view>& more) {
    args.insert(args.end(), more.begin(), more.end());
    CardRequest request;
    const std::optional<Refusal> refused = parse_card_args(args, request);
    EXPECT_FALSE(refused) << refused->message;
    auto plan = plan_card(request);
    if (const Refusal* refusal = std::get_if<Refusal>(&plan)) {
        ADD_FAILURE() << refusal->message;
        return {};
    }
    return std::get<CardPlan>(plan);
}

// Under --units metric every option takes its metric unit: the plan of each, in the
// program's own units, is the plan of its imperial equivalent.
TEST(CardUnits, EveryOptionTakesItsMetricUnitAsItsImperialEquivalentFlies) {
    using Figure = std::function<double(const CardPlan&)>;
    // `figure` reads one number from a plan in the program's own units. The plan holds its wind in
    // the card's units, so that case converts it first. The sensitivity pair is 0.5 m/s per C: 0.5
    // / 0.3048 / 1.8 = 0.91134 ft/s per F.
    struct Case {
        std::vector<std::string_view> metric;
        std::vector<std::string_view> imperial;
        Figure figure;
    } const cases[] = {
        {{}, {}, [](const CardPlan& p) { return p.load.muzzle_velocity; }},
        {{}, {}, [](const CardPlan& p) { return p.load.zero_range; }},
        {{}, {}, [](const CardPlan& p) { return p.load.bullet_weight; }},
        {{}, {}, [](const CardPlan& p) { return p.model.forces.twist; }},
        {{}, {}, [](const CardPlan& p) { return p.model.forces.length; }},
        {{"--sight", "3.81"}, {"--sight", "1.5"}, [](const CardPlan& p) { return p.load.sight_height; }},
        {{"--wind", "16.09344"},
         {"--wind", "10"},
         [](const CardPlan& p) { return from_units(p.wind, Quantity::wind, p.units); }},
        {{"--temperature", "-10"},
         {"--temperature", "14"},
         [](const CardPlan& p) { return *p.model.air.temperature_f; }},
        {{"--pressure", "846.597"}, {"--pressure", "25"}, [](const CardPlan& p) { return *p.model.air.pressure_inhg; }},
        {{"--altitude", "1524"}, {"--altitude", "5000"}, [](const CardPlan& p) { return *p.model.air.altitude_ft; }},
        {{"--vital", "20.32"}, {"--vital", "8"}, [](const CardPlan& p) { return *p.vital; }},
        {{"--min-energy", "1355.8179"}, {"--min-energy", "1000"}, [](const CardPlan& p) { return *p.limits.energy; }},
        {{"--min-velocity", "548.64"},
         {"--min-velocity", "1800"},
         [](const CardPlan& p) { return *p.limits.velocity; }},
        {{"--velocity-temperature", "5", "--sensitivity", "0.5"},
         {"--velocity-temperature", "41", "--sensitivity", "0.91134"},
         [](const CardPlan& p) { return p.load.muzzle_velocity; }},
        {{"--target-circle", "25.4"},
         {"--target-circle", "10"},
         [](const CardPlan& p) { return p.solve.hit->target.width; }},
        {{"--target-circle", "25.4", "--velocity-sd", "3.048", "--wind-sd", "8.04672", "--range-sd", "4.572"},
         {"--target-circle", "10", "--velocity-sd", "10", "--wind-sd", "5", "--range-sd", "5"},
         [](const CardPlan& p) {
             const ShotUncertainty& u = p.solve.hit->uncertainty;
             return u.velocity * 1e6 + u.wind * 1e3 + u.range;
         }},
        {{"--bands", "609.6:0.4"},
         {"--bands", "2000:0.4"},
         [](const CardPlan& p) { return p.model.forces.bands.at(0).above_velocity; }},
        {{"--wind-zones", "182.88:16.09344@90"},
         {"--wind-zones", "200:10@90"},
         [](const CardPlan& p) {
             // Two figures are packed into one number: 200 yd and 10 mph give 200010. The
             // tolerance there is about 0.4, so a wind left at 16.09 would still show.
             return p.model.forces.zones.at(0).to_range * 1e3 + p.model.forces.zones.at(0).wind.speed_mph;
         }},
    };
    for (const Case& c : cases) {
        // The first cases add no options and test the load itself, so there is no first element to
        // name them by.
        SCOPED_TRACE(c.metric.empty() ? "the load" : std::string(c.metric[0]));
        const double metric = c.figure(planned(metric_load, c.metric));
        const double imperial = c.figure(planned(imperial_load, c.imperial));
        // The tolerance is relative, two parts in a million, to allow for metric figures typed to
        // a limited number of digits, such as 846.597 for 25 inHg.
        EXPECT_NEAR(metric, imperial, std::abs(imperial) * 2e-6);
    }
    // The whole card too: the zero row is the zero typed, its path nought.
    const Outcome json = testing::run([] {
        std::vector<std::string_view> args = metric_load;
        args.insert(args.end(), {"--format", "json", "--to", "200"});
        return args;
    }());
    // This has to stop the test on failure: the output of a refused card is not JSON, and parsing
    // it would throw.
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json card = nlohmann::json::parse(json.out);
    EXPECT_EQ(card["load"]["zero_m"], 91.44);
    EXPECT_EQ(card["load"]["velocity_mps"], 792.5);
    EXPECT_EQ(card["load"]["weight_g"], 11.34);
    // Rows at other ranges are skipped, so without this flag a card lacking the zero row would
    // pass with nothing checked.
    bool zero_row = false;
    for (const nlohmann::json& row : card["rows"]) {
        if (row["range_m"] != 91.44) continue;
        zero_row = true;
        // Without drag, 300 ft at 2600 ft/s takes 0.115 s; the slowing bullet takes slightly
        // longer, and the card gives 0.12.
        EXPECT_EQ(row["time_s"], 0.12) << "as at 100 yd";
    }
    EXPECT_TRUE(zero_row) << json.out;
}

// Each option's bounds are named in the unit typed, round numbers within the program's
// own; a figure on the round bound is taken, one past it refused.
TEST(CardUnits, MetricBoundsAreRoundNumbersInTheUnitTyped) {
    // Bounds are rounded inward, so that a figure on the named bound is also within the program's
    // own: -1500 ft is -457.2 m and is named as -457, while 20000 ft is exactly 6096 m. An option
    // written as "--name=value" replaces the one in metric_load; one written as two words is added
    // to it.
    struct Case {
        std::vector<std::string_view> more;
        const char* message;  // none: taken
    } const cases[] = {
        {{"--zero=4573"}, "--zero 4573: the zero range must be 1 to 4572 metres"},
        {{"--zero=4572", "--to", "100"}, nullptr},
        {{"--sight", "26"}, "--sight 26: the sight height must be -25 to 25 cm"},
        {{"--weight=65"}, "--weight 65: the bullet weight must be 0.1 to 64.7 g"},
        {{"--wind", "161"}, "--wind 161: the wind must be 0 to 160 km/h"},
        {{"--temperature", "60"}, nullptr},
        {{"--temperature", "60.5"}, "--temperature 60.5: the air's figure must be -51 to 60 C"},
        {{"--pressure", "1100"}, "--pressure 1100: the air's figure must be 508 to 1083 hPa"},
        {{"--altitude", "7000"}, "--altitude 7000: the air's figure must be -457 to 6096 m"},
        {{"--vital", "2"}, "--vital 2: the vital zone must be 3 to 60 cm"},
        {{"--min-energy", "1"}, "--min-energy 1: the least energy must be 2 to 13558 J"},
        {{"--min-velocity", "30"}, "--min-velocity 30: the least velocity must be 31 to 1524 m/s"},
        {{"--twist=25"}, "--twist 25: a twist is 26 to 2540 mm per turn, - for a left hand"},
        {{"--length=128"}, "--length 128: a bullet's length is above 0 and at most 127 mm"},
        {{"--velocity-temperature", "0", "--sensitivity", "11"},
         "--sensitivity 11: the sensitivity must be within 10 m/s per C either way"},
        {{"--zero-temperature", "61"}, "--zero-temperature 61: the figure must be -51 C to 60 C"},
        {{"--powder-temperature", "-52"}, "--powder-temperature: the powder's temperature must be -51 to 60 C"},
        {{"--velocity=152"}, "--velocity 152: the G1, G7, G2, G5, G6, G8, GI, GS and RA4 models take 153 to 1524 m/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.more[0]);
        std::vector<std::string_view> args = metric_load;
        if (c.more[0].find('=') != std::string_view::npos) {
            // in place of the load's own
            const std::string_view name = c.more[0].substr(0, c.more[0].find('='));
            const auto at = std::find(args.begin(), args.end(), name);
            // Removes the option and the value after it, so that "--zero=4573" stands in for
            // "--zero" "91.44" and the option is not given twice. The name must be one that
            // metric_load contains, or there is nothing here to erase.
            args.erase(at, at + 2);
        }
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome r = testing::run(args);
        if (c.message == nullptr) {
            // Status 2 is the refusal of an argument. A figure on the bound only has to avoid
            // that, so this case does not ask for a status of 0.
            EXPECT_NE(r.status, 2) << r.err;
        } else {
            EXPECT_EQ(r.status, 2);
            // The whole of the error output is compared, so the message must be the only thing
            // printed there.
            EXPECT_EQ(r.err, "quorvan card: " + std::string(c.message) + "\n");
        }
    }
    // The closed form names its own velocities in m/s.
    EXPECT_EQ(testing::run({"--velocity", "400", "--zero", "91.44", "--coefficient", ".45", "--units", "metric"}).err,
              "quorvan card: --velocity 400: the closed form takes 427 to 1219 m/s (--model g1, g7, g2, g5, g6, g8, "
              "gi, gs or ra4 takes 153 to 1524 m/s)\n");
}

}  // namespace
}  // namespace quorvan
