// `quorvan card` with the rifle's own figures and the chance of a hit: the powder's
// temperature in the heading, truing to observations and to a velocity down range in
// every format, the hit chance's columns, and every refusal with its status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "card/card_fixture.h"
#include "flight/angles.h"
#include "flight/point_mass.h"

namespace quorvan {
namespace {

using testing::Outcome;
using testing::run;

// The known load: G1 .5 at 2700 ft/s, zeroed at 100 yd, to 1000 yd every 100.
std::vector<std::string_view> known(std::vector<std::string_view> more = {}) {
    // The options are views, not copies: here they point at string literals, and text passed in
    // `more` has to outlive the run. The load names each of these options once, so a caller adds
    // only options that are not in this list.
    std::vector<std::string_view> args = {"--velocity", "2700", "--zero", "100",  "--coefficient", ".5",
                                          "--model",    "g1",   "--to",   "1000", "--step",        "100"};
    // The additions go behind the load's own options, so a failing case reads as the known load
    // plus what was changed.
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// parse throws on anything that is not JSON, so a run that was refused and wrote nothing ends the
// calling test with an exception, even where the test does not check the status first.
nlohmann::json json_of(const Outcome& r) { return nlohmann::json::parse(r.out); }

// The path (in) of the known load's card at a range, as its JSON gives it.
double known_path(double range) {
    // The whole command runs again for each call, so the figure is what a reader of the card would
    // see, with the rounding of its JSON. Only the ranges of the known load's table can be found,
    // every 100 yd up to 1000; whole yards compare exactly as doubles.
    const nlohmann::json card = json_of(run(known({"--format", "json"})));
    for (const auto& row : card["rows"]) {
        if (row["range_yd"] == range) return row["path_in"];
    }
    // A range without a row gives NAN and not 0, because 0 is a real path: the bullet on the line
    // of sight.
    return NAN;
}

TEST(CardSolve, ThePowdersTemperatureMovesTheVelocityAndTheHeadingSaysHow) {
    // The powder is 20 F warmer than when the velocity was measured: 2650 + 1.2 x 20 = 2674 ft/s.
    // Both the line that explains the sum and the muzzle velocity in the load have to carry the
    // new figure.
    const Outcome r = run({"--velocity", "2650", "--zero", "100", "--coefficient", ".5", "--model", "g1",
                           "--velocity-temperature", "59", "--powder-temperature", "79", "--sensitivity", "1.2"});
    ASSERT_EQ(r.status, card_status::done) << r.err;
    EXPECT_NE(r.out.find("\nVelocity 2674 ft/s: 2650 at 59 F + 1.2 ft/s per F x 20 F\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Muzzle velocity 2674 ft/s"), std::string::npos);

    // Today's powder defaults to today's air; metric options are in C and m/s per C.
    const Outcome metric =
        run({"--velocity", "807.72", "--zero", "91.44", "--coefficient", ".5", "--model", "g1", "--units", "metric",
             "--temperature", "-5", "--velocity-temperature", "15", "--sensitivity", "0.5", "--format", "json"});
    // The metric load is the same one: 807.72 m/s is 2650 ft/s and 91.44 m is 100 yd. With no
    // --powder-temperature, the velocity has to fall from 807.72 to 797.72 m/s.
    ASSERT_EQ(metric.status, card_status::done) << metric.err;
    const nlohmann::json card = json_of(metric);
    // 0.5 m/s per C over -20 C is 10 m/s, 32.8 ft/s.
    EXPECT_NEAR(card["load"]["velocity_mps"].get<double>(), 2650 * 0.3048 - 10, 0.05) << "to a tenth of a m/s";
    // Had the powder not followed the air down to -5 C, the two temperatures would not be 20 C
    // apart and the velocity above would be wrong as well. Both have to come back in Celsius, as
    // they were typed.
    EXPECT_NEAR(card["powder"]["fired_at_c"].get<double>(), -5, 1e-3);
    EXPECT_NEAR(card["powder"]["measured_at_c"].get<double>(), 15, 1e-3);
}

TEST(CardSolve, ObservationsOfTheKnownLoadTrueTheVelocityInEveryFormat) {
    // The observations are the known load's own paths at 2700 ft/s, so the right answer is known
    // beforehand. The two strings are named variables because `args` and its copies below hold
    // views of them through all three runs.
    const std::string at_300 = "300:" + std::to_string(known_path(300)) + "in";
    const std::string at_800 = "800:" + std::to_string(known_path(800)) + "in";
    std::vector<std::string_view> args = {"--velocity", "2600", "--zero",  "100",     "--coefficient", ".5",
                                          "--model",    "g1",   "--to",    "1000",    "--observed",    at_300,
                                          "--observed", at_800, "--solve", "velocity"};
    // Each format gets its own copy of the arguments, so `args` stays without a --format and
    // serves the text run further down.
    std::vector<std::string_view> json_args = args;
    json_args.insert(json_args.end(), {"--format", "json"});
    const Outcome json = run(json_args);
    ASSERT_EQ(json.status, card_status::done) << json.err;
    const nlohmann::json card = json_of(json);
    EXPECT_EQ(card["trued"]["solved"], "velocity");
    EXPECT_EQ(card["trued"]["before"], 2600);
    // The run was told 2600 ft/s, 100 below the load that made the observations, so the solver has
    // to move the velocity to pass. One foot per second leaves room for the rounding of the
    // observed paths.
    EXPECT_NEAR(card["trued"]["value"].get<double>(), 2700, 1.0);
    ASSERT_EQ(card["trued"]["residuals_moa"].size(), 2u);
    // One velocity has to satisfy both ranges at once. Small residuals at 300 and 800 yd together
    // show a real fit, where a single observation could be met by a wrong load.
    for (const auto& residual : card["trued"]["residuals_moa"]) EXPECT_LT(std::abs(residual.get<double>()), 0.05);
    EXPECT_NEAR(card["load"]["velocity_fps"].get<double>(), 2700, 1.0);
    EXPECT_EQ(card["load"]["velocity_trued"], true) << "the trued velocity marked beside it";
    // Only the solved figure is marked: the coefficient was typed at its true .5 and has to stay
    // unmarked.
    EXPECT_FALSE(card["load"].contains("coefficient_trued"));

    const Outcome text = run(args);
    ASSERT_EQ(text.status, card_status::done) << text.err;
    EXPECT_NE(text.out.find("\nTrued velocity 2700"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" (before 2600 ft/s), residuals "), std::string::npos) << text.out;

    std::vector<std::string_view> csv_args = args;
    csv_args.insert(csv_args.end(), {"--format", "csv"});
    const Outcome csv = run(csv_args);
    ASSERT_EQ(csv.status, card_status::done) << csv.err;
    // The trued line has to come first, as a # line. The column heading is searched with a line
    // break before it, so it must start a later line of its own.
    EXPECT_TRUE(csv.out.starts_with("# Trued velocity 2700")) << csv.out;
    EXPECT_NE(csv.out.find("\nrange_yd,"), std::string::npos);
}

TEST(CardSolve, AVelocityDownRangeGivesTheCoefficient) {
    const nlohmann::json card = json_of(run(known({"--format", "json"})));
    // If the table had no row at 600 yd this would stay 0, and the pair sent below would be
    // refused, since a velocity down range must be above 0. The status check then stops the test.
    double at_600 = 0;
    for (const auto& row : card["rows"]) {
        if (row["range_yd"] == 600) at_600 = row["velocity_fps"];
    }
    const std::string pair = "600:" + std::to_string(at_600);
    // The command starts from .3 while the velocity at 600 yd comes from a bullet of .5, so
    // handing back the typed coefficient fails the check on the value.
    const Outcome r = run({"--velocity", "2700", "--zero", "100", "--coefficient", ".3", "--model", "g1", "--to",
                           "1000", "--velocity-at", pair, "--solve", "coefficient", "--format", "json"});
    ASSERT_EQ(r.status, card_status::done) << r.err;
    const nlohmann::json trued = json_of(r)["trued"];
    EXPECT_EQ(trued["solved"], "coefficient");
    // The comparison is exact, so the JSON has to give 0.3 as it was typed. The nearest float
    // written out in full, 0.3000000119, would fail.
    EXPECT_EQ(trued["before"].get<double>(), 0.3);
    // The velocity is shown to the foot per second: within it the coefficient is .5 to 0.3 %.
    EXPECT_NEAR(trued["value"].get<double>(), 0.5, 0.5 * 0.003);
    // Residuals belong to observed paths. This run has a velocity and no observation, so the list
    // is there but empty.
    EXPECT_TRUE(trued["residuals_moa"].empty());
    EXPECT_EQ(json_of(r)["load"]["coefficient_trued"], true);
    EXPECT_FALSE(json_of(r)["load"].contains("velocity_trued"));
}

// A model that asks its own coefficient (G7) flies the trued one, and the load says so in
// the JSON and the text: the coefficient written is the one flown, not the one typed.
TEST(CardSolve, ATruedG7CoefficientIsTheLoadsInTheJsonAndTheText) {
    // The shared part has neither a coefficient nor a format. The run that makes the velocity adds
    // .25, and the run that has to find it again adds .2.
    const std::vector<std::string_view> g7 = {"--velocity", "2700", "--zero", "100",    "--model",
                                              "g7",         "--to", "1000",   "--step", "100"};
    std::vector<std::string_view> args = g7;
    args.insert(args.end(), {"--coefficient", ".25", "--format", "json"});
    const nlohmann::json known_g7 = json_of(run(args));
    double at_600 = 0;
    for (const auto& row : known_g7["rows"]) {
        if (row["range_yd"] == 600) at_600 = row["velocity_fps"];
    }
    // `pair` has to live to the end of the test: `args` keeps a view of it, and the text run at
    // the end uses those arguments again.
    const std::string pair = "600:" + std::to_string(at_600);
    args = g7;
    args.insert(args.end(),
                {"--coefficient", ".2", "--velocity-at", pair, "--solve", "coefficient", "--format", "json"});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, card_status::done) << r.err;
    const nlohmann::json card = json_of(r);
    EXPECT_NEAR(card["trued"]["value"].get<double>(), 0.25, 0.25 * 0.003);
    // The check that matters here: a load still showing the typed .2 would miss the trued value,
    // about .25, by far more than 1e-5.
    EXPECT_NEAR(card["load"]["coefficient"].get<double>(), card["trued"]["value"].get<double>(), 1e-5);
    EXPECT_EQ(card["load"]["coefficient_trued"], true);
    // This drops exactly --format and json, which works only while they are the last two arguments
    // inserted above.
    args.resize(args.size() - 2);  // the text card: its load line says the same
    const Outcome text = run(args);
    // The expected text is built from the coefficient in the JSON, so both formats must show the
    // same digits. The comma behind the number keeps a longer number that merely begins with these
    // digits from matching.
    EXPECT_NE(text.out.find(", coefficient " + free_text(card["load"]["coefficient"].get<float>()) + ","),
              std::string::npos)
        << text.out;
}

TEST(CardSolve, WhatCannotBeTruedIsStatus1AndBadInputStatus2) {
    struct Case {
        std::vector<std::string_view> more;
        int status;
        // The start of the message, after the program's name. The rest is left open, so an entry
        // may stop before the figures or the wording that follow.
        const char* err;
    };
    // Each entry is added to the known load, which is good by itself, so the refusal comes from
    // the entry. The two velocity limits work out as 2700 + 20 x (140 + 60) = 6700 ft/s, and 2700
    // + 20 x (-60 - 59) = 320 ft/s on the zero day, the powder's velocity being taken as measured
    // at 59 F. In the second, today's velocity is 2700 + 20 x (140 - 59) = 4320 ft/s, inside the
    // limits, so only the zero day can be refused.
    const Case cases[] = {
        {{"--observed", "300:4.7", "--observed", "800:40", "--solve", "velocity"},
         card_status::unfit,
         "the observations disagree by "},
        {{"--observed", "1000:1", "--solve", "velocity"},
         card_status::unfit,
         "no velocity from 500 to 5000 ft/s fits the observations"},
        {{"--velocity-at", "1000:2690", "--solve", "coefficient"}, card_status::unfit, "no coefficient above 0"},
        {{"--observed", "1200:30", "--solve", "velocity"},
         card_status::bad_input,
         "--observed at 1200 yd: the range must be above 0 and within the table's (1000 yd)"},
        {{"--observed", "0:3", "--solve", "velocity"}, card_status::bad_input, "--observed at 0 yd"},
        {{"--observed", "300", "--solve", "velocity"},
         card_status::bad_input,
         "--observed '300': RANGE:VALUE with moa, mil or in after it"},
        {{"--observed", "300:3furlongs", "--solve", "velocity"}, card_status::bad_input, "--observed '300:3furlongs'"},
        {{"--velocity-at", "300:2800", "--solve", "coefficient"},
         card_status::bad_input,
         "--velocity-at: the velocity down range must be above 0 and below the muzzle's (2700 ft/s)"},
        {{"--velocity-at", "300:2500", "--solve", "velocity"},
         card_status::bad_input,
         "two velocities give the coefficient: --velocity-at needs --solve coefficient"},
        {{"--observed", "300:3"}, card_status::bad_input, "--observed needs --solve velocity or --solve coefficient"},
        {{"--solve", "velocity"}, card_status::bad_input, "--solve needs --observed or --velocity-at"},
        {{"--solve", "twist"}, card_status::bad_input, "--solve 'twist': velocity or coefficient"},
        {{"--solve", "velocity", "--solve", "velocity"}, card_status::bad_input, "--solve is given twice"},
        {{"--target", "10"}, card_status::bad_input, "--target '10': WxH, two numbers"},
        {{"--target", "10x0"}, card_status::bad_input, "--target: the target's size must be above 0"},
        {{"--target", "10x10", "--target-circle", "8"}, card_status::bad_input, "give one --target or"},
        {{"--velocity-sd", "10"}, card_status::bad_input, "--velocity-sd needs --target WxH or --target-circle D"},
        {{"--target", "10x10", "--velocity-sd", "-1"}, card_status::bad_input, "--velocity-sd -1: the velocity's"},
        {{"--target", "10x10", "--samples", "99"},
         card_status::bad_input,
         "--samples 99: the samples must be 100 to 1000000"},
        {{"--target", "10x10", "--samples", "1e4"}, card_status::bad_input, "--samples '1e4': not a whole number"},
        {{"--target", "10x10", "--group", "1", "--group-shots", "1"},
         card_status::bad_input,
         "--group-shots 1: a group has 2 to 30 shots"},
        {{"--target", "10x10", "--seed", "-3"}, card_status::bad_input, "--seed '-3'"},
        {{"--sensitivity", "25"}, card_status::bad_input, "--sensitivity 25: the sensitivity must be within 20"},
        {{"--powder-temperature", "200"}, card_status::bad_input, "--powder-temperature: the powder's temperature"},
        {{"--velocity-temperature", "-60", "--powder-temperature", "140", "--sensitivity", "20"},
         card_status::bad_input,
         "the velocity at the powder's temperature, 6700 ft/s, is outside"},
        {{"--zero-pressure", "25", "--zero-altitude", "100"},
         card_status::bad_input,
         "give --zero-pressure or --zero-altitude, not both"},
        {{"--zero-temperature", "-70"}, card_status::bad_input, "--zero-temperature -70: the figure must be -60 F to"},
        {{"--zero-humidity", "101"}, card_status::bad_input, "--zero-humidity 101: the figure must be 0 % to 100 %"},
        {{"--zero-powder-temperature", "x"}, card_status::bad_input, "--zero-powder-temperature 'x': not a number"},
        {{"--zero-powder-temperature", "-60", "--powder-temperature", "140", "--sensitivity", "20"},
         card_status::bad_input,
         "the velocity on the zero day, 320 ft/s, is outside the model's 500 to 5000 ft/s"},
        {{"--zero-temperature", "20", "--zero-temperature", "20"},
         card_status::bad_input,
         "--zero-temperature is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.more));
        const Outcome r = run(known(c.more));
        EXPECT_EQ(r.status, c.status);
        // A refused run must leave the output empty, with no half-written card, and put its reason
        // in the error text as a finished line.
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with(std::string("quorvan card: ") + c.err)) << r.err;
        EXPECT_TRUE(r.err.ends_with("\n"));
    }
    // The closed form has no such inputs.
    const Outcome closed = run(
        {"--velocity", "2700", "--zero", "100", "--coefficient", ".5", "--observed", "300:3", "--solve", "velocity"});
    // These three runs name no --model, which is what gives them the closed form. Their other
    // options are valid, so the model is the reason for the refusal.
    EXPECT_EQ(closed.status, card_status::bad_input);
    EXPECT_TRUE(closed.err.starts_with("quorvan card: truing needs a point-mass model")) << closed.err;
    const Outcome closed_hit = run({"--velocity", "2700", "--zero", "100", "--coefficient", ".5", "--target", "10x10"});
    EXPECT_EQ(closed_hit.status, card_status::bad_input);
    const Outcome closed_zero =
        run({"--velocity", "2700", "--zero", "100", "--coefficient", ".5", "--zero-temperature", "20"});
    EXPECT_EQ(closed_zero.status, card_status::bad_input);
    EXPECT_TRUE(closed_zero.err.starts_with("quorvan card: the zero's own day flies the point-mass model"))
        << closed_zero.err;
}

TEST(CardSolve, TheHitChanceIsAColumnSetOfEveryRowTheSameForTheSameSeed) {
    const std::vector<std::string_view> hit = {"--target",  "10x10", "--velocity-sd", "12",   "--group",  "1",
                                               "--wind-sd", "2",     "--samples",     "2000", "--format", "json"};
    const Outcome r = run(known(hit));
    ASSERT_EQ(r.status, card_status::done) << r.err;
    const nlohmann::json card = json_of(r);
    EXPECT_EQ(card["hit"]["samples"], 2000);
    // Neither --seed nor --group-shots is given, so 1 and 5 are the defaults. The text card's
    // expected lines further down rest on the same two.
    EXPECT_EQ(card["hit"]["seed"], 1);
    EXPECT_EQ(card["hit"]["group_shots"], 5);
    const nlohmann::json& rows = card["rows"];
    ASSERT_EQ(rows.size(), 10u);
    // Above any percentage, so the first row passes whatever its chance is; from then on each row
    // is held against the one before it.
    double before = 101;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dump());
        const double pct = row["hit_pct"];
        // With 2000 samples a chance near 50 % scatters by about 1.1 points, sqrt(0.5 x 0.5 /
        // 2000), so a farther row may come out slightly higher than the nearer one. Three points
        // allow for that; a larger sample would permit a tighter limit.
        EXPECT_LE(pct, before + 3);  // farther, fewer hits (give or take the draws)
        EXPECT_GT(row["spread_v_in"].get<double>(), 0);
        EXPECT_GT(row["spread_h_in"].get<double>(), 0);
        before = pct;
    }
    EXPECT_EQ(rows[0]["hit_pct"], 100);
    EXPECT_LT(rows[9]["hit_pct"].get<double>(), 50);
    // The whole output is compared, not just the chances: the same arguments must give the same
    // bytes, which holds only if the draws start from the seed and nothing else.
    EXPECT_EQ(run(known(hit)).out, r.out);
    std::vector<std::string_view> other = hit;
    other.insert(other.end(), {"--seed", "2"});
    EXPECT_NE(run(known(other)).out, r.out);

