// `quorvan book` as the real program runs it: the book chosen by QUORVAN_BOOK or
// XDG_DATA_HOME, standard output, standard error and the exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// What one run leaves: its exit status, or -1 when the shell did not exit normally, and the full
// text of both streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program with `environment` and `args` (shell words), standard input closed.
Outcome run_program(const TempFolder& folder, const std::string& environment, const std::string& args) {
    // Runs in one folder reuse these two files and each run truncates them. An Outcome holds its
    // own strings, so earlier results stay good after later runs.
    const std::string out = folder.path("out");
    const std::string err = folder.path("err");
    // The three variables are unset first and `environment` is applied after, so a caller's own
    // book settings can't leak in. The shell splits both strings, so a value with spaces must come
    // quoted.
    const std::string command = "env -u TERM -u QUORVAN_BOOK -u XDG_DATA_HOME " + environment + " " +
                                std::string(QUORVAN_BINARY) + " " + args + " >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    // system() gives a wait status, and WEXITSTATUS means something only after WIFEXITED.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

// The steps share one folder and build on each other: the import makes the book, the exports need
// load 4 in it, and the removal comes last.
TEST(BookProgram, ImportListRemoveAndTheirStatuses) {
    TempFolder folder;
    // 25 columns: the seven commas after -7.2 leave printed to bullet_maker empty. The export adds
    // nine, for powder to notes.
    const std::string csv =
        "id,saved,count,cartridge,weight,diameter,velocity,sight,zero,target,menu,coefficient_answer,bullet_type,"
        "coefficient,zero_velocity,target_velocity,max_path_height,target_path,printed,primer_type,primer_maker,"
        "powder_type,powder_weight,bullet_configuration,bullet_maker\n"
        "4,2026-12-23T08:15:50Z,1,223 Rem,55,.224,3200,1.5,200,300,8,.25,,0.25,2467,2136,1.6,-7.2,,,,,,,\n";
    write_file(folder.path("loads.csv"), csv);
    // A file of the program before the recipe is exported with the recipe's columns, empty.
    const std::string exported =
        "id,saved,count,cartridge,weight,diameter,velocity,sight,zero,target,menu,coefficient_answer,bullet_type,"
        "coefficient,zero_velocity,target_velocity,max_path_height,target_path,printed,primer_type,primer_maker,"
        "powder_type,powder_weight,bullet_configuration,bullet_maker,powder,charge_gr,primer,case,bullet,coal_in,"
        "cbto_in,rifle,notes\n"
        "4,2026-12-23T08:15:50Z,1,223 Rem,55,.224,3200,1.5,200,300,8,.25,,0.25,2467,2136,1.6,-7.2,,,,,,,"
        ",,,,,,,,,\n";
    // Under XDG_DATA_HOME, its folder made on the first write.
    const std::string data = "XDG_DATA_HOME=" + folder.path("data");
    const Outcome imported = run_program(folder, data, "book import " + folder.path("loads.csv"));
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out,
              "Imported into " + folder.path("data/quorvan/book.sqlite") + ": 1 new load, 0 merged, 0 unchanged\n");
    EXPECT_EQ(run_program(folder, data, "book --format csv").out, exported);
    // Naming the file directly must give the same export, which shows where XDG_DATA_HOME put the
    // book.
    EXPECT_EQ(run_program(folder, "QUORVAN_BOOK=" + folder.path("data/quorvan/book.sqlite"), "book --format csv").out,
              exported);

    // The import kept id 4, so 5 matches nothing; the refusal leaves load 4 for the next removal.
    const Outcome wrong = run_program(folder, data, "book remove 5");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "quorvan book: remove: no load 5 in " + folder.path("data/quorvan/book.sqlite") + "\n");
    EXPECT_EQ(run_program(folder, data, "book remove 4").status, 0);
    EXPECT_EQ(run_program(folder, data, "book").out,
              "No loads are kept in " + folder.path("data/quorvan/book.sqlite") + ".\n");

    // A variable that is set but empty is an error with status 1, while wrong arguments give 2.
    const Outcome none = run_program(folder, "QUORVAN_BOOK=", "book");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "quorvan book: no load book: QUORVAN_BOOK is set and empty\n");
    const Outcome usage = run_program(folder, data, "book --format=xml");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");

    const Outcome help = run_program(folder, "", "--help");
    // The newline and two spaces tie the match to the start of a help entry, not a mention in
    // running text.
    EXPECT_NE(help.out.find("\n  book  "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("\n  QUORVAN_BOOK "), std::string::npos) << help.out;
    const Outcome book_help = run_program(folder, "", "book --help");
    EXPECT_EQ(book_help.status, 0);
    EXPECT_NE(book_help.out.find("id,saved,count,cartridge"), std::string::npos);
}

}  // namespace
}  // namespace quorvan
