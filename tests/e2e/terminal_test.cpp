// The real terminal in a real terminal: the probe program draws a known screen through
// it and echoes the keys it reads; tmux shows it, and the tests read the pane back.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/probe/probe_screen.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

const std::string probe_path = QUORVAN_TERMINAL_PROBE;

// The command line that starts the probe with this TERM and locale.
std::string probe_command(const std::string& term, const std::string& locale = "C.UTF-8") {
    return "env TERM=" + term + " LC_ALL=" + locale + " " + shell_quote(probe_path);
}

// The probe inside a shell that records the terminal's modes before and after it, and
// its exit status, in `folder`; `redirection` follows the probe's command.
std::string recorded_probe_command(const TempFolder& folder, const std::string& input_pipe = "",
                                   const std::string& redirection = "") {
    return recorded_command(folder.root().string(), input_pipe + probe_command("tmux-256color") + redirection);
}

// A TERM value as a test name.
std::string test_name(std::string term) {
    for (char& ch : term) {
        if (ch == '-') ch = '_';
    }
    return term;
}

bool shows_probe(const PaneScreen& pane, int keys_read = 0) {
    return pane.row_starts_with(24, "q ends") && pane.row_starts_with(23, "KEYS " + std::to_string(keys_read) + " ");
}

// The probe's screen as it reads back: code 0 shows as a space.
Screen probe_as_shown(const std::string& history = "", int count = 0) {
    Screen screen = probe::probe_screen(history, count);
    screen.at(1, 1).code = ' ';
    return screen;
}

// A terminal that erases in the current background (bce, as xterm and the console) lets
// the library erase cells instead of writing spaces. tmux keeps the background of an
// erased cell but no foreground, and leaves erased row ends out of its capture, so they
// read as spaces in no colour. Take those as the expected spaces.
Screen with_erased_cells(Screen shown, const Screen& expected) {
    for (int r = 1; r <= screen_rows; ++r) {
        bool row_end = true;
        for (int c = screen_cols; c >= 1; --c) {
            Cell& cell = shown.at(r, c);
            const Cell& want = expected.at(r, c);
            const bool erased = cell.code == ' ' && want.code == ' ' && cell.fg == no_pc_colour &&
                                (cell.bg == want.bg || (row_end && cell.bg == no_pc_colour));
            if (!(erased && cell.bg == no_pc_colour)) row_end = false;
            if (erased) cell = want;
        }
    }
    return shown;
}

// Waits until the pane shows the probe's screen after these keys, rows 1 to `last_row`,
// and reports the cells that still differ at the deadline.
void expect_probe_screen(const TmuxSession& tmux, const std::string& history, int count, int last_row = 25,
                         bool erases_cells = false) {
    const Screen expected = probe_as_shown(history, count);
    const auto read = [&](const PaneScreen& p) {
        return erases_cells ? with_erased_cells(to_screen(p), expected) : to_screen(p);
    };
    PaneScreen pane;
    const bool same = tmux.wait_until(
        [&](const PaneScreen& p) { return screen_differences(expected, read(p), 1, last_row).empty(); }, 10s, &pane);
    EXPECT_TRUE(same) << screen_differences(expected, read(pane), 1, last_row) << pane.text();
}

// ---------------------------------------------------------------------------
// Glyphs and colours
// ---------------------------------------------------------------------------

struct DisplayCase {
    const char* term;   // the terminal description
    const char* why;    // what it proves
    bool erases_cells;  // the description has bce: blanks may be erased, not written
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.term; }

class ProbeDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Every code page 437 glyph, every colour pair and the cursor read back exactly: with
// 256 colours the bright ones are colours 8 to 15, with 8 colours they are bold.
TEST_P(ProbeDisplay, GlyphsColoursAndCursorReadBackExactly) {
    TmuxSession tmux(probe_command(GetParam().term));
    expect_probe_screen(tmux, "", 0, 25, GetParam().erases_cells);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeDisplay,
                         ::testing::Values(DisplayCase{"tmux-256color", "256 colours", false},
                                           DisplayCase{"screen", "8 colours, bright as bold", false},
                                           DisplayCase{"xterm-256color", "xterm", true},
                                           DisplayCase{"linux", "the console", true},
                                           DisplayCase{"nonsense-terminal", "unknown TERM: generic ANSI", false}),
                         [](const ::testing::TestParamInfo<DisplayCase>& p) { return test_name(p.param.term); });