    // CSV: three columns after the flag; metric: in centimetres.
    const Outcome metric =
        run({"--velocity", "822.96", "--zero",   "91.44", "--coefficient",   ".5", "--model",       "g1",
             "--to",       "1000",   "--step",   "100",   "--target-circle", "25", "--velocity-sd", "4",
             "--units",    "metric", "--format", "csv",   "--samples",       "500"});
    ASSERT_EQ(metric.status, card_status::done) << metric.err;
    // The line break at the end of the searched text makes the three hit columns the last of the
    // heading, behind the flag. Their names carry cm because the card is metric, and the target's
    // 25 is read as centimetres too.
    EXPECT_NE(metric.out.find(",jump_moa,flag,hit_pct,spread_v_cm,spread_h_cm\n"), std::string::npos) << metric.out;
    EXPECT_NE(metric.out.find("# Chance of a first hit on a 25 cm circle held at its centre, 500 samples, seed 1\n"),
              std::string::npos)
        << metric.out;
}

TEST(CardSolve, TheTextCardShowsTheHitTableUnderItsTable) {
    const Outcome r = run(known({"--target", "10x10", "--velocity-sd", "15", "--group", "1", "--samples", "1000"}));
    ASSERT_EQ(r.status, card_status::done) << r.err;
    // A group of 1 MOA across five shots is taken as about 3.07 sigma wide, which gives the 0.326
    // MOA in the line. The 5 is the default number of shots.
    EXPECT_NE(r.out.find("\nChance of a first hit on a 10 x 10 in target held at its centre, 1000 samples, seed 1\n"
                         "  one sigma: velocity SD 15 ft/s, group 1 MOA of 5 shots (0.326 MOA one sigma)\n"),
              std::string::npos)
        << r.out;
    // This heading ends after "hit", where the one above goes on with the target, so the two
    // searches cannot find the same line. The blanks are part of the check: they hold the columns'
    // widths, and the first row must show a full 100.0.
    EXPECT_NE(r.out.find("\nChance of a first hit\n"
                         "  Range     Hit      Vert      Horz\n"
                         "     yd       %     in SD     in SD\n"
                         "    100   100.0"),
              std::string::npos)
        << r.out;
}

