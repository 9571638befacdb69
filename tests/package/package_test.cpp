// The Debian package as a user gets it: built by CPack from the install rules (the
// Package.Build fixture), its control fields and files read back with dpkg-deb, checked
// by lintian, unpacked into a temporary root and the unpacked program run in tmux; and
// what `make install` puts under a prefix.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/session_model.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

const std::string package_folder = QUORVAN_PACKAGE_FOLDER;
const std::string project_version = QUORVAN_PROJECT_VERSION;
const std::string build_folder = QUORVAN_BUILD_FOLDER;

// `text` without its trailing line feeds.
std::string chomped(std::string text) {
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

// The one .deb the fixture left in the package folder, or empty.
std::string package_path() {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(package_folder, ignored)) {
        if (entry.path().extension() == ".deb") found.push_back(entry.path().string());
    }
    return found.size() == 1 ? found[0] : std::string();
}

class Package : public ::testing::Test {
protected:
    void SetUp() override {
        deb_ = package_path();
        ASSERT_FALSE(deb_.empty()) << "no single .deb in " << package_folder << " (Package.Build makes it)";
    }

    std::string field(const std::string& name) const {
        return chomped(run_command({"dpkg-deb", "--field", deb_, name}).output);
    }

    std::string deb_;  // the package's path
};

// ---------------------------------------------------------------------------
// The control fields
// ---------------------------------------------------------------------------

TEST_F(Package, ItsFieldsNameTheProgramItsVersionAndWhatItNeeds) {
    EXPECT_EQ(field("Package"), "quorvan");
    EXPECT_EQ(field("Version"), project_version);
    EXPECT_EQ(field("Architecture"), chomped(run_command({"dpkg", "--print-architecture"}).output));
    EXPECT_EQ(field("Section"), "science");
    EXPECT_EQ(field("Priority"), "optional");
    EXPECT_TRUE(std::regex_match(field("Maintainer"), std::regex(R"([A-Za-z][^<>]* <[^@<> ]+@[^@<> ]+\.[a-z]+>)")))
        << field("Maintainer");

    // A synopsis, then an extended description in lines that fit an 80-column terminal.
    const std::string description = field("Description");
    std::istringstream lines(description);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "exterior ballistics calculator for rifle hand-loaders");
    int extended = 0;
    while (std::getline(lines, line)) {
        ++extended;
        EXPECT_LE(line.size(), 80U) << line;
        EXPECT_EQ(line.rfind(' ', 0), 0U) << "an extended line starts with a blank: " << line;
    }
    EXPECT_GE(extended, 3) << description;

    // The libraries the program links, as dpkg-shlibdeps found them; the spooler's
    // library, loaded only when a queue is used, is recommended and not required; the
    // load book's, loaded when the book is opened, is required. The program draws its
    // screen itself over the terminal database: no curses library. The C++ runtime is
    // linked into the program unless the build says otherwise.
    const std::string depends = field("Depends");
    for (const char* library : {"libc6 (", "libtinfo6 (", "libsqlite3-0 (>= 3.35)"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from: " << depends;
    }
    EXPECT_EQ(depends.find("libstdc++6 (") == std::string::npos, QUORVAN_CXX_RUNTIME_LINKED_IN != 0) << depends;
    EXPECT_EQ(depends.find("libncurses"), std::string::npos) << depends;
    EXPECT_EQ(depends.find("libcups"), std::string::npos) << depends;
    EXPECT_EQ(field("Recommends"), "libcups2, libcairo2");
}

// ---------------------------------------------------------------------------
// The files, their owners and modes, and their checksums
// ---------------------------------------------------------------------------

TEST_F(Package, ItHoldsTheProgramItsManualAndItsDocumentsOwnedByRoot) {
    // Each line of `dpkg-deb --contents`: mode, owner/group, size, date, time, path.
    std::map<std::string, std::string> modes;  // path -> mode as tar lists it
    std::istringstream listing(run_command({"dpkg-deb", "--contents", deb_}).output);
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        EXPECT_EQ(owner, "root/root") << line;
        modes[path] = mode;
    }
    const std::map<std::string, std::string> expected = {
        {"./usr/", "drwxr-xr-x"},
        {"./usr/bin/", "drwxr-xr-x"},
        {"./usr/bin/quorvan", "-rwxr-xr-x"},
        {"./usr/share/", "drwxr-xr-x"},
        {"./usr/share/doc/", "drwxr-xr-x"},
        {"./usr/share/doc/quorvan/", "drwxr-xr-x"},
        {"./usr/share/doc/quorvan/LICENSE", "-rw-r--r--"},
        {"./usr/share/doc/quorvan/README.md", "-rw-r--r--"},
        {"./usr/share/doc/quorvan/changelog.Debian.gz", "-rw-r--r--"},
        {"./usr/share/doc/quorvan/changelog.gz", "-rw-r--r--"},
        {"./usr/share/doc/quorvan/copyright", "-rw-r--r--"},
        {"./usr/share/man/", "drwxr-xr-x"},
        {"./usr/share/man/man1/", "drwxr-xr-x"},
        {"./usr/share/man/man1/quorvan.1.gz", "-rw-r--r--"},
    };
    EXPECT_EQ(modes, expected);
}