// Without a UTF-8 locale the box pieces are the terminal's line pieces (tmux shows them
// as Unicode lines) and the rest ASCII stand-ins; colours are unchanged.
TEST(ProbeDisplay, WithoutUtf8LinePiecesAndAsciiStandIns) {
    TmuxSession tmux(probe_command("tmux-256color", "C"));
    // Codes 0 to 255, 64 a row: the line pieces of the alternate character set (double
    // lines as single ones, the three shades as the checkerboard), an ASCII stand-in for
    // every other glyph.
    const std::string rows[] = {
        R"x( @@++++oooomfdd*><|!PS_|^v><L-^v !"#$%&'()*+,-./0123456789:;<=>?)x",
        R"x(@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~^)x",
        R"x(CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>▒▒▒│┤┤┤┐┐┤│┐┘┘┘┐)x",
        R"x(└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘┌#####aBGpSsutFTOd8fen=+><||/=o..Vn2# )x",
    };
    std::vector<std::string> glyphs;  // one character each, UTF-8
    for (const std::string& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) glyphs.emplace_back();
            glyphs.back() += row[i];
        }
    }
    ASSERT_EQ(glyphs.size(), 256u);
    // What still differs from the expected screen; the pane is read until nothing does,
    // since it may be caught between the probe's first screen and its last.
    const auto differences = [&](const PaneScreen& pane) {
        std::string out;
        for (int code = 0; code < 256; ++code) {
            const std::string& expected = glyphs[static_cast<std::size_t>(code)];
            const PaneCell& cell = pane.at(1 + code / 64, 1 + code % 64);
            if (cell.glyph != expected || cell.fg != 7 || cell.bg != 0) {
                out += "code " + std::to_string(code) + ": '" + cell.glyph + "' in " + std::to_string(cell.fg) +
                       " on " + std::to_string(cell.bg) + ", not '" + expected + "' in 7 on 0\n";
            }
        }
        return out + screen_differences(probe_as_shown(), to_screen(pane), 5, 25);
    };
    PaneScreen pane;
    const bool same = tmux.wait_until([&](const PaneScreen& p) { return differences(p).empty(); }, 10s, &pane);
    EXPECT_TRUE(same) << differences(pane) << pane.text();
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

struct KeyBatch {
    std::vector<std::string> names;  // tmux key names, sent together
    std::string hex;                 // the keys the probe reads, as it shows them
};

const std::vector<KeyBatch> key_batches = {
    {{"Home", "End", "Left", "Right", "Up", "Down", "IC", "DC", "PPage", "NPage"},
     "0047 004F 004B 004D 0048 0050 0052 0053 0049 0051 "},
    {{"C-Left", "C-Right", "C-End", "C-Home", "C-Up", "S-Left", "M-Left"}, "0073 0074 0075 0077 008D 004B 009B "},
    {{"F1", "F5", "F10", "F11", "F12", "BTab"}, "003B 003F 0044 0085 0086 000F "},
    {{"S-F1", "C-F5", "M-F12", "C-M-F3", "S-F11"}, "0054 0062 008C 0060 0087 "},
    {{"KP1", "KP5", "KP0", "KP9", "KP.", "KP-", "KP+", "KP*", "KP/", "KPEnter"}, "31 35 30 39 2E 2D 2B 2A 2F 0D "},
    {{"BSpace", "Enter", "Tab", "C-c", "C-u", "C-h", "a", "Z"}, "08 0D 09 03 15 08 61 5A "},
};

class ProbeKeys : public ::testing::TestWithParam<const char*> {};

// The host's sequences become the PC's keys under every description, also where it
// lacks the modified keys (screen, linux: Ctrl+Left is added at start-up).
TEST_P(ProbeKeys, HostSequencesBecomePcKeys) {
    TmuxSession tmux(probe_command(GetParam()));
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) { return shows_probe(p); }));
    int count = 0;
    for (const KeyBatch& batch : key_batches) {
        tmux.send_keys(batch.names);
        count += static_cast<int>(batch.names.size());
        PaneScreen pane;
        const bool done = tmux.wait_until([&](const PaneScreen& p) { return shows_probe(p, count); }, 10s, &pane);
        const std::string shown = pane.row_text(22);
        const std::string tail = shown.substr(0, shown.find_last_not_of(' ') + 1) + " ";
        EXPECT_TRUE(done && tail.size() >= batch.hex.size() &&
                    tail.compare(tail.size() - batch.hex.size(), batch.hex.size(), batch.hex) == 0)
            << GetParam() << ": sent " << ::testing::PrintToString(batch.names) << "\nexpected the row to end with "
            << batch.hex << "\nrow 22: " << shown;
        if (!done) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeKeys,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color", "linux", "ansi", "vt100"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return test_name(p.param); });

// A lone Escape arrives by itself within a few tens of milliseconds (plus the polling
// of the pane), and typed UTF-8 becomes code page 437.
TEST(ProbeKeys, LoneEscapeAndUtf8Text) {
    TmuxSession tmux(probe_command("tmux-256color"));
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) { return shows_probe(p); }));
    const auto sent = std::chrono::steady_clock::now();
    tmux.send_keys({"Escape"});
    PaneScreen pane;
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) { return shows_probe(p, 1); }, 10s, &pane));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LT(waited.count(), 500) << "a lone Escape took " << waited.count() << " ms";
    tmux.send_text("é│☼a");
    expect_probe_screen(tmux, "1B 82 B3 -- 61 ", 5);  // the sun (15) typed is no control key
}

