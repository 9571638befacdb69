// The printed insert, byte for byte on a file: the example load, empty answers, the
// path's sign and overflow, a short terminal velocity and a cartridge too long for
// its line.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "insert/ammo_box_insert.h"
#include "printer/device_port.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::read_file;
using testing::TempFolder;

// The example load: 30-06, 150 grains at 2800 fps, zeroed at 200 yards, target at 300.
struct Example {
    LoadData load{"30-06", 150, 0.308f, 2800, 1.5f, 200, 300, 0.4f, 1};
    TrajectoryResult result;
    InsertDetails details{"No. 210", "Federal", "H335", 26.7f, "FMJ", "Sierra"};
    Example() {
        // The paper shows whole feet per second, rounded: 2345.6 comes out as 2346.
        result.target_velocity = 2345.6f;
        // The paper gives the path to one decimal and without its sign, so -3.44 becomes 3.4 and
        // the word after it carries the direction.
        result.target_path = -3.44f;
        result.path_sign = "-";
        result.path_word = "Drop ";
    }
};

// The lines of the paper that change from one load to the next; the rest is fixed.
struct PaperLines {
    // A list, because a long cartridge takes two lines of paper where the others take one.
    std::vector<std::string> cartridge{"                    CARTRIDGE 30-06"};
    std::string load = "LOAD = 26.7  grains of H335";
    std::string bullet = "BULLET = 150 grain FMJ by Sierra";
    std::string primer = "PRIMER = No. 210 by Federal";
    std::string muzzle = "MUZZLE VELOCITY =  2800 feet / second";
    std::string terminal = "TERMINAL VELOCITY = 2346 feet / second";
    std::string note = "    With ZERO at 200 yards expect a   3.4 inch Drop  at 300 yards.";
};

// The whole paper: 21 lines, each ended by CR LF.
std::string paper_of(const PaperLines& p) {
    const std::string underline(80, '_');
    std::vector<std::string> lines{underline, "", ""};
    lines.insert(lines.end(), p.cartridge.begin(), p.cartridge.end());
    // The blanks and "Notes:" are spelled as std::string because a braced list in a range-for
    // needs elements of one type.
    for (const std::string& line : {std::string(), p.load, p.bullet, p.primer, p.muzzle, p.terminal, std::string(),
                                    std::string("Notes:"), p.note}) {
        lines.push_back(line);
    }
    for (int i = 0; i < 6; ++i) lines.emplace_back();
    lines.push_back(underline);
    lines.emplace_back();
    std::string paper;
    for (const std::string& line : lines) paper += line + "\r\n";
    return paper;
}

// Prints one insert through a real port and returns the bytes of the file. The port appends, so
// each call takes a folder of its own. The file is read while the port is still open, so the bytes
// must be there by the time print_insert returns. The checks are EXPECT, as an ASSERT cannot stand
// in a function that returns a value.
std::string printed(const Example& e) {
    TempFolder folder;
    const std::string path = folder.path("paper.txt");
    DevicePort port(path);
    Printer printer{port};
    EXPECT_EQ(print_insert(printer, e.load, e.result, e.details), std::nullopt);
    EXPECT_EQ(printer.column, 0);
    return read_file(path);
}

