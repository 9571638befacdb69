// The command line of the real binary: each option, a wrong one, with what goes to which
// stream and the exit status; none of them starts the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

const std::string quorvan_path = QUORVAN_BINARY;

struct ProgramRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// The program with `arguments`, standard input empty, its two streams apart.
ProgramRun run_with(const std::vector<std::string>& arguments) {
    TempFolder folder;
    std::string command = "TERM=xterm-256color " + shell_quote(quorvan_path);
    for (const std::string& argument : arguments) command += " " + shell_quote(argument);
    command +=
        " < /dev/null > " + folder.path("out") + " 2> " + folder.path("err") + "; echo $? > " + folder.path("status");
    run_command({"sh", "-c", command});
    ProgramRun run;
    run.out = read_file(folder.path("out"));
    run.err = read_file(folder.path("err"));
    const std::string status = read_file(folder.path("status"));
    if (!status.empty()) run.status = std::stoi(status);
    return run;
}

constexpr const char* usage =
    "Usage: quorvan [--help | --version]\n       quorvan card OPTIONS\n"
    "       quorvan book [--format text|csv|json | import FILE | remove ID]\n";

TEST(CommandLine, HelpSaysWhatTheProgramIsHowToLeaveItItsSettingAndStatuses) {
    for (const char* option : {"--help", "-h"}) {
        const ProgramRun run = run_with({option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.err, "") << option;
        EXPECT_TRUE(run.out.starts_with(usage)) << run.out;
        for (const char* text :
             {"exterior-ballistics calculator", "Another bullet (y/N)", "Ctrl+C", "Ctrl+Z", "QUORVAN_PRINTER",
              "cups:QUEUE", "/dev/lp0", "NO_COLOR", "Exit status", "129", "143"}) {
            EXPECT_NE(run.out.find(text), std::string::npos) << option << " lacks " << text;
        }
        EXPECT_EQ(run.out.find('\033'), std::string::npos) << "the screen was started";
    }
}

TEST(CommandLine, VersionIsTheProjectsVersion) {
    const ProgramRun run = run_with({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string manual = read_file(std::string(QUORVAN_SOURCE_DIR) + "/CMakeLists.txt");
    const std::size_t at = manual.find("project(quorvan VERSION ");
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = at + std::string("project(quorvan VERSION ").size();
    const std::string version = manual.substr(start, manual.find_first_of(" )", start) - start);
    EXPECT_EQ(run.out, "quorvan " + version + "\n");
}

// A wrong command line: one line that says what is wrong, the usage line, both to
// standard error, nothing to standard output, status 2.
TEST(CommandLine, AWrongArgumentIsRefusedWithTheUsageAndStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--frob"}, "quorvan: unknown option '--frob'\n"},
        {{"-x"}, "quorvan: unknown option '-x'\n"},
        {{"load.txt"}, "quorvan: unknown argument 'load.txt'\n"},
        {{""}, "quorvan: unknown argument ''\n"},
        {{"--help", "extra"}, "quorvan: --help takes no arguments, not 'extra'\n"},
        {{"-h", "extra"}, "quorvan: -h takes no arguments, not 'extra'\n"},
        {{"-h", "-h"}, "quorvan: -h takes no arguments, not '-h'\n"},
        {{"--help", "\033]0;PWNED\a"}, "quorvan: --help takes no arguments, not '?]0;PWNED?'\n"},
        {{"--version", "--help"}, "quorvan: --version takes no arguments, not '--help'\n"},
        {{"\033[2Jx"}, "quorvan: unknown argument '?[2Jx'\n"},  // no escape sequence reaches the terminal
    };
    for (const Case& c : cases) {
        const ProgramRun run = run_with(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err, c.message + usage);
    }
}

// No arguments: the program as ever (here its standard input is empty: the end of input).
TEST(CommandLine, NoArgumentsRunsTheProgram) {
    const ProgramRun run = run_with({});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Do you need instructions"), std::string::npos);
    EXPECT_EQ(run.err, "quorvan: end of input\n");
}

}  // namespace
}  // namespace quorvan::testing
