// `quorvan card` with the rifle's own figures and the chance of a hit: the powder's
// temperature in the heading, truing to observations and to a velocity down range in
// every format, the hit chance's columns, and every refusal with its status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "card/card_fixture.h"

namespace quorvan {
namespace {

using testing::Outcome;
using testing::run;

// The known load: G1 .5 at 2700 ft/s, zeroed at 100 yd, to 1000 yd every 100.
std::vector<std::string_view> known(std::vector<std::string_view> more = {}) {
    std::vector<std::string_view> args = {"--velocity", "2700", "--zero", "100",  "--coefficient", ".5",
                                          "--model",    "g1",   "--to",   "1000", "--step",        "100"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

nlohmann::json json_of(const Outcome& r) { return nlohmann::json::parse(r.out); }

// The path (in) of the known load's card at a range, as its JSON gives it.
double known_path(double range) {
    const nlohmann::json card = json_of(run(known({"--format", "json"})));
    for (const auto& row : card["rows"]) {
        if (row["range_yd"] == range) return row["path_in"];
    }
    return NAN;
}

TEST(CardSolve, ThePowdersTemperatureMovesTheVelocityAndTheHeadingSaysHow) {
    const Outcome r = run({"--velocity", "2650", "--zero", "100", "--coefficient", ".5", "--model", "g1",
                           "--velocity-temperature", "59", "--powder-temperature", "79", "--sensitivity", "1.2"});
    ASSERT_EQ(r.status, card_status::done) << r.err;
    EXPECT_NE(r.out.find("\nVelocity 2674 ft/s: 2650 at 59 F + 1.2 ft/s per F x 20 F\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Muzzle velocity 2674 ft/s"), std::string::npos);

    // Today's powder defaults to today's air; metric options are in C and m/s per C.
    const Outcome metric =
        run({"--velocity", "2650", "--zero", "100", "--coefficient", ".5", "--model", "g1", "--units", "metric",
             "--temperature", "-5", "--velocity-temperature", "15", "--sensitivity", "0.5", "--format", "json"});
    ASSERT_EQ(metric.status, card_status::done) << metric.err;
    const nlohmann::json card = json_of(metric);
    // 0.5 m/s per C over -20 C is 10 m/s, 32.8 ft/s.
    EXPECT_NEAR(card["load"]["velocity_mps"].get<double>(), 2650 * 0.3048 - 10, 0.01);
    EXPECT_NEAR(card["powder"]["fired_at_c"].get<double>(), -5, 1e-3);
    EXPECT_NEAR(card["powder"]["measured_at_c"].get<double>(), 15, 1e-3);
}

TEST(CardSolve, ObservationsOfTheKnownLoadTrueTheVelocityInEveryFormat) {
    const std::string at_300 = "300:" + std::to_string(known_path(300)) + "in";
    const std::string at_800 = "800:" + std::to_string(known_path(800)) + "in";
    std::vector<std::string_view> args = {"--velocity", "2600", "--zero",  "100",     "--coefficient", ".5",
                                          "--model",    "g1",   "--to",    "1000",    "--observed",    at_300,
                                          "--observed", at_800, "--solve", "velocity"};
    std::vector<std::string_view> json_args = args;
    json_args.insert(json_args.end(), {"--format", "json"});
    const Outcome json = run(json_args);
    ASSERT_EQ(json.status, card_status::done) << json.err;
    const nlohmann::json card = json_of(json);
    EXPECT_EQ(card["trued"]["solved"], "velocity");
    EXPECT_EQ(card["trued"]["before"], 2600);
    EXPECT_NEAR(card["trued"]["value"].get<double>(), 2700, 1.0);
    ASSERT_EQ(card["trued"]["residuals_moa"].size(), 2u);
    for (const auto& residual : card["trued"]["residuals_moa"]) EXPECT_LT(std::abs(residual.get<double>()), 0.05);
    EXPECT_NEAR(card["load"]["velocity_fps"].get<double>(), 2700, 1.0);

    const Outcome text = run(args);
    ASSERT_EQ(text.status, card_status::done) << text.err;
    EXPECT_NE(text.out.find("\nTrued velocity 2700"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" (before 2600 ft/s), residuals "), std::string::npos) << text.out;

    std::vector<std::string_view> csv_args = args;
    csv_args.insert(csv_args.end(), {"--format", "csv"});
    const Outcome csv = run(csv_args);
    ASSERT_EQ(csv.status, card_status::done) << csv.err;
    EXPECT_TRUE(csv.out.starts_with("# Trued velocity 2700")) << csv.out;
    EXPECT_NE(csv.out.find("\nrange_yd,"), std::string::npos);
}

TEST(CardSolve, AVelocityDownRangeGivesTheCoefficient) {
    const nlohmann::json card = json_of(run(known({"--format", "json"})));
    double at_600 = 0;
    for (const auto& row : card["rows"]) {
        if (row["range_yd"] == 600) at_600 = row["velocity_fps"];
    }
    const std::string pair = "600:" + std::to_string(at_600);
    const Outcome r = run({"--velocity", "2700", "--zero", "100", "--coefficient", ".3", "--model", "g1", "--to",
                           "1000", "--velocity-at", pair, "--solve", "coefficient", "--format", "json"});
    ASSERT_EQ(r.status, card_status::done) << r.err;
    const nlohmann::json trued = json_of(r)["trued"];
    EXPECT_EQ(trued["solved"], "coefficient");
    EXPECT_EQ(trued["before"].get<double>(), 0.3);
    // The velocity is shown to the foot per second: within it the coefficient is .5 to 0.3 %.
    EXPECT_NEAR(trued["value"].get<double>(), 0.5, 0.5 * 0.003);
    EXPECT_TRUE(trued["residuals_moa"].empty());
}

TEST(CardSolve, WhatCannotBeTruedIsStatus1AndBadInputStatus2) {
    struct Case {
        std::vector<std::string_view> more;
        int status;
        const char* err;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.more));
        const Outcome r = run(known(c.more));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with(std::string("quorvan card: ") + c.err)) << r.err;
        EXPECT_TRUE(r.err.ends_with("\n"));
    }
    // The closed form has no such inputs.
    const Outcome closed = run(
        {"--velocity", "2700", "--zero", "100", "--coefficient", ".5", "--observed", "300:3", "--solve", "velocity"});
    EXPECT_EQ(closed.status, card_status::bad_input);
    EXPECT_TRUE(closed.err.starts_with("quorvan card: truing needs a point-mass model")) << closed.err;
    const Outcome closed_hit = run({"--velocity", "2700", "--zero", "100", "--coefficient", ".5", "--target", "10x10"});
    EXPECT_EQ(closed_hit.status, card_status::bad_input);
}

TEST(CardSolve, TheHitChanceIsAColumnSetOfEveryRowTheSameForTheSameSeed) {
    const std::vector<std::string_view> hit = {"--target",  "10x10", "--velocity-sd", "12",   "--group",  "1",
                                               "--wind-sd", "2",     "--samples",     "2000", "--format", "json"};
    const Outcome r = run(known(hit));
    ASSERT_EQ(r.status, card_status::done) << r.err;
    const nlohmann::json card = json_of(r);
    EXPECT_EQ(card["hit"]["samples"], 2000);
    EXPECT_EQ(card["hit"]["seed"], 1);
    EXPECT_EQ(card["hit"]["group_shots"], 5);
    const nlohmann::json& rows = card["rows"];
    ASSERT_EQ(rows.size(), 10u);
    double before = 101;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dump());
        const double pct = row["hit_pct"];
        EXPECT_LE(pct, before + 3);  // farther, fewer hits (give or take the draws)
        EXPECT_GT(row["spread_v_in"].get<double>(), 0);
        EXPECT_GT(row["spread_h_in"].get<double>(), 0);
        before = pct;
    }
    EXPECT_EQ(rows[0]["hit_pct"], 100);
    EXPECT_LT(rows[9]["hit_pct"].get<double>(), 50);
    EXPECT_EQ(run(known(hit)).out, r.out);
    std::vector<std::string_view> other = hit;
    other.insert(other.end(), {"--seed", "2"});
    EXPECT_NE(run(known(other)).out, r.out);

    // CSV: three columns after the flag; metric: in centimetres.
    std::vector<std::string_view> csv = {"--target-circle", "25",       "--velocity-sd", "4",         "--units",
                                         "metric",          "--format", "csv",           "--samples", "500"};
    const Outcome metric = run(known(csv));
    ASSERT_EQ(metric.status, card_status::done) << metric.err;
    EXPECT_NE(metric.out.find(",jump_moa,flag,hit_pct,spread_v_cm,spread_h_cm\n"), std::string::npos) << metric.out;
    EXPECT_NE(metric.out.find("# Chance of a first hit on a 25 cm circle held at its centre, 500 samples, seed 1\n"),
              std::string::npos)
        << metric.out;
}