TEST(PrintInsert, ExampleLoadGivesTheExamplePaper) {
    const std::string paper = printed(Example{});
    EXPECT_EQ(paper, paper_of({}));
    std::size_t lines = 0;
    // Each find starts two bytes on, past the CR LF just counted.
    for (std::size_t at = 0; (at = paper.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 21u);
}

struct VariantCase {
    const char* name;             // what the case shows
    void (*change)(Example&);     // the load as it differs from the example
    void (*expect)(PaperLines&);  // the paper as it differs from the example's
};

const VariantCase variant_cases[] = {
    {"EmptyAnswers", [](Example& e) { e.details = {}; },
     [](PaperLines& p) {
         // A weight of zero still prints as 0, while empty texts leave just the blanks and words
         // around them.
         p.load = "LOAD = 0  grains of ";
         p.bullet = "BULLET = 150 grain  by ";
         p.primer = "PRIMER =  by ";
     }},
    {"RiseShowsOnlyThroughTheWord",
     [](Example& e) {
         // path_sign stays "-" here although the path is now positive, which shows that it does
         // not reach the paper.
         e.result.target_path = 3.44f;
         e.result.path_word = "Rise ";
     },
     [](PaperLines& p) { p.note = "    With ZERO at 200 yards expect a   3.4 inch Rise  at 300 yards."; }},
    {"PathOverflowingItsPicture", [](Example& e) { e.result.target_path = -999.96f; },
     [](PaperLines& p) { p.note = "    With ZERO at 200 yards expect a %1000.0 inch Drop  at 300 yards."; }},
    {"TerminalVelocityBelow1000", [](Example& e) { e.result.target_velocity = 987.4f; },
     [](PaperLines& p) { p.terminal = "TERMINAL VELOCITY =  987 feet / second"; }},
    {"CartridgeLongerThan50Characters", [](Example& e) { e.load.cartridge = std::string(51, 'C'); },
     [](PaperLines& p) {
         // The heading takes 30 columns, so 51 characters would end at column 81 of 80: the whole
         // name moves to the next line.
         p.cartridge = {"                    CARTRIDGE ", std::string(51, 'C')};
     }},
    {"CartridgeOf50CharactersFillsItsLine", [](Example& e) { e.load.cartridge = std::string(50, 'C'); },
     [](PaperLines& p) {
         // 30 + 50 fills the 80 columns exactly. The full line ends by itself and the statement's
         // own line end then adds an empty one.
         p.cartridge = {"                    CARTRIDGE " + std::string(50, 'C'), ""};
     }},
    {"PowderWeightOf1000", [](Example& e) { e.details.powder_weight = 1000; },
     [](PaperLines& p) { p.load = "LOAD = 1000  grains of H335"; }},
};

class PrintInsertVariant : public ::testing::TestWithParam<VariantCase> {};

// Lets GoogleTest show a case by its name instead of its bytes; it is found only in the namespace
// of VariantCase.
void PrintTo(const VariantCase& c, std::ostream* out) { *out << c.name; }

TEST_P(PrintInsertVariant, PaperDiffersFromTheExampleOnlyThere) {
    Example e;
    GetParam().change(e);
    PaperLines lines;
    GetParam().expect(lines);
    EXPECT_EQ(printed(e), paper_of(lines));
}

INSTANTIATE_TEST_SUITE_P(Insert, PrintInsertVariant, ::testing::ValuesIn(variant_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Two programs print many inserts each to one file at the same time: the file holds
// every insert of both, each whole, none split by the other's statements.
TEST(PrintInsert, TwoProgramsPrintingToOneFileLeaveOnlyWholeInserts) {
    constexpr int inserts_each = 300;
    TempFolder folder;
    const std::string path = folder.path("inserts.txt");
    const std::string cartridges[] = {"Program A", "Program B"};
    int start[2];
    // The starting gate: nothing is written to it, and a child's read returns once every write end
    // is closed. So each child closes its copy and the parent closes its own after both forks; one
    // left open would block the children forever.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> programs;
    for (const std::string& cartridge : cartridges) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char go;
            (void)::read(start[0], &go, 1);  // both begin together, when the pipe closes
            Example e;
            e.load.cartridge = cartridge;
            // Made after the fork, so that each child opens the file for itself, as separate
            // programs do.
            DevicePort port(path);
            Printer printer{port};
            int failed = 0;
            // A returned fault counts as a failure. The child then leaves through _exit, so it
            // neither runs destructors nor goes on with the remaining tests.
            for (int i = 0; i < inserts_each; ++i) failed += print_insert(printer, e.load, e.result, e.details) ? 1 : 0;
            ::_exit(failed == 0 ? 0 : 1);
        }
        programs.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    // The file is read only after both children have ended, each with status 0, meaning no insert
    // met a fault.
    for (const pid_t pid : programs) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::string whole[2];
    for (int i = 0; i < 2; ++i) {
        PaperLines lines;
        lines.cartridge = {"                    CARTRIDGE " + cartridges[i]};
        whole[i] = paper_of(lines);
    }
    const std::string paper = read_file(path);
    int count[2] = {0, 0};
    std::size_t at = 0;
    while (at < paper.size()) {
        // `at` stands at the start of an insert, which must match one of the two papers in full. A
        // piece cut off at the end of the file compares as unequal, since compare shortens the
        // range to what is left.
        const int which = paper.compare(at, whole[0].size(), whole[0]) == 0   ? 0
                          : paper.compare(at, whole[1].size(), whole[1]) == 0 ? 1
                                                                              : -1;
        // Must stop the test here, because -1 would index outside the arrays below.
        ASSERT_NE(which, -1) << "insert " << count[0] + count[1] + 1 << " is not whole:\n"
                             << paper.substr(at, whole[0].size());
        ++count[which];
        at += whole[which].size();
    }
    // Whole inserts alone would not show a lost one; the exact counts do, 600 in all.
    EXPECT_EQ(count[0], inserts_each);
    EXPECT_EQ(count[1], inserts_each);
}

}  // namespace
}  // namespace quorvan
