// `quorvan card --drag-file`: a bullet's own curve flown in place of a drag function and
// its coefficient, named on the card, and every file and option the card refuses.
#include "card/card_drag_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "card/card_fixture.h"
#include "flight/drag_curve.h"
#include "flight/point_mass.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::Outcome;
using testing::run;
using testing::TempFolder;
using testing::write_file;

// The path is built on QUORVAN_SOURCE_DIR, which the build has to define as a string, so the
// directory the test is run from does not matter. The string lives at namespace scope and so
// outlasts every view that `with` takes of it.
const std::string radar_file = std::string(QUORVAN_SOURCE_DIR) + "/tests/flight/data/radar-308-168gr.drg";

// The result holds views, not copies: `file` and whatever `more` points at must stay alive until
// `run` has read them. A path kept beyond one statement therefore needs a named string, never a
// temporary. The extras go after the complete base load, so a case that must leave out or change a
// base option has to spell its arguments in full.
std::vector<std::string_view> with(const std::string& file, std::vector<std::string_view> more = {}) {
    std::vector<std::string_view> args = {"--velocity", "2650",     "--zero", "100",        "--drag-file",
                                          file,         "--weight", "168",    "--diameter", ".308"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CardDragFile, TheCurveFliesTheBulletAndNamesItself) {
    const Outcome text = run(with(radar_file, {"--to", "1000", "--step", "500"}));
    ASSERT_EQ(text.status, card_status::done) << text.err;
    // The leading newline pins the match to the start of a line. The diameter is expected as
    // typed, `.308`, while the JSON below carries the number 0.308.
    EXPECT_NE(text.out.find("\nMuzzle velocity 2650 ft/s, own drag curve, .308 inch, sight 1.5 in,"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nown curve (.308 168 gr match boat-tail (radar)) point mass, standard air"),
              std::string::npos)
        << text.out;
    // Here the match must fail: neither a standard drag model nor a coefficient may be named when
    // the curve replaces both.
    EXPECT_EQ(text.out.find("G1"), std::string::npos);
    EXPECT_EQ(text.out.find("coefficient"), std::string::npos);

    // Zero wind is given so that the card flies the same air as the `Shot` built by hand below.
    const Outcome json = run(with(radar_file, {"--to", "1000", "--step", "500", "--format", "json", "--wind", "0"}));
    ASSERT_EQ(json.status, card_status::done) << json.err;
    const nlohmann::json card = nlohmann::json::parse(json.out);
    EXPECT_EQ(card["load"]["model"], "curve");
    EXPECT_EQ(card["load"]["curve"], ".308 168 gr match boat-tail (radar)");
    // The key has to be present and hold null. `card` is const, so `[]` cannot add a missing key,
    // and asking for one is undefined.
    EXPECT_EQ(card["load"]["coefficient"], nullptr);
    // This is an exact comparison of doubles, so a diameter widened from a float (about
    // 0.30799999) would fail it.
    EXPECT_EQ(card["load"]["diameter_in"], 0.308);

    // The figures are the model's own, flown on the curve with the typed weight and diameter.
    const DragCurveReading curve = read_drag_curve(testing::read_file(radar_file));
    ASSERT_TRUE(curve.curve);
    Shot shot;
    shot.muzzle_velocity = 2650;
    shot.sight_height = 1.5;
    shot.zero_range = 100;
    shot.air = air_of(AirSetting{});
    shot.wind = {0, 90};
    shot.curve = curve.curve->points;
    shot.bullet = {168, 0.308f, 0};
    std::optional<FlightPath> path = zeroed_path(shot);
    ASSERT_TRUE(path);
    const std::optional<FlightRow> far = path->at(1000);
    ASSERT_TRUE(far);
    // The last row is taken by position, so its range is checked first; otherwise a changed `--to`
    // or `--step` would compare figures from different distances.
    const nlohmann::json& row = card["rows"].back();
    EXPECT_EQ(row["range_yd"], 1000);
    EXPECT_NEAR(row["path_in"].get<double>(), far->path, 0.05);
    EXPECT_NEAR(row["velocity_fps"].get<double>(), far->velocity, 0.5);
}

// A plain two-column file carries no title, so the card falls back on the file's name without its
// folder. The header line must be skipped, and the points from Mach 0.4 to 3.0 cover the needed
// 0.5 to 2.374.
TEST(CardDragFile, TwoColumnsGoByTheFilesName) {
    TempFolder folder;
    const std::string file = folder.path("my-bullet.txt");
    write_file(file, "mach cd\n0.4 0.2\n1.0 0.4\n3.0 0.3\n");
    const Outcome text = run(with(file));
    ASSERT_EQ(text.status, card_status::done) << text.err;
    EXPECT_NE(text.out.find("\nown curve (my-bullet.txt) point mass, standard air"), std::string::npos) << text.out;
}

TEST(CardDragFile, EachBadFileAndOptionRefusedWithItsReason) {
    TempFolder folder;
    const std::string malformed = folder.path("malformed");
    write_file(malformed, "0.5 0.3\n1.0 x\n");
    const std::string short_high = folder.path("short-high");
    write_file(short_high, "0.5 0.3\n2.0 0.4\n");
    const std::string short_low = folder.path("short-low");
    write_file(short_low, "0.6 0.3\n3.0 0.4\n");
    const std::string large = folder.path("large");
    // One byte over the limit is the smallest size that must be refused.
    write_file(large, std::string(most_drag_file_bytes + 1, '#'));
    const std::string missing = folder.path("missing");
    const std::string directory = folder.root().string();
    const std::string fifo = folder.fifo("fifo");  // no writer: never waited on
    // The name begins with an escape byte, which a terminal would act on; the message must show
    // `?` in its place. The file is never created, so the refusal is the ordinary one for a
    // missing file.
    const std::string hostile = folder.path("\x1b]0;x");
    struct Case {
        std::vector<std::string_view> args;
        std::string message;
    };
    // The muzzle's Mach number is the velocity over the speed of sound, about 1116.5 ft/s: 2650
    // gives 2.374. In the powder case 2200 alone is Mach 1.97, inside the curve that ends at 2,
    // but 100 degrees at 2 ft/s each make it 2400, or 2.15, so the check must use the corrected
    // velocity.
    const Case cases[] = {
        {with(missing), "--drag-file '" + missing + "': cannot be read: No such file or directory"},
        {with(directory), "--drag-file '" + directory + "': cannot be read: not a regular file"},
        {with(fifo), "--drag-file '" + fifo + "': cannot be read: not a regular file"},
        {with(hostile), "--drag-file '" + folder.path("?]0;x") + "': cannot be read: No such file or directory"},
        {with(large), "--drag-file '" + large + "': cannot be read: larger than a curve's file (256 KiB)"},
        {with(malformed),
         "--drag-file '" + malformed + "': line 2: a point is two numbers, the Mach number and the drag coefficient"},
        {with(short_high), "--drag-file '" + short_high +
                               "': the curve runs from Mach 0.5 to 2; the card needs Mach 0.5 to the muzzle's 2.374"},
        {with(short_low), "--drag-file '" + short_low +
                              "': the curve runs from Mach 0.6 to 3; the card needs Mach 0.5 to the muzzle's 2.374"},
        // The powder's temperature moves the muzzle past the curve.
        {{"--velocity", "2200", "--zero", "100", "--drag-file", short_high, "--weight", "168", "--diameter", ".308",
          "--velocity-temperature", "0", "--powder-temperature", "100", "--sensitivity", "2"},
         "--drag-file '" + short_high +
             "': the curve runs from Mach 0.5 to 2; the card needs Mach 0.5 to the muzzle's 2.15"},
        {with(radar_file, {"--model", "g7"}),
         "--drag-file is in place of --model, --coefficient, --type and --bands: give one of them"},
        {with(radar_file, {"--coefficient", ".4"}),
         "--drag-file is in place of --model, --coefficient, --type and --bands: give one of them"},
        {with(radar_file, {"--bands", "0:.4"}),
         "--drag-file is in place of --model, --coefficient, --type and --bands: give one of them"},
        {{"--velocity", "2650", "--zero", "100", "--drag-file", radar_file, "--diameter", ".308"},
         "--drag-file needs --weight (and --diameter): the curve flies its bullet"},
        {{"--velocity", "2650", "--zero", "100", "--drag-file", radar_file, "--weight", "168"},
         "--drag-file needs --diameter (and --weight): the curve flies its bullet"},
        {{"--velocity", "2650", "--zero", "100", "--drag-file", radar_file, "--weight", "168", "--diameter", "1.2"},
         "--diameter 1.2: the diameter is above 0 and below 1 in"},
        {with(radar_file, {"--observed", "300:1.2moa", "--solve", "coefficient"}),
         "a bullet's own curve has no coefficient to solve: --drag-file takes --solve velocity"},
        {with(radar_file, {"--target", "10x10", "--coefficient-sd", "2"}),
         "--coefficient-sd: a bullet's own curve has no coefficient to spread"},
    };
    // The checks are EXPECT, so one failing case does not hide the rest.
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, card_status::bad_input) << c.message;
        EXPECT_EQ(r.out, "");
        // The whole of the error output is compared, so a second complaint or a missing newline
        // fails too.
        EXPECT_EQ(r.err, "quorvan card: " + c.message + "\n");
    }
}

}  // namespace
}  // namespace quorvan
