// `quorvan card` with the long-range forces: each option into the point-mass model, the
// wind's come-up with every horizontal effect, the stability in JSON, and each bad
// option refused with its reason and status 2.
#include "card/card_forces.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "card/card_command.h"
#include "card/card_fixture.h"

namespace quorvan {
namespace {

using testing::Outcome;
using testing::run;

std::vector<std::string_view> with(std::vector<std::string_view> more) {
    std::vector<std::string_view> args = {"--velocity", "2600",    "--zero",   "100",  "--coefficient",
                                          ".365",       "--model", "g1",       "--to", "1000",
                                          "--step",     "500",     "--format", "json"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

nlohmann::json card_json(std::vector<std::string_view> more) {
    const Outcome r = run(with(std::move(more)));
    EXPECT_EQ(r.status, card_status::done) << r.err;
    return nlohmann::json::parse(r.out);
}

TEST(CardForces, TheSpinInTheWindsComeUpAndTheStabilityInJson) {
    const nlohmann::json plain = card_json({"--wind", "0", "--weight", "220"});
    const nlohmann::json spun =
        card_json({"--wind", "0", "--weight", "220", "--twist", "12", "--length", "1.5", "--diameter", ".308"});
    EXPECT_EQ(plain["load"]["stability"], nullptr);
    EXPECT_EQ(plain["load"]["stability_word"], "unknown");
    // Worked by hand: 1.26584 at 3006.6 ft/s times (2600 / 3006.6)^(1/3).
    EXPECT_NEAR(spun["load"]["stability"].get<double>(), 1.2059956, 1e-6);
    EXPECT_EQ(spun["load"]["stability_word"], "marginal");
    const auto& far = spun["rows"].back();
    EXPECT_EQ(far["range_yd"], 1000);
    // The drift stays the wind's (none); its come-up is the spin drift's, to the right.
    EXPECT_EQ(far["drift_in"], 0);
    EXPECT_LT(far["wind_moa"].get<double>(), -0.5);
    EXPECT_EQ(plain["rows"].back()["wind_moa"], 0);
    // A left-hand twist the other way.
    const nlohmann::json left = card_json({"--wind", "0", "--weight", "220", "--twist", "12", "--twist-direction",
                                           "left", "--length", "1.5", "--diameter", ".308"});
    EXPECT_EQ(left["rows"].back()["wind_moa"].get<double>(), -far["wind_moa"].get<double>());
}

// Each effect in its own column, signed as the drift (+ to the left) or the path (+ up);
// the wind's come-up holds every horizontal one, the path every vertical one.
TEST(CardForces, EachEffectInItsColumnAndTheComeUpsHoldTheirSum) {
    const auto far = [](const nlohmann::json& card, const char* key) { return card["rows"].back()[key].get<double>(); };
    const std::vector<std::string_view> rifle = {"--weight", "168", "--twist",    "10",
                                                 "--length", "1.2", "--diameter", ".308"};
    std::vector<std::string_view> north = rifle;
    north.insert(north.end(), {"--latitude", "45", "--azimuth", "90"});
    const nlohmann::json card = card_json(north);
    const double spin = far(card, "spin_drift_in");
    const double rotation = far(card, "coriolis_h_in");
    EXPECT_LT(spin, -10) << "a right-hand twist drifts right";
    EXPECT_LT(rotation, -1) << "the northern hemisphere turns it right";
    EXPECT_GT(far(card, "coriolis_v_in"), 1) << "fired east, it is lifted";
    EXPECT_LT(far(card, "jump_moa"), 0) << "a wind from the right lowers a right-hand twist's bullet";
    const double inches_per_moa = 1.047 * 1000 / 100;
    EXPECT_NEAR(far(card, "wind_moa") * inches_per_moa, far(card, "drift_in") + spin + rotation, 0.06 * inches_per_moa);
    // South of the equator the rotation's drift turns; a left-hand twist the spin's.
    std::vector<std::string_view> south = rifle;
    south.insert(south.end(), {"--latitude", "-45", "--azimuth", "90", "--twist-direction", "left"});
    const nlohmann::json other = card_json(south);
    EXPECT_EQ(far(other, "spin_drift_in"), -spin);
    EXPECT_EQ(far(other, "coriolis_h_in"), -rotation);
    EXPECT_GT(far(other, "jump_moa"), 0);
    // Without them every column holds 0.
    const nlohmann::json plain = card_json({});
    for (const char* key : {"spin_drift_in", "coriolis_h_in", "coriolis_v_in", "jump_moa"}) {
        EXPECT_EQ(far(plain, key), 0) << key;
    }
}

// The text table's heading says the stability in its words and the slowest stable twist.
TEST(CardForces, TheHeadingSaysTheStability) {
    struct Case {
        std::vector<std::string_view> more;
        const char* line;     // after the model's line; none: the table's blank line
        bool metric = false;  // the load in metric units, the twist and length in mm
    };
    const Case cases[] = {
        {{"--twist", "12", "--length", "1.5"}, "Stability 1.21 marginal; 1.4 needs a twist of 11.1 in\n"},
        {{"--twist", "8", "--length", "1.5"}, "Stability 2.71 stable; 1.4 needs a twist of 11.1 in\n"},
        {{"--twist", "-16", "--length", "1.5"},
         "Stability 0.68 unstable: it will tumble; 1.4 needs a twist of 11.1 in\n"},
        {{"--twist", "305", "--length", "38", "--units", "metric"},
         "Stability 1.21 marginal; 1.4 needs a twist of 284 mm\n",
         true},
        {{"--twist", "12"}, "Stability unknown: it needs the twist and the bullet's length\n"},
        {{}, "\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> args = {"--velocity", "2600", "--zero",   "100", "--coefficient", ".365",
                                              "--model",    "g1",   "--weight", "220", "--diameter",    ".308"};
        if (c.metric) {
            args = {"--velocity", "792.48", "--zero",   "91.44",      "--coefficient", ".365",
                    "--model",    "g1",     "--weight", "14.2557602", "--diameter",    ".308"};
        }
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, card_status::done) << r.err;
        const std::size_t model_line = r.out.find("G1 point mass, ");
        ASSERT_NE(model_line, std::string::npos);
        const std::size_t next = r.out.find('\n', model_line) + 1;
        EXPECT_EQ(r.out.substr(next, std::string_view(c.line).size()), c.line) << r.out;
    }
}

TEST(CardForces, ThePlaceTheAngleTheZonesAndTheBandsMoveTheFigures) {
    const nlohmann::json plain = card_json({});
    const auto far = [](const nlohmann::json& card, const char* key) { return card["rows"].back()[key].get<double>(); };
    // Uphill the path is less steep; the rotation fired east lifts it and moves it right.
    EXPECT_GT(far(card_json({"--angle", "10"}), "path_in"), far(plain, "path_in"));
    EXPECT_GT(far(card_json({"--latitude", "45", "--azimuth", "90"}), "path_in"), far(plain, "path_in"));
    EXPECT_LT(far(card_json({"--latitude", "45", "--wind", "0"}), "wind_moa"), 0);
    // Zones: a calm last zone past 500 yd drifts less than the card's wind all the way.
    EXPECT_LT(far(card_json({"--wind-zones", "500:10@90,1000:0@90"}), "drift_in"), far(plain, "drift_in"));
    // A band of a higher coefficient below 2000 ft/s: less drop.
    EXPECT_GT(far(card_json({"--bands", "2000:.365,0:.5"}), "path_in"), far(plain, "path_in"));
    EXPECT_EQ(far(card_json({"--bands", "0:.365"}), "path_in"), far(plain, "path_in"));
}

TEST(CardForces, EachBadOptionRefusedWithItsReason) {
    struct Case {
        std::vector<std::string_view> more;
        const char* message;
    };
    const Case cases[] = {
        {{"--latitude", "91"}, "--latitude 91: the latitude is -90 to 90 degrees"},
        {{"--azimuth", "90"}, "--azimuth needs --latitude"},
        {{"--latitude", "45", "--azimuth", "361"}, "--azimuth 361: the azimuth is 0 to 360 degrees"},
        {{"--angle", "61"}, "--angle 61: the shot's angle is -60 to 60 degrees"},
        {{"--twist", "0", "--length", "1", "--diameter", ".308", "--weight", "168"},
         "--twist 0: a twist is 1 to 100 in per turn, - for a left hand"},
        {{"--twist", "10"}, "--twist and --length need --diameter (and --weight)"},
        {{"--twist", "10", "--diameter", ".308"}, "--twist and --length need --weight (and --diameter)"},
        {{"--twist", "-10", "--twist-direction", "left"},
         "--twist-direction left with a negative --twist: give one of them"},
        {{"--twist", "10", "--twist-direction", "up"}, "--twist-direction 'up': the directions are right and left"},
        {{"--twist-direction", "left"}, "--twist-direction needs --twist"},
        {{"--length", "6", "--diameter", ".308", "--weight", "168"},
         "--length 6: a bullet's length is above 0 and at most 5 in"},
        {{"--bands", "2000:.4,x"}, "--bands '2000:.4,x': each band is VELOCITY:COEFFICIENT"},
        {{"--bands", "2000:1.2"}, "--bands '2000:1.2': a band's coefficient is above 0 and below 1"},
        {{"--bands", "1:.1,2:.1,3:.1,4:.1,5:.1,6:.1"}, "--bands '1:.1,2:.1,3:.1,4:.1,5:.1,6:.1': at most 5 bands"},
        {{"--wind-zones", "300:5@90,200:5@90"},
         "--wind-zones '300:5@90,200:5@90': the zones' ranges rise from 0, each above the one before"},
        {{"--wind-zones", "300:5"}, "--wind-zones '300:5': each zone is RANGE:SPEED@DEGREES"},
        {{"--wind-zones", "300:5@400"}, "--wind-zones '300:5@400': a zone's wind blows from 0 to 360 degrees"},
        {{"--wind-zones", "1:1@1,2:1@1,3:1@1,4:1@1"}, "--wind-zones '1:1@1,2:1@1,3:1@1,4:1@1': at most 3 zones"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(with(c.more));
        EXPECT_EQ(r.status, card_status::bad_input) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quorvan card: " + std::string(c.message) + "\n");
    }
    // The closed form takes none of them.
    const Outcome closed = run({"--velocity", "2600", "--zero", "100", "--coefficient", ".365", "--angle", "10"});
    EXPECT_EQ(closed.status, card_status::bad_input);
    EXPECT_EQ(closed.err.rfind("quorvan card: --twist, --length, --latitude, --azimuth, --angle, --bands and "
                               "--wind-zones need a point-mass --model (g1, g7",
                               0),
              0u);
}

}  // namespace
}  // namespace quorvan