TEST(CardSolve, TheTextCardShowsTheHitTableUnderItsTable) {
    const Outcome r = run(known({"--target", "10x10", "--velocity-sd", "15", "--group", "1", "--samples", "1000"}));
    ASSERT_EQ(r.status, card_status::done) << r.err;
    EXPECT_NE(r.out.find("\nChance of a first hit on a 10 x 10 in target held at its centre, 1000 samples, seed 1\n"
                         "  one sigma: velocity SD 15 ft/s, group 1 MOA of 5 shots (0.326 MOA one sigma)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nChance of a first hit\n"
                         "  Range     Hit      Vert      Horz\n"
                         "     yd       %     in SD     in SD\n"
                         "    100   100.0"),
              std::string::npos)
        << r.out;
}

TEST(CardSolve, HelpListsTheOptions) {
    const Outcome r = run({"--help"});
    for (const char* option :
         {"--velocity-temperature F", "--powder-temperature F", "--sensitivity FPS_PER_F", "--velocity-at RANGE:FPS",
          "--observed RANGE:VALUE", "--solve velocity|coefficient", "--target WxH", "--target-circle D",
          "--velocity-sd FPS", "--coefficient-sd PCT", "--wind-sd MPH", "--wind-angle-sd DEG", "--range-sd YD",
          "--group MOA", "--group-shots N", "--samples N", "--seed N"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace quorvan