// ---------------------------------------------------------------------------
// Size changes
// ---------------------------------------------------------------------------

// Below 80 x 24 a one-line notice replaces the screen; keys are still read; at 80 x 24
// the whole screen is back (row 25 is never needed), and at 80 x 25 all of it.
TEST(ProbeResize, NoticeWhileTooSmallThenTheWholeScreen) {
    TmuxSession tmux(probe_command("tmux-256color"));
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) { return shows_probe(p); }));
    tmux.resize(60, 20);
    PaneScreen pane;
    ASSERT_TRUE(tmux.wait_until(
        [](const PaneScreen& p) { return p.row_starts_with(1, "Enlarge the terminal to 80 x 24"); }, 10s, &pane))
        << pane.text();
    EXPECT_EQ(pane.text().find_first_not_of(" \n", 32), std::string::npos) << "only the notice shows:\n" << pane.text();
    tmux.send_text("x");
    tmux.resize(79, 25);
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) { return p.row_starts_with(1, "Enlarge"); }, 10s, &pane));
    tmux.resize(80, 24);
    expect_probe_screen(tmux, "78 ", 1, 24);
    tmux.resize(80, 25);
    expect_probe_screen(tmux, "78 ", 1);
    tmux.resize(100, 30);  // larger: the screen stays at the top left
    expect_probe_screen(tmux, "78 ", 1);
}

// ---------------------------------------------------------------------------
// Every way out restores the terminal
// ---------------------------------------------------------------------------

