// The card's model: the closed form in the air of the day and where its table ends, the
// point-mass models on the card, the command line's options for them, and the keys M,
// A, V and the wind's direction on the screen.
#include "card/card_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "card/card_command.h"
#include "card/card_fixture.h"
#include "card/card_screen.h"
#include "card/card_wind_direction.h"
#include "printer/device_port.h"

namespace quorvan {
namespace {

using testing::example_load;
using testing::glyph_rows;
using testing::Outcome;
using testing::run;

CardModel model_of(CardModelKind kind, AirSetting air = {}, float angle = 90) { return {kind, 0.12f, air, angle}; }

// ---------------------------------------------------------------- the figures

// In the standard air the closed form's rows are the results' own; in other air its
// coefficient is scaled by the density ratio, and the Mach number is that air's.
TEST(CardModel, TheClosedFormTakesTheAirThroughItsCoefficient) {
    const LoadData load = example_load(300);
    CardFigures standard(load, model_of(CardModelKind::closed_form), 10);
    for (const float range : {100.0f, 200.0f, 300.0f, 450.0f}) {
        const CardRow expected = card_row(load, range, 10);
        const CardRow row = standard.row(range);
        EXPECT_EQ(row.velocity, expected.velocity) << range;
        EXPECT_EQ(row.path, expected.path) << range;
        EXPECT_EQ(row.time, expected.time) << range;
        EXPECT_EQ(row.drift, expected.drift) << range;
    }
    const AirSetting hot_high{95, 24.0, std::nullopt, 40};
    const Air air = air_of(hot_high);
    CardFigures thin(load, model_of(CardModelKind::closed_form, hot_high), 10);
    LoadData scaled = load;
    scaled.ballistic_coefficient =
        stored_single(static_cast<long double>(load.ballistic_coefficient) / air.density_ratio);
    const CardRow row = thin.row(400);
    EXPECT_EQ(row.velocity, card_row(scaled, 400, 10).velocity);
    EXPECT_GT(row.velocity, standard.row(400).velocity) << "thinner air, less drag";
    EXPECT_NEAR(row.mach, row.velocity / air.speed_of_sound_fps, 1e-5);
}

// V0 3200, C 0.25: Mach 1.38 at 500 yd, 1.15 at 600, 0.94 at 700, 0.75 at 800.
TEST(CardModel, TheClosedFormIsMarkedBelowMach12AndEndsBelowMach09ButAtTheZeroAndTarget) {
    CardFigures figures(example_load(1000), model_of(CardModelKind::closed_form), 10);
    struct Case {
        float range;
        Reach reach;
        bool marked;
    };
    const Case cases[] = {
        {500, Reach::within, false},           {600, Reach::within, true},  {700, Reach::within, true},
        {800, Reach::closed_form_ends, false}, {1000, Reach::within, true},  // the target's row
    };
    for (const Case& c : cases) {
        const CardRow row = figures.row(c.range);
        EXPECT_EQ(row.reach, c.reach) << c.range;
        if (row.reach == Reach::within) {
            EXPECT_EQ(row.past_reach, c.marked) << c.range;
        }
    }
    EXPECT_EQ(figures.reason(figures.row(800)), "the closed form says nothing below Mach 0.9");
    // A zero beyond Mach 0.9 sets the sight from figures that say nothing: no row at all,
    // the nearest ones neither. The point mass flies it.
    LoadData far_zero = example_load(300);
    far_zero.zero_range = 900;
    CardFigures zeroed(far_zero, model_of(CardModelKind::closed_form), 10);
    for (const float range : {25.0f, 300.0f, 850.0f, 900.0f}) {
        EXPECT_EQ(zeroed.row(range).reach, Reach::zero_past_reach) << range;
    }
    EXPECT_EQ(zeroed.reason(zeroed.row(25)), "the zero range is past the closed form's reach");
    EXPECT_EQ(CardFigures(far_zero, model_of(CardModelKind::g1), 10).row(900).reach, Reach::within);
}

// A closed form zeroed past its reach printed nonsense with status 0: 657 inches above the
// line at 100 yards, or 18 million in thin air. It is refused with status 1 and why, on
// the command line and on the screen.
TEST(CardModel, AClosedFormZeroedPastItsReachIsRefused) {
    const std::vector<std::string_view> far = {"--velocity", "2000", "--zero", "600",    "--coefficient",
                                               ".1",         "--to", "100",    "--step", "25"};
    std::vector<std::string_view> thin = far;
    thin.insert(thin.end(), {"--temperature", "40", "--altitude", "5000"});
    for (const auto& args :
         {far, thin, std::vector<std::string_view>{"--velocity", "1400", "--zero", "300", "--coefficient", ".2"}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, card_status::cut_short);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quorvan card: the zero range is past the closed form's reach; --model g1 or g7\n");
    }
    std::vector<std::string_view> g1 = far;
    g1.insert(g1.end(), {"--model", "g1"});
    EXPECT_EQ(run(g1).status, card_status::done);
    // Zeroed within its reach, the same load is a card.
    EXPECT_EQ(run({"--velocity", "2000", "--zero", "100", "--coefficient", ".1", "--to", "100"}).status,
              card_status::done);

    LoadData load = example_load(300);
    load.muzzle_velocity = 2000;
    load.ballistic_coefficient = 0.1f;
    load.zero_range = 600;
    testing::CardRun card(load);
    const Screen& s = card.run();
    EXPECT_EQ(glyph_rows(s, 8, 8), "    25   no figures: beyond the model's reach\n");
    EXPECT_EQ(glyph_rows(s, 23, 23), " No figures: the zero range is past the closed form's reach (M: G1, G7).\n");
}

// The point-mass card: the path crosses the line of sight at the zero range, no row is
// marked, the G7 card flies its own coefficient, and a load the form refuses flies.
TEST(CardModel, PointMassRowsZeroWhereTheLoadIsZeroedAndGoOnPastTheSpeedOfSound) {
    const LoadData load = example_load(300);
    CardFigures g1(load, model_of(CardModelKind::g1), 10);
    CardFigures g7(load, model_of(CardModelKind::g7), 10);
    EXPECT_NEAR(g1.row(200).path, 0, 0.01);
    EXPECT_NEAR(g7.row(200).path, 0, 0.01);
    const CardRow far = g1.row(1500);
    EXPECT_EQ(far.reach, Reach::within);
    EXPECT_LT(far.mach, 0.9f);
    EXPECT_FALSE(far.past_reach);
    // The G7 coefficient .12 is a lighter drag than G1 .25 at these speeds: not the same rows.
    EXPECT_NE(g7.row(500).velocity, g1.row(500).velocity);
    EXPECT_EQ(std::string(model_name(CardModelKind::g7)), "G7 point mass");

    LoadData subsonic = load;
    subsonic.muzzle_velocity = 1050;
    CardFigures slow(subsonic, model_of(CardModelKind::g1), 10);
    EXPECT_EQ(slow.row(300).reach, Reach::within);
    EXPECT_NEAR(slow.row(200).path, 0, 0.01);
    // The energy and come-ups follow from the model's figures as the closed form's do.
    const CardRow row = slow.row(300);
    EXPECT_NEAR(*row.energy, 55 * row.velocity * row.velocity / 450240, 0.01);
    EXPECT_NEAR(row.moa, -row.path / (1.047 * 3), 0.01);
}

TEST(CardModel, TheWindsDirectionTakesItsCrossPart) {
    const LoadData load = example_load(300);
    for (const CardModelKind kind : {CardModelKind::closed_form, CardModelKind::g1}) {
        const float full = CardFigures(load, model_of(kind), 10).row(400).drift;
        EXPECT_NEAR(CardFigures(load, model_of(kind, {}, 30), 10).row(400).drift, full / 2, 0.03 * full);
        EXPECT_NEAR(CardFigures(load, model_of(kind, {}, 270), 10).row(400).drift, -full, 0.01 * full);
    }
}

// A shooter's 12 o'clock wind blows from the target: a head wind. 12h was taken as 360
// degrees (a tail wind: the velocity at 1000 yd up from 1384 to 1408 ft/s), 6h as a head
// wind, 2h as 60 degrees, and --wind-angle 3h was refused.
TEST(CardModel, ClockHoursAreTheShootersOnTheCardAndTheCommandLine) {
    struct Case {
        std::string_view hours;
        float degrees;
    };
    for (const Case c : {Case{"12h", 180}, Case{"3h", 90}, Case{"6h", 0}, Case{"9h", 270}, Case{"2h", 120},
                         Case{"1.5H", 135}, Case{"0h", 180}}) {
        EXPECT_EQ(wind_direction_of(c.hours), c.degrees) << c.hours;
        testing::CardRun card(example_load(300));
        card.terminal.press(char_key('w')).type("10\r" + std::string(c.hours) + "\r");
        card.run();
        EXPECT_EQ(card.view.model.wind_angle, c.degrees) << c.hours;
        const Outcome r = run({"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--wind-angle", c.hours,
                               "--format", "json"});
        EXPECT_EQ(r.status, card_status::done) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["load"]["wind_angle_deg"], c.degrees) << c.hours;
    }
    for (std::string_view refused : {"13h", "-1h", "h", "3hh", "x3h"}) EXPECT_FALSE(wind_direction_of(refused));
    EXPECT_EQ(run({"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--wind-angle", "13h"}).err,
              "quorvan card: --wind-angle '13h': the wind's direction is 0 to 360 degrees or 0 to 12h\n");
    // A head wind slows the point-mass bullet, a tail wind less so.
    const LoadData load = example_load(300);
    const float head = CardFigures(load, model_of(CardModelKind::g1, {}, 180), 10).row(1000).velocity;
    const float tail = CardFigures(load, model_of(CardModelKind::g1, {}, 0), 10).row(1000).velocity;
    EXPECT_LT(head, tail);
}

TEST(CardModel, TheAirIsNamedInTheCardsUnits) {
    EXPECT_EQ(air_name({}), "standard air (59 F, 29.92 inHg, sea level)");
    EXPECT_EQ(air_name({}, Units::metric), "standard air (15 C, 1013.21 hPa, sea level)");
    EXPECT_EQ(air_name({80, 29.5, std::nullopt, 50}), "80 F, 29.5 inHg, humidity 50 %");
    EXPECT_EQ(air_name({std::nullopt, std::nullopt, 5000, std::nullopt}), "41.2 F, 5000 ft (24.89 inHg), humidity 0 %");
}

// ---------------------------------------------------------------- the command line

std::vector<std::string_view> with(std::vector<std::string_view> more) {
    std::vector<std::string_view> args = {"--velocity", "2600", "--zero", "100", "--coefficient", ".365"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The same load in metric units, every figure typed in them.
std::vector<std::string_view> metric_with(std::vector<std::string_view> more) {
    std::vector<std::string_view> args = {"--velocity", "792.48", "--zero",        "91.44",
                                          "--units",    "metric", "--coefficient", ".365"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CardModelCommand, TheModelAndTheAirInEachFormat) {
    const Outcome json = run(with({"--model", "g7", "--temperature", "80", "--pressure", "29.5", "--humidity", "50",
                                   "--wind-angle", "45", "--format", "json"}));
    ASSERT_EQ(json.status, card_status::done) << json.err;
    const nlohmann::json card = nlohmann::json::parse(json.out);
    EXPECT_EQ(card["load"]["model"], "g7");
    EXPECT_EQ(card["load"]["air"], "80 F, 29.5 inHg, humidity 50 %");
    // The air's numbers beside its words: no altitude where the pressure was given.
    EXPECT_EQ(card["load"]["temperature_f"], 80);
    EXPECT_EQ(card["load"]["pressure_inhg"], 29.5);
    EXPECT_EQ(card["load"]["humidity_pct"], 50);
    EXPECT_TRUE(card["load"]["altitude_ft"].is_null());
    EXPECT_EQ(card["load"]["wind_angle_deg"], 45);
    for (const nlohmann::json& row : card["rows"]) {
        EXPECT_TRUE(row["flag"].is_null());
        EXPECT_NEAR(row["mach"].get<double>(), row["velocity_fps"].get<double>() / 1138.8, 0.006);
    }
    const Outcome text = run(with({"--model", "g1", "--altitude", "5000"}));
    EXPECT_NE(text.out.find("\nG1 point mass, 41.2 F, 5000 ft (24.89 inHg), humidity 0 %\n"), std::string::npos)
        << text.out;
    // Metric units take the air in C and hPa.
    const Outcome metric = run(metric_with({"--temperature", "15", "--pressure", "1013.2"}));
    EXPECT_NE(metric.out.find("\nclosed form, 15 C, 1013.2 hPa, humidity 0 %\n"), std::string::npos) << metric.out;
    const nlohmann::json high =
        nlohmann::json::parse(run(metric_with({"--altitude", "1000", "--format", "json"})).out)["load"];
    EXPECT_EQ(high["altitude_m"], 1000);
    EXPECT_NEAR(high["pressure_hpa"].get<double>(), 898.71, 0.001) << "the standard atmosphere's, as the words say";
    EXPECT_EQ(high["temperature_c"], 8.5);
    // Thinner air carries the closed form's bullet faster.
    const auto last_velocity = [](const Outcome& r) {
        const std::string csv = r.out.substr(r.out.rfind("\n500,") + 5);
        return std::stod(csv.substr(0, csv.find(',')));
    };
    EXPECT_GT(last_velocity(run(with({"--format", "csv", "--altitude", "8000"}))),
              last_velocity(run(with({"--format", "csv"}))));
}

TEST(CardModelCommand, VelocitiesTheFormRefusesFlyWithAPointMassModel) {
    EXPECT_EQ(run(with({"--model", "g1"})).status, card_status::done);
    const Outcome subsonic = run({"--velocity", "1050", "--zero", "50", "--coefficient", ".2", "--model", "g1"});
    EXPECT_EQ(subsonic.status, card_status::done) << subsonic.err;
    EXPECT_EQ(run({"--velocity", "500", "--zero", "50", "--coefficient", ".2", "--model", "g7"}).status,
              card_status::done);
}

TEST(CardModelCommand, EveryRefusalHasItsMessageAndStatus2) {
    struct Case {
        std::vector<std::string_view> more;
        const char* message;
    };
    const Case cases[] = {
        {{"--model", "g9"}, "--model 'g9': the models are closed, g1, g7, g2, g5, g6, g8, gi, gs and ra4"},
        {{"--model", "g1", "--model", "g7"}, "--model is given twice"},
        {{"--temperature", "141"}, "--temperature 141: the air's figure must be -60 to 140 F"},
        {{"--temperature", "hot"}, "--temperature 'hot' is not a number"},
        {{"--pressure", "40"}, "--pressure 40: the air's figure must be 15 to 32 inHg"},
        {{"--altitude", "30000"}, "--altitude 30000: the air's figure must be -1500 to 20000 ft"},
        {{"--pressure", "29", "--altitude", "100"}, "give --pressure or --altitude, not both"},
        {{"--humidity", "101"}, "--humidity 101: the air's figure must be 0 to 100 %"},
        {{"--wind-angle", "361"}, "--wind-angle 361: the wind's direction must be 0 to 360 degrees"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(with(c.more));
        EXPECT_EQ(r.status, card_status::bad_input) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quorvan card: " + std::string(c.message) + "\n");
    }
    // Metric units name the bounds in the unit typed, round numbers in it.
    EXPECT_EQ(run(metric_with({"--temperature", "61"})).err,
              "quorvan card: --temperature 61: the air's figure must be -51 to 60 C\n");
    const auto refused = [](std::vector<std::string_view> args) { return run(args).err; };
    EXPECT_EQ(
        refused({"--velocity", "499", "--zero", "100", "--coefficient", ".3", "--model", "g1"}),
        "quorvan card: --velocity 499: the G1, G7, G2, G5, G6, G8, GI, GS and RA4 models take 500 to 5000 ft/s\n");
    EXPECT_EQ(
        refused({"--velocity", "5001", "--zero", "100", "--coefficient", ".3", "--model", "g7"}),
        "quorvan card: --velocity 5001: the G1, G7, G2, G5, G6, G8, GI, GS and RA4 models take 500 to 5000 ft/s\n");
    EXPECT_EQ(refused({"--velocity", "2600", "--zero", "100", "--diameter", ".224", "--weight", "55", "--type", "1",
                       "--model", "g7"}),
              "quorvan card: the catalogue's coefficients are G1 ones: --model g7 needs --coefficient with a G7 one\n");
}

// ---------------------------------------------------------------- the keys

struct CardRun : testing::ScriptedConsole {
    explicit CardRun(const LoadData& card_load) : load(card_load), view(opening_view(card_load)) {}
    LoadData load;
    DevicePort port{"/dev/null"};
    Printer printer{port};
    CardView view;

    const Screen& run() {
        terminal.press(keys::escape);
        run_range_card(console, printer, load, view);
        return terminal.waits.back();
    }
};

TEST(CardModelKeys, MGoesThroughTheModelsAndG7AsksItsCoefficient) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('m'));                                                     // G1
    card.terminal.press(char_key('M')).type(".12\r");                                       // G7, its coefficient asked
    for (int model = 0; model < 7; ++model) card.terminal.press(char_key('m')).type("\r");  // G2 to RA4, .12
    card.terminal.press(char_key('m'));                                                     // the closed form
    card.terminal.press(char_key('m')).press(char_key('m')).type("\r");                     // G1, then G7 offering .12
    const Screen& g7 = card.run();
    const auto& waits = card.terminal.waits;
    const auto count = [&](int row, const std::string& text) {
        int n = 0;
        for (const Screen& wait : waits) n += glyph_rows(wait, row, row) == text + "\n";
        return n;
    };
    EXPECT_EQ(glyph_rows(waits[1], 4, 4),
              " Crosswind   10 mph        Step        25 yd         Model       G1 point mass\n");
    EXPECT_EQ(glyph_rows(waits[1], 2, 2).substr(27, 26), "Coefficient .25 G1        ");
    // The G1 model's own figures at the zero, where its path is within a thousandth of an
    // inch of the line of sight.
    EXPECT_EQ(glyph_rows(waits[1], 15, 15).substr(0, 36), "   200     2441    728     0.0   0.0");
    // Asked twice; the second time row 24 offers the last one typed.
    EXPECT_EQ(count(23, " G7 coefficient  >"), 2);
    EXPECT_GE(count(24, " Above 0 and below 1"), 1);
    // Each model after G7 offers it too, and G7 itself the second time.
    EXPECT_EQ(count(24, " Above 0 and below 1; Enter alone keeps .12"), 8);
    EXPECT_EQ(count(23, " RA4 coefficient  >"), 1);
    EXPECT_EQ(count(4, " Crosswind   10 mph        Step        25 yd         Model       closed form"), 2);
    EXPECT_EQ(glyph_rows(g7, 4, 4).substr(53), "Model       G7 point mass\n");
    EXPECT_EQ(glyph_rows(g7, 2, 2).substr(27, 26), "Coefficient .12 G7        ");
    EXPECT_EQ(card.view.model.g7_coefficient, 0.12f);
}

TEST(CardModelKeys, ARefusedSettingLeavesTheCardAsItWas) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('m')).press(char_key('m')).type("1.5\r");  // not a G7 coefficient
    card.terminal.press(char_key('a')).type("200\r");                       // no such air
    card.terminal.press(char_key('w')).type("10\r13h\r");                   // no such hour
    card.terminal.press(char_key('v')).type("6000\r");                      // too fast
    card.run();
    // Each refusal's message on row 23 of the card drawn after it.
    const auto shown = [&](const std::string& message) {
        int waits = 0;
        for (const Screen& wait : card.terminal.waits) waits += glyph_rows(wait, 23, 23) == " " + message + "\n";
        return waits;
    };
    EXPECT_EQ(shown("A G7 coefficient is above 0 and below 1: the model stays G1."), 1);
    EXPECT_EQ(shown("Temperature 200 is refused: the air is unchanged."), 1);
    EXPECT_EQ(shown("The wind's direction is 0 to 360 degrees or 0 to 12h: it is unchanged."), 1);
    EXPECT_EQ(shown("The G1 point mass takes 500 to 5000 ft/s: the velocity is unchanged."), 1);
    EXPECT_EQ(card.view.model.kind, CardModelKind::g1);
    EXPECT_EQ(card.view.model.air, AirSetting{});
    EXPECT_EQ(card.view.model.wind_angle, 90);
    EXPECT_EQ(card.view.velocity, 0);
}

// The air's bounds are the program's, in inHg and F: a metric card takes 1013 hPa (29.91
// inHg) and 15 C, where the same figures typed as inHg and F are refused.
TEST(CardModelKeys, AMetricCardChecksTheAirInTheProgramsUnits) {
    CardRun metric(example_load(300));
    metric.terminal.press(char_key('u')).press(char_key('a')).type("15\r1013\r\r");
    const Screen& s = metric.run();
    EXPECT_EQ(glyph_rows(s, 1, 1).substr(51), "15 C, 1013 hPa, humidity 0 %\n");
    ASSERT_TRUE(metric.view.model.air.pressure_inhg);
    EXPECT_NEAR(*metric.view.model.air.pressure_inhg, 29.914, 0.001);
    EXPECT_NEAR(*metric.view.model.air.temperature_f, 59, 1e-4);
    CardRun imperial(example_load(300));
    imperial.terminal.press(char_key('a')).type("15\r1013\r");
    const Screen& refused = imperial.run();
    EXPECT_EQ(glyph_rows(refused, 23, 23), " Station pressure 1013 is refused: the air is unchanged.\n");
    EXPECT_EQ(imperial.view.model.air, AirSetting{});
}

TEST(CardModelKeys, TheAirTheDirectionAndTheVelocityAsTyped) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('a')).type("80\r29.5\r50\r");  // a pressure: no altitude asked
    card.terminal.press(char_key('w')).type("10\r4.5h\r");      // from half past four: 45 degrees
    card.terminal.press(char_key('m'));                         // G1
    card.terminal.press(char_key('v')).type("1050\r");          // subsonic, the point mass's
    card.terminal.press(char_key('m')).type(".12\r");           // G7
    for (int model = 0; model < 7; ++model) card.terminal.press(char_key('m')).type("\r");  // G2 to RA4, .12
    card.terminal.press(char_key('m'));  // not the closed form at 1050 ft/s
    const Screen& s = card.run();
    EXPECT_EQ(glyph_rows(s, 1, 1), " RANGE CARD  223 Rem                             80 F, 29.5 inHg, humidity 50 %\n");
    EXPECT_EQ(glyph_rows(s, 2, 2).substr(53), "Velocity    1050 ft/s\n");
    EXPECT_EQ(glyph_rows(s, 4, 4), " Wind        10 mph 45 deg Step        25 yd         Model       G1 point mass\n");
    EXPECT_EQ(glyph_rows(s, 23, 23), " The closed form takes 1400 to 4000 ft/s: G1 in its place.\n");
    EXPECT_EQ(card.view.model.air, (AirSetting{80, 29.5, std::nullopt, 50}));
    EXPECT_EQ(card.view.model.wind_angle, 45);
    EXPECT_EQ(card.view.velocity, 1050);
}