AirSetting air_at(double temperature_f, std::optional<double> pressure = {}, std::optional<double> altitude = {},
                  std::optional<double> humidity = {}) {
    // The values are filled in by position: temperature, pressure, altitude, humidity. A change in
    // the order of AirSetting's fields would swap them without an error. A figure left out stays
    // empty and is settled by air_of.
    return AirSetting{temperature_f, pressure, altitude, humidity};
}

// The known load's shot without a wind, zeroed at `zero_yd`, as the card flies it.
Shot calm_shot(double velocity, double zero_yd, const AirSetting& air) {
    // These figures repeat by hand what the command flies for the known load. The 1.5 in sight is
    // not among the options the tests pass, so it has to equal the command's own default; if that
    // changes, this must follow.
    Shot shot;
    shot.drag = DragFunction::g1;
    shot.coefficient = 0.5;
    shot.muzzle_velocity = velocity;
    shot.sight_height = 1.5;
    shot.zero_range = zero_yd;
    shot.air = air_of(air);
    return shot;
}

// The path at the zero range today, flown by hand at the launch angle of the zero day.
double flown_shift(const Shot& zero_day, const Shot& today) {
    // The zero day's angle puts its bullet on the line of sight at the zero range, where the path
    // is 0. Flown today at the same angle, whatever path is left at that range is the shift: above
    // 0 is high, below is low. Both shots must have the same zero range.
    const std::optional<double> angle = solve_zero(zero_day);
    // NAN makes the caller's comparisons fail, so a zero that cannot be solved does not pass as no
    // shift.
    if (!angle) return NAN;
    return FlightPath(today, *angle).at(today.zero_range)->path;
}