struct EndCase {
    const char* name;   // the way out
    int signal;         // sent to the probe, or 0
    const char* key;    // typed, or null
    int status;         // the exit status, or -1 for any failure
    const char* shown;  // text left on the restored terminal, or null
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ProbeEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProbeEnd, RestoresTheTerminalsModesAndExitsWithItsStatus) {
    const EndCase& c = GetParam();
    TempFolder folder;
    TmuxSession tmux(recorded_probe_command(folder));
    ASSERT_TRUE(tmux.wait_until([](const PaneScreen& p) { return shows_probe(p); }));
    if (c.signal != 0) {
        const std::vector<int> children = child_pids(tmux.pane_pid());
        ASSERT_EQ(children.size(), 1u);
        ASSERT_EQ(kill(children[0], c.signal), 0);
    } else {
        tmux.send_text(c.key);
    }
    ASSERT_TRUE(recorded_status(folder.root().string(), 10s));
    const std::string status = read_file(folder.path("status"));
    if (c.status >= 0) {
        EXPECT_EQ(status, std::to_string(c.status) + "\n");
    } else {
        EXPECT_NE(status, "0\n");  // the fault's own status, or a sanitizer's
        EXPECT_NE(status, "");
    }
    const std::string before = read_file(folder.path("before"));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(read_file(folder.path("after")), before) << "the terminal's modes changed";
    PaneScreen pane;
    EXPECT_TRUE(tmux.wait_until([](const PaneScreen& p) { return !p.contains("KEYS"); }, 10s, &pane))
        << "the program's screen is still up:\n"
        << pane.text();
    if (c.shown != nullptr) {
        EXPECT_TRUE(tmux.wait_for_all_text(c.shown)) << tmux.all_text();
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ProbeEnd,
                         ::testing::Values(EndCase{"normal_end", 0, "q", 0, nullptr},
                                           EndCase{"break", 0, "c", 0, "*Break*"},
                                           EndCase{"sigint", SIGINT, nullptr, 128 + SIGINT, nullptr},
                                           EndCase{"sigterm", SIGTERM, nullptr, 128 + SIGTERM, nullptr},
                                           EndCase{"sighup", SIGHUP, nullptr, 128 + SIGHUP, nullptr},
                                           EndCase{"sigquit", SIGQUIT, nullptr, 128 + SIGQUIT, nullptr},
                                           EndCase{"fatal_fault", SIGSEGV, nullptr, -1, nullptr}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

// Keys from a pipe, the screen on the terminal: the keys are read, then the end of
// input ends the program with status 1 and its message, the terminal restored.
TEST(ProbeEnd, EndOfInputFromAPipe) {
    TempFolder folder;
    TmuxSession tmux(recorded_probe_command(folder, "printf ab | "));
    EXPECT_EQ(recorded_status(folder.root().string(), 10s), 1);
    EXPECT_EQ(read_file(folder.path("after")), read_file(folder.path("before")));
    EXPECT_TRUE(tmux.wait_for_all_text("quorvan: end of input")) << tmux.all_text();
}

// The screen to a file, the keys from the terminal: the terminal's modes are those of
// standard error then, and a fatal fault puts them back there too.
TEST(ProbeEnd, FatalFaultWithTheScreenInAFile) {
    TempFolder folder;
    TmuxSession tmux(recorded_probe_command(folder, "", " > " + folder.path("screen")));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (read_file(folder.path("screen")).find("q ends") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    const std::vector<int> children = child_pids(tmux.pane_pid());
    ASSERT_EQ(children.size(), 1u);
    ASSERT_EQ(kill(children[0], SIGSEGV), 0);
    ASSERT_TRUE(recorded_status(folder.root().string(), 10s));
    EXPECT_NE(read_file(folder.path("status")), "0\n");
    const std::string before = read_file(folder.path("before"));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(read_file(folder.path("after")), before) << "the terminal's modes changed";
}

// ---------------------------------------------------------------------------
// Without a terminal
// ---------------------------------------------------------------------------

struct PipeRun {
    int status;       // exit status
    std::string out;  // standard output
    std::string err;  // standard error
};

PipeRun run_probe_without_terminal(const std::string& environment, const std::string& keys) {
    TempFolder folder;
    const std::string command = environment + " " + shell_quote(probe_path) + " 2> " + folder.path("err");
    const CommandResult result = run_command({"sh", "-c", command}, keys);
    return {result.status, result.output, read_file(folder.path("err"))};
}

// Keys are the bytes of standard input; the screen goes out as sequences for $TERM,
// only what changes after the first screen; the bell as the terminal's bell; the end of
// input is status 1 with its message.
TEST(ProbeWithoutTerminal, KeysFromStdinScreenToStdout) {
    const PipeRun run = run_probe_without_terminal("env TERM=ansi LC_ALL=C.UTF-8", "xb\033[D");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvan: end of input\n");
    const std::size_t screen = run.out.find("q ends, c breaks");
    const std::size_t x = run.out.find("78 ", screen);
    const std::size_t bell = run.out.find('\a', x);
    const std::size_t left = run.out.find("004B", bell);
    EXPECT_TRUE(screen != std::string::npos && x != std::string::npos && bell != std::string::npos &&
                left != std::string::npos)
        << "the screen, then x, the bell, Left in order:\n"
        << run.out;
    EXPECT_NE(run.out.find("KEYS 0"), std::string::npos);
}

// Standard input closed: the end of input at once. The keys are never read from the
// program's own pipe for signals, which would take the free descriptor 0.
TEST(ProbeWithoutTerminal, StandardInputClosedIsTheEndOfInput) {
    const PipeRun run = run_probe_without_terminal("exec <&-; timeout 10 env TERM=ansi", "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvan: end of input\n");
}

// Unset, empty or unknown TERM: the generic ANSI terminal, byte for byte. A terminal that
// cannot place the cursor: one line on standard error, status 2, nothing on standard output.
TEST(ProbeWithoutTerminal, TermUnsetEmptyUnknownOrDumb) {
    const PipeRun ansi = run_probe_without_terminal("env TERM=ansi", "aq");
    EXPECT_EQ(ansi.status, 0) << ansi.err;
    EXPECT_NE(ansi.out.find("KEYS 0"), std::string::npos);
    for (const char* environment : {"env -u TERM", "env TERM=", "env TERM=no-such-terminal"}) {
        const PipeRun run = run_probe_without_terminal(environment, "aq");
        EXPECT_EQ(run.status, 0) << environment << "\n" << run.err;
        EXPECT_EQ(run.out, ansi.out) << environment;
    }
    const PipeRun dumb = run_probe_without_terminal("env TERM=dumb", "q");
    EXPECT_EQ(dumb.status, 2);
    EXPECT_EQ(dumb.out, "");
    EXPECT_EQ(dumb.err, "quorvan: the terminal (TERM=dumb) cannot place the cursor\n");
}

}  // namespace
}  // namespace quorvan::testing