// A metric card's prompts named their limits as the conversions left them ("-51.11111 to
// 60", "426.72 to 1219.2"): each is a round number in its unit, and checked as stated.
TEST(CardModelKeys, AMetricCardStatesRoundLimits) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('u'));
    card.terminal.press(char_key('a')).type("-10\r1013\r50\r");
    card.terminal.press(char_key('v')).type("1220\r");  // past 1219 m/s
    card.run();
    const auto hinted = [&](const std::string& hint) {
        int waits = 0;
        for (const Screen& wait : card.terminal.waits) waits += glyph_rows(wait, 24, 24) == " " + hint + "\n";
        return waits > 0;
    };
    EXPECT_TRUE(hinted("In C, -51 to 60; Enter alone keeps the standard air's"));
    EXPECT_TRUE(hinted("In hPa, 508 to 1083; Enter alone keeps the standard air's"));
    EXPECT_TRUE(hinted("In m/s, 427 to 1219 for the closed form; Enter alone keeps 975.36"));
    EXPECT_NEAR(*card.view.model.air.pressure_inhg, 1013 / 33.86388640341, 1e-4);
    EXPECT_EQ(card.view.velocity, 0);
    int refused = 0;
    for (const Screen& wait : card.terminal.waits) {
        refused += glyph_rows(wait, 23, 23) == " The closed form takes 427 to 1219 m/s: the velocity is unchanged.\n";
    }
    EXPECT_EQ(refused, 1);
}

