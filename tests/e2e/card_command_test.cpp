// `quorvan card` as the real program runs it: standard output, standard error and the
// exit status, with no terminal at all.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::read_file;
using testing::TempFolder;

// The status is -1 when the shell did not end by a normal exit.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program with `args` (shell words), standard input closed, TERM unset.
Outcome run_program(const std::string& args) {
    // The folder lives until the return value is built, so both files are still there to be read.
    // Each call gets its own.
    TempFolder folder;
    const std::string out = folder.path("out");
    const std::string err = folder.path("err");
    const std::string command =
        "env -u TERM " + std::string(QUORVAN_BINARY) + " " + args + " >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

TEST(CardProgram, WritesTheCardAndExitsWithItsStatus) {
    const Outcome done = run_program("card --velocity 2600 --zero 100 --coefficient .365 --sight 2.5 --format csv");
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.err, "");
    // Only the header and the start of the first row are pinned. The two commas after 2481 mean
    // energy_ftlb is empty; the command gives no bullet weight.
    EXPECT_TRUE(
        done.out.starts_with("range_yd,velocity_fps,energy_ftlb,path_in,moa,mil,time_s,drift_in,wind_moa,wind_mil,mach,"
                             "spin_drift_in,coriolis_h_in,coriolis_v_in,jump_moa,flag\n50,2481,,"))
        << done.out;

    // A card that can't reach --to is still written as far as it goes: the 700 row is on standard
    // output, the reason naming 750 on standard error, and the status is 1, not 2.
    const Outcome cut = run_program("card --velocity 3200 --zero 200 --coefficient .25 --to 2000 --format csv");
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("before 750 yards"), std::string::npos) << cut.err;
    EXPECT_NE(cut.out.find("\n700,"), std::string::npos);

    // 900 is under the 1400 limit of the default model, so nothing is calculated and standard
    // output stays empty.
    const Outcome bad = run_program("card --velocity 900 --zero 100 --coefficient .3");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "quorvan card: --velocity 900: SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps. "
              "(--model g1, g7, g2, g5, g6, g8, gi, gs or ra4 takes 500 to 5000 ft/s)\n");
    // The point-mass model takes it.
    const Outcome slow = run_program("card --velocity 900 --zero 100 --coefficient .3 --model g1 --format csv");
    // The same 900 lies within the 500 to 5000 that the refusal gives for --model.
    EXPECT_EQ(slow.status, 0) << slow.err;
}

// The general help must list the subcommand at the start of a line, and the subcommand must answer
// --help itself, without the otherwise needed velocity and zero.
TEST(CardProgram, HelpListsTheSubcommand) {
    const Outcome help = run_program("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\n  card OPTIONS "), std::string::npos) << help.out;
    const Outcome card_help = run_program("card --help");
    EXPECT_EQ(card_help.status, 0);
    EXPECT_TRUE(card_help.out.starts_with("Usage: quorvan card --velocity FPS --zero YARDS")) << card_help.out;
}

}  // namespace
}  // namespace quorvan