TEST_F(Package, ItsChecksumsMatchItsFiles) {
    TempFolder folder;
    const std::string root = folder.path("root");
    const std::string control = folder.path("control");
    ASSERT_EQ(run_command({"dpkg-deb", "--extract", deb_, root}).status, 0);
    ASSERT_EQ(run_command({"dpkg-deb", "--control", deb_, control}).status, 0);
    const std::string sums = read_file(control + "/md5sums");
    ASSERT_FALSE(sums.empty());
    EXPECT_NE(sums.find("usr/bin/quorvan\n"), std::string::npos) << sums;
    const CommandResult check = run_command({"sh", "-c", "cd " + shell_quote(root) + " && md5sum --check --strict"},
                                            sums, /*with_stderr=*/true);
    EXPECT_EQ(check.status, 0) << check.output;
}

// Errors and warnings both fail; the notes lintian only informs of are printed.
TEST_F(Package, LintianFindsNoErrorsOrWarnings) {
    const CommandResult lint = run_command({"lintian", "--fail-on", "error,warning", "--info", deb_}, {}, true);
    EXPECT_EQ(lint.status, 0) << lint.output;
    std::cout << lint.output;
}

// `make install` without a package: the program, its manual and the documents, none of
// the package's own records.
TEST(Install, PutsTheProgramItsManualAndItsDocumentsUnderThePrefix) {
    TempFolder folder;
    const CommandResult install = run_command(
        {"env", "DESTDIR=" + folder.path("root"), "cmake", "--install", build_folder, "--prefix", "/opt/q"}, {}, true);
    ASSERT_EQ(install.status, 0) << install.output;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path("root"))) {
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder.path("root")).string());
    }
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected = {
        "opt/q/bin/quorvan",
        "opt/q/share/doc/quorvan/LICENSE",
        "opt/q/share/doc/quorvan/README.md",
        "opt/q/share/doc/quorvan/changelog.gz",
        "opt/q/share/man/man1/quorvan.1.gz",
    };
    EXPECT_EQ(files, expected);
}

// ---------------------------------------------------------------------------
// The program unpacked from the package
// ---------------------------------------------------------------------------

class UnpackedProgram : public Package {
protected:
    void SetUp() override {
        Package::SetUp();
        ASSERT_EQ(run_command({"dpkg-deb", "--extract", deb_, folder_.path("root")}).status, 0);
        program_ = folder_.path("root") + "/usr/bin/quorvan";
        struct stat info {};
        ASSERT_EQ(::stat(program_.c_str(), &info), 0) << program_;
    }

    TempFolder folder_;    // the temporary root, and the shell's records
    std::string program_;  // the unpacked binary
};

TEST_F(UnpackedProgram, TellsItsVersion) {
    const CommandResult version = run_command({program_, "--version"}, {}, true);
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output, "quorvan " + project_version + "\n");
}

// The title screen cell for cell as the session draws it, then the form, then Ctrl+C
// at its first entry ends the program with status 0 and the terminal's modes back.
TEST_F(UnpackedProgram, ShowsTheTitleScreenInARealTerminal) {
    const std::string records = folder_.root().string();
    TmuxSession tmux(recorded_command(
        records, "env TERM=tmux-256color LC_ALL=C.UTF-8 QUORVAN_PRINTER=/dev/null " + shell_quote(program_)));
    PaneScreen pane;
    const Screen title = session_screen("");
    EXPECT_TRUE(tmux.wait_until([&](const PaneScreen& p) { return screen_differences(title, to_screen(p)).empty(); },
                                15s, &pane))
        << screen_differences(title, to_screen(pane)) << pane.text();

    tmux.send_text("n\r");
    const Screen form = session_screen("n\r");
    EXPECT_TRUE(tmux.wait_until([&](const PaneScreen& p) { return screen_differences(form, to_screen(p)).empty(); },
                                15s, &pane))
        << screen_differences(form, to_screen(pane)) << pane.text();

    tmux.send_keys({"C-c"});
    EXPECT_EQ(recorded_status(records, 15s), 0);
    const std::string before = read_file(folder_.path("before"));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(read_file(folder_.path("after")), before);
}

}  // namespace
}  // namespace quorvan::testing