// Enter alone at a prompt of the card kept nothing: W, Enter, Enter set 0 mph, and A with
// four Enters gave the standard air back. It keeps the value shown; Escape at any prompt
// leaves the setting as it was and closes the prompt, where it erased the line.
TEST(CardModelKeys, EnterKeepsTheValueShownAndEscapeLeavesTheSetting) {
    CardRun card(example_load(300));
    card.terminal.press(char_key('w')).type("15\r120\r");  // 15 mph from 120 degrees
    card.terminal.press(char_key('w')).type("\r\r");       // kept
    card.terminal.press(char_key('a')).type("80\r\r3000\r50\r");
    card.terminal.press(char_key('a')).type("\r\r\r\r");                  // kept
    card.terminal.press(char_key('a')).type("40\r").press(keys::escape);  // left as it was
    card.terminal.press(char_key('w')).type("30").press(keys::escape);    // likewise
    card.terminal.press(char_key('w')).type("20\r").press(keys::escape);  // the speed taken, the direction kept
    card.terminal.press(char_key('v')).type("3000").press(keys::escape);
    card.terminal.press(char_key('m')).press(char_key('m')).type(".3").press(keys::escape);  // stays G1
    const Screen& s = card.run();
    EXPECT_EQ(card.view.wind, 20);
    EXPECT_EQ(card.view.model.wind_angle, 120);
    EXPECT_EQ(card.view.model.air, (AirSetting{80, std::nullopt, 3000, 50}));
    EXPECT_EQ(card.view.velocity, 0);
    EXPECT_EQ(card.view.model.kind, CardModelKind::g1);
    EXPECT_EQ(glyph_rows(s, 4, 4), " Wind        20 mph 120    Step        25 yd         Model       G1 point mass\n");
    EXPECT_EQ(glyph_rows(s, 23, 24).substr(0, 2), "\n ");  // no prompt left open, no message
    // Each prompt says what Enter alone keeps.
    const auto hinted = [&](const std::string& hint) {
        int waits = 0;
        for (const Screen& wait : card.terminal.waits) waits += glyph_rows(wait, 24, 24) == " " + hint + "\n";
        return waits > 0;
    };
    EXPECT_TRUE(hinted("Enter alone keeps 15 mph"));
    EXPECT_TRUE(hinted("In F, -60 to 140; Enter alone keeps 80"));
    EXPECT_TRUE(hinted("In ft, -1500 to 20000; Enter alone keeps 3000"));
    EXPECT_TRUE(hinted("In inHg, 15 to 32; Enter alone keeps the standard air's"));
}

}  // namespace
}  // namespace quorvan