// A rifle zeroed in another air or with its powder at another temperature: the card says
// how far today moves the point of impact at the zero range, as the model flown by hand
// from the zero day's launch angle does.
TEST(CardSolve, TheZeroDaysShiftIsTheZeroDaysAngleFlownToday) {
    // Each case says the same thing twice: `more` as options for the command, the other fields as
    // the conditions flown by hand. A change to one side needs the same change on the other.
    struct Case {
        std::vector<std::string_view> more;
        double zero_yd;
        AirSetting today_air;
        double today_velocity;
        AirSetting zero_air;
        double zero_velocity;
    };
    // In the first case the powder follows the zero day's air: 2700 + 1.2 x (20 - 59) = 2653.2
    // ft/s then, 2700 today. In the second both days differ from 59 F: 2641.5 ft/s today against
    // 2731.5 on the zero day. Empty air settings stand for the command's default air.
    const Case cases[] = {
        // A colder zero day, its powder colder with it: today's faster bullet hits high.
        {{"--zero-temperature", "20", "--sensitivity", "1.2"}, 100, {}, 2700, air_at(20), 2700 + 1.2 * (20 - 59)},
        // Zeroed warm, fired in the cold: low.
        {{"--temperature", "20", "--zero-temperature", "80", "--sensitivity", "1.5"},
         100,
         air_at(20),
         2700 + 1.5 * (20 - 59),
         air_at(80),
         2700 + 1.5 * (80 - 59)},
        // The powder alone, the air the same.
        {{"--zero-powder-temperature", "100", "--sensitivity", "1", "--zero", "300"}, 300, {}, 2700, air_at(59), 2741},
        // Zeroed in the thin air of a mountain: at sea level the bullet drops more.
        {{"--zero-altitude", "6000", "--zero", "600"}, 600, {}, 2700, air_at(59, {}, 6000), 2700},
        {{"--zero-pressure", "25", "--zero-humidity", "80", "--zero", "600"},
         600,
         {},
         2700,
         air_at(59, 25, {}, 80),
         2700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.more));
        std::vector<std::string_view> args = {"--velocity", "2700", "--coefficient", ".5",  "--model", "g1",
                                              "--wind",     "0",    "--format",      "json"};
        // The cases zeroed at 300 and 600 yd bring their own --zero in `more`, so it is added only
        // for the others and is never given twice.
        if (c.zero_yd == 100) args.insert(args.end(), {"--zero", "100"});
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, card_status::done) << r.err;
        const nlohmann::json card = json_of(r);
        const double flown = flown_shift(calm_shot(c.zero_velocity, c.zero_yd, c.zero_air),
                                         calm_shot(c.today_velocity, c.zero_yd, c.today_air));
        // Without this a case whose two days hardly differ would agree with the card near 0 and
        // prove nothing.
        EXPECT_GT(std::abs(flown), 0.05) << "a shift worth saying";
        EXPECT_NEAR(card["zero_shift"]["path_in"].get<double>(), flown, 0.006);
        EXPECT_NEAR(card["zero_shift"]["moa"].get<double>(), moa_of_path(flown, c.zero_yd), 0.006);
    }

    // The heading of the text and the CSV: the size to a tenth and its direction.
    const std::vector<std::string_view> colder = {"--zero-temperature", "20", "--sensitivity", "1.2"};
    // The first case again, now for the words. These runs leave the wind at its default while the
    // hand-flown shot has none, so the height has to agree to the tenth shown even so.
    const double high = flown_shift(calm_shot(2700 + 1.2 * (20 - 59), 100, air_at(20)), calm_shot(2700, 100, {}));
    char size[16];
    // The shift is positive here, so the text has no minus sign and the word "high" alone tells
    // the direction.
    std::snprintf(size, sizeof size, "%.1f", high);
    const std::string line = std::string("Zero day 20 F: ") + size + " in high at 100 yd\n";
    const Outcome text = run(known(colder));
    EXPECT_NE(text.out.find("\n" + line), std::string::npos) << text.out;
    std::vector<std::string_view> csv = colder;
    csv.insert(csv.end(), {"--format", "csv"});
    EXPECT_NE(run(known(csv)).out.find("# " + line), std::string::npos);
    // Only the direction is checked: 80 F today against 20 F on the zero day means thinner air and
    // a faster bullet, and both raise the impact.
    const Outcome warm = run(known({"--temperature", "80", "--zero-temperature", "20", "--sensitivity", "1.2"}));
    EXPECT_NE(warm.out.find("\nZero day 20 F: "), std::string::npos);
    EXPECT_NE(warm.out.find(" in high at 100 yd\n"), std::string::npos) << warm.out;

    // Metric: the load in m/s and m (2700 ft/s, 500 yd), the zero day's temperature in C and
    // altitude in m, the shift in cm.
    const Outcome metric =
        run({"--velocity", "822.96", "--coefficient", ".5", "--model", "g1", "--wind", "0", "--units", "metric",
             "--zero", "457.2", "--zero-altitude", "2000", "--zero-temperature", "-10", "--format", "json"});
    ASSERT_EQ(metric.status, card_status::done) << metric.err;
    const double zero_yd = 500;
    const double metric_flown =
        flown_shift(calm_shot(2700, zero_yd, air_at(14, {}, 2000 / 0.3048)), calm_shot(2700, zero_yd, {}));
    // The hand-flown side stays in yards, Fahrenheit and feet: 457.2 m is 500 yd, -10 C is 14 F,
    // and 2000 m is about 6562 ft. Only its result is turned into centimetres. No sensitivity is
    // given, so the velocity is 2700 ft/s on both days and the air alone makes the shift.
    EXPECT_NEAR(json_of(metric)["zero_shift"]["path_cm"].get<double>(), metric_flown * 2.54, 0.01);

    // Today's air on the zero day: no shift, and no zero shift without a zero day.
    EXPECT_NE(run(known({"--zero-temperature", "59"})).out.find("\nZero day 59 F: no shift at 100 yd\n"),
              std::string::npos);
    // The key is missing altogether when no zero day was given, so a reader of the JSON can tell
    // that from a zero day whose shift is 0.
    EXPECT_FALSE(json_of(run(known({"--format", "json"}))).contains("zero_shift"));
}

TEST(CardSolve, HelpListsTheOptions) {
    const Outcome r = run({"--help"});
    for (const char* option : {"--velocity-temperature F",
                               "--powder-temperature F",
                               "--sensitivity FPS_PER_F",
                               "--velocity-at RANGE:FPS",
                               "--observed RANGE:VALUE",
                               "--solve velocity|coefficient",
                               "--target WxH",
                               "--target-circle D",
                               "--velocity-sd FPS",
                               "--coefficient-sd PCT",
                               "--wind-sd MPH",
                               "--wind-angle-sd DEG",
                               "--range-sd YD",
                               "--group MOA",
                               "--group-shots N",
                               "--samples N",
                               "--seed N",
                               "--zero-temperature F",
                               "--zero-pressure INHG",
                               "--zero-humidity PCT",
                               "--zero-altitude FT",
                               "--zero-powder-temperature F"}) {
        // Each option is searched together with its placeholder and both dashes, so --group is not
        // satisfied by --group-shots, nor --powder-temperature by --zero-powder-temperature.
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace quorvan
