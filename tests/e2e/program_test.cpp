// The whole program as a user meets it: the real binary in tmux, driven by typed keys,
// its screen read back with colours at every step and compared with the screen the same
// keys give on a scripted console in this process (the model), together with the texts
// the user must see. Then the ways out, with the terminal's modes checked afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "printer/device_port.h"
#include "session/session.h"
#include "support/example_load.h"
#include "support/private_spooler.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

const std::string quorvan_path = QUORVAN_BINARY;

// ---------------------------------------------------------------------------
// What the user types
// ---------------------------------------------------------------------------

// Literal text ("\r" is Enter) or one named key.
struct Input {
    std::string text;      // the characters typed, or empty for a named key
    std::string tmux_key;  // the key's tmux name
    Key key;               // the key as the program reads it
};

Input typed(std::string text) { return {std::move(text), "", Key{}}; }
Input pressed(std::string tmux_name, Key key) { return {"", std::move(tmux_name), key}; }

// ---------------------------------------------------------------------------
// The model: the session on a scripted terminal
// ---------------------------------------------------------------------------

struct ModelRun {
    Screen screen;        // the screen at the wait where the keys ran out
    bool ended = false;   // the session ended before the keys ran out
    std::string printed;  // what reached the printer, when it was a file
};

// Runs the session on `inputs`. `printer` is the printer setting; empty for a file of the
// model's own, whose contents come back in `printed`.
ModelRun model_of(const std::vector<Input>& inputs, const std::string& printer = "") {
    TempFolder folder;
    const std::string path = printer.empty() ? folder.path("printed") : printer;
    ScriptTerminal terminal;
    terminal.keep_waits = false;
    for (const Input& input : inputs) {
        if (input.text.empty()) {
            terminal.press(input.key);
        } else {
            terminal.type(input.text);
        }
    }
    Console console(terminal);
    DevicePort port(path);
    ModelRun run;
    try {
        run_session(console, port);
        run.ended = true;
    } catch (const ProgramEnd&) {}
    run.screen = terminal.shown;
    if (printer.empty()) run.printed = read_file(path);
    return run;
}

// The model's screen with another status line: the model prints elsewhere than the real
// program, and row 25 says where.
Screen with_status(const Screen& screen, const std::string& message, const std::string& keys = "") {
    StatusLine line;
    line.set_message(message);
    line.set_keys(keys);
    Screen shown = screen;
    line.draw(shown);
    return shown;
}

// ---------------------------------------------------------------------------
// The real program in tmux
// ---------------------------------------------------------------------------

class RealProgram {
public:
    // Starts quorvan in a shell that records the terminal's modes before and after it and
    // its exit status. `printer` is QUORVAN_PRINTER (empty: a file in the test's folder);
    // `input_pipe` a command whose output becomes the program's keys.
    // `environment` is one more NAME=value for the program, or empty.
    // `printer` as `unset` leaves QUORVAN_PRINTER out of the program's environment.
    static constexpr const char* unset = "(unset)";
    explicit RealProgram(const std::string& printer = "", const std::string& input_pipe = "",
                         const std::string& environment = "")
        : printer_(printer.empty() ? folder_.path("printed") : printer) {
        const std::string setting =
            printer_ == unset ? "-u QUORVAN_PRINTER" : "QUORVAN_PRINTER=" + shell_quote(printer_);
        const std::string program = "env " + setting + " TERM=tmux-256color LC_ALL=C.UTF-8" +
                                    (environment.empty() ? "" : " " + shell_quote(environment)) + " " +
                                    shell_quote(quorvan_path);
        tmux_ = std::make_unique<TmuxSession>(
            recorded_command(folder_.root().string(), (input_pipe.empty() ? "" : input_pipe + " | ") + program));
    }

    TmuxSession& tmux() { return *tmux_; }
    const TempFolder& folder() const { return folder_; }

    // Types the inputs, and remembers them for the model.
    void type(const std::vector<Input>& inputs) {
        for (const Input& input : inputs) {
            if (input.text.empty()) {
                tmux_->send_keys({input.tmux_key});
            } else {
                tmux_->send_text(input.text);
            }
            typed_.push_back(input);
        }
    }
    const std::vector<Input>& typed_so_far() const { return typed_; }

    // Waits until the pane shows `expected` exactly (glyphs, colours, cursor); reports the
    // cells that still differ at the deadline.
    void expect_screen(const Screen& expected, const std::string& where) {
        PaneScreen pane;
        const bool same = tmux_->wait_until(
            [&](const PaneScreen& p) { return screen_differences(expected, to_screen(p)).empty(); }, 15s, &pane);
        EXPECT_TRUE(same) << where << ":\n" << screen_differences(expected, to_screen(pane)) << pane.text();
    }

    // Types `inputs`, then waits for the screen that the model gives for everything typed
    // so far; returns the model's run.
    ModelRun step(const std::vector<Input>& inputs, const std::string& where, const std::string& model_printer = "") {
        type(inputs);
        ModelRun model = model_of(typed_, model_printer);
        expect_screen(model.screen, where);
        return model;
    }

    // The same, for a screen whose status line names the real program's printer: the
    // model's screen with `status` and `keys` on row 25.
    ModelRun step_showing(const std::vector<Input>& inputs, const std::string& where, const std::string& status,
                          const std::string& keys = "", const std::string& model_printer = "") {
        type(inputs);
        ModelRun model = model_of(typed_, model_printer);
        expect_screen(with_status(model.screen, status, keys), where);
        return model;
    }

    const std::string& printer() const { return printer_; }

    // The program's child pid (the shell's only child).
    int program_pid() const {
        const std::vector<int> children = child_pids(tmux_->pane_pid());
        return children.size() == 1 ? children[0] : -1;
    }

    // Waits for the program to end; its exit status, or nothing.
    std::optional<int> exit_status() { return recorded_status(folder_.root().string(), 15s); }

    bool modes_restored() const {
        const std::string before = read_file(folder_.path("before"));
        return !before.empty() && read_file(folder_.path("after")) == before;
    }

    std::string printed() const { return read_file(printer_); }

private:
    TempFolder folder_;                  // modes, status, the printer file
    std::string printer_;                // QUORVAN_PRINTER
    std::unique_ptr<TmuxSession> tmux_;  // the pane
    std::vector<Input> typed_;           // everything typed, for the model
};

bool row_has(const PaneScreen& pane, int row, const std::string& text) {
    return pane.row_text(row).find(text) != std::string::npos;
}

// The colours of the first cell of `text` on `row`, as "fg/bg", or "missing".
std::string colours_at(const PaneScreen& pane, int row, const std::string& text) {
    if (row < 1 || row > static_cast<int>(pane.rows.size())) return "missing";
    const std::string line = pane.row_text(row);
    const std::size_t at = line.find(text);
    if (at == std::string::npos) return "missing";
    // Columns count characters, not bytes.
    int col = 1;
    for (std::size_t i = 0; i < at; ++i) col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
    const PaneCell& cell = pane.at(row, col);
    return std::to_string(cell.fg) + "/" + std::to_string(cell.bg);
}

const std::string example_form = "223 Rem\r55\r.224\r3200\r1.5\r200\r300\r";

// ---------------------------------------------------------------------------
// The example road, from the title to the exit
// ---------------------------------------------------------------------------

TEST(Program, ExampleRoadFromTheTitleToTheExit) {
    RealProgram real;
    real.step({}, "the title screen");
    PaneScreen pane = real.tmux().capture();
    EXPECT_TRUE(pane.row_starts_with(4, "         QUORVAN  V 1.0")) << pane.text();
    EXPECT_TRUE(pane.row_starts_with(23, "         Do you need instructions (Y/N) ? ")) << pane.text();
    EXPECT_EQ(colours_at(pane, 4, "QUORVAN"), "7/0");

    real.step({typed("n\r")}, "the empty form");
    real.step({typed(example_form)}, "the .224 inch, 55 grains menu");
    EXPECT_TRUE(real.tmux().capture().row_starts_with(6, "    ")) << real.tmux().capture().text();
    real.step({typed("8\r")}, "the coefficient prompt after Other");
    pane = real.tmux().capture();
    EXPECT_TRUE(pane.row_starts_with(6, " BALISTIC COEFFICIENT OF YOUR BULLET IS NOT IN PROGRAM - PLEASE FURNISH >"))
        << pane.text();

    real.step({typed(".25\r")}, "the results in the far layout, and the offer of the insert");
    pane = real.tmux().capture();
    EXPECT_TRUE(row_has(pane, 21, "Velocity at 200 yards is 2467 fps and 2136 fps at 300 yards")) << pane.text();
    EXPECT_EQ(colours_at(pane, 21, "Velocity"), "4/7");
    EXPECT_TRUE(row_has(pane, 12, "+1.6")) << pane.text();
    EXPECT_EQ(colours_at(pane, 12, "+1.6"), "1/7");
    EXPECT_TRUE(row_has(pane, 18, "7.2")) << pane.text();
    EXPECT_TRUE(row_has(pane, 9, "at 100 Yards")) << pane.text();
    EXPECT_EQ(colours_at(pane, 13, "☼"), "14/7");
    EXPECT_EQ(colours_at(pane, 10, "┌"), "0/7");

    real.step({typed("n\r")}, "the closing question");
    EXPECT_TRUE(real.tmux().capture().row_starts_with(24, "         Another bullet (y/N)  ? "));
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
    EXPECT_TRUE(real.modes_restored());
    EXPECT_FALSE(real.tmux().capture().contains("BULLET WEIGHT")) << "the program's screen is still up";
}

// ---------------------------------------------------------------------------
// Refusals, a menu choice, the layouts
// ---------------------------------------------------------------------------

struct LoadCase {
    const char* name;     // what the load shows
    std::string keys;     // everything typed for it, up to the closing question
    std::string shown;    // a text the screen must show
    int row;              // on this row, or on any row when 0
    const char* colours;  // its colours, "fg/bg"
};

// The first row that shows `text`, or 0.
int row_of(const PaneScreen& pane, const std::string& text) {
    for (int r = 1; r <= static_cast<int>(pane.rows.size()); ++r) {
        if (row_has(pane, r, text)) return r;
    }
    return 0;
}

// One run, load after load: each ends at the closing question with its screen exact.
void run_loads(const std::vector<LoadCase>& loads) {
    RealProgram real;
    real.step({}, "the title screen");
    real.step({typed("n\r")}, "the first form");
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const LoadCase& load = loads[i];
        real.step({typed(load.keys)}, load.name);
        const PaneScreen pane = real.tmux().capture();
        const int row = load.row != 0 ? load.row : row_of(pane, load.shown);
        EXPECT_TRUE(row > 0 && row_has(pane, row, load.shown))
            << load.name << ": " << load.shown << " on row " << row << "\n"
            << pane.text();
        EXPECT_EQ(colours_at(pane, row, load.shown), load.colours) << load.name;
        EXPECT_TRUE(pane.row_starts_with(24, "         Another bullet (y/N)  ? ")) << load.name << "\n" << pane.text();
        if (i + 1 < loads.size()) real.step({typed("y\r")}, std::string("the form after ") + load.name);
    }
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
    EXPECT_TRUE(real.modes_restored());
}

TEST(Program, ARefusalOfEachKind) {
    run_loads({
        {"velocity below 1400", "30-06\r150\r.308\r900\r1.5\r200\r300\r",
         "SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps.", 10, "2/7"},
        {"velocity over 4000", "30-06\r150\r.308\r4000.5\r1.5\r200\r300\r",
         "SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES OVER 4000 fps.", 10, "2/7"},
        {"diameter of one or more", "30-06\r150\r224\r\r1.5\r200\r300\r",
         "WHERE IS THE DECIMAL POINT? BULLET DIAMETER MUST BE LESS THAN ONE.", 10, "2/7"},
        {"blank values", "\r\r\r\r\r\r\r", "SORRY, THIS PROGRAM WILL NOT FUNCTION WITH BLANK VALUES IN", 10, "2/7"},
        {"a diameter the catalogue lacks", "x\r150\r.999\r2800\r1.5\r200\r300\r",
         "SORRY, THE BULLET SELECTION FOR THIS DIAMETER IS NOT SUPPORTED.", 10, "4/7"},
        {"a coefficient of one", example_form + "8\r1\r",
         "WHERE IS THE DECIMAL POINT? COEFFICIENT MUST BE LESS THAN ONE.", 10, "2/7"},
        {"a coefficient of zero", example_form + "8\r\r", "THE FORMULAS WILL NOT WORK WITH A COEFFICIENT OF ZERO.", 10,
         "2/7"},
        {"entries the console refuses: not a number", "x\rabc\r\r\r\r\r\r\r", "Redo from", 0, "0/7"},
        {"entries the console refuses: too large", "x\r1e99\r\r\r\r\r\r\r", "Overflow", 0, "0/7"},
        {"entries the console refuses: a type mark that does not suit",
         "x\r1.5%\r55\r.224\r3200\r1.5\r200\r300\r4\rn\r", "Type mism", 0, "0/7"},
    });
}

TEST(Program, TheLayoutsAndTheSubsonicWarning) {
    run_loads({
        {"far layout from a menu choice", "a\r55\r.224\r3200\r1.5\r200\r300\r4\rn\r", "Target Distance", 8, "4/7"},
        {"near layout, target before half the zero range", "b\r55\r.224\r3200\r1.5\r200\r50\r8\r.25\rn\r", "Rise", 0,
         "4/7"},
        {"near layout, target past half the zero range", "c\r55\r.224\r3200\r1.5\r200\r150\r8\r.25\rn\r", "Rise", 0,
         "4/7"},
        {"subsonic at the target", "d\r150\r.308\r1500\r1.5\r100\r1000\r8\r.2\rn\r",
         "VELOCITY DROPS SUBSCONIC BEFORE TARGET - DROP READING SUSPECT", 21, "4/7"},
    });
}

const std::string example_results = "n\r" + example_form + "8\r.25\r";

// A pane whose TERM names another terminal, as many set tmux's default terminal to
// xterm-256color: that description can repeat a character, but tmux repeats none beyond
// ASCII, so the results' lines must reach it glyph by glyph. (A blank that tmux erased
// keeps the default foreground: the glyphs are compared.)
TEST(Program, ResultsWholeInTmuxUnderAnotherTerminalsDescription) {
    RealProgram real("", "", "TERM=xterm-256color");
    ASSERT_TRUE(real.tmux().wait_for_text("instructions"));
    real.type({typed(example_results)});
    const std::string expected = glyph_rows(model_of(real.typed_so_far()).screen);
    ASSERT_NE(expected.find("Velocity at 200 yards is 2467 fps"), std::string::npos) << expected;
    PaneScreen pane;
    const bool same =
        real.tmux().wait_until([&](const PaneScreen& p) { return glyph_rows(to_screen(p)) == expected; }, 15s, &pane);
    EXPECT_TRUE(same) << "expected:\n" << expected << "shown:\n" << pane.text();
}

// ---------------------------------------------------------------------------
// The insert and the printer
// ---------------------------------------------------------------------------

TEST(Program, TheInsertPrintedToAFile) {
    RealProgram real;
    real.step({}, "the title screen", "/dev/null");
    real.step({typed(example_results + example_insert)}, "the announcement");
    const PaneScreen pane = real.tmux().capture();
    EXPECT_TRUE(row_has(pane, 15, "TURN ON PRINTER -- Press any key when ready to print Insert")) << pane.text();
    EXPECT_EQ(colours_at(pane, 15, "TURN"), "4/7");
    const ModelRun model =
        real.step_showing({typed("x")}, "the question after the insert", "Insert appended to " + real.printer());
    const std::string printed = real.printed();
    EXPECT_EQ(printed, model.printed);
    EXPECT_NE(printed.find("\r\n                    CARTRIDGE 223 Rem\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\r\nLOAD = 26.7  grains of H335\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\r\nTERMINAL VELOCITY = 2136 feet / second\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\r\n    With ZERO at 200 yards expect a   7.2 inch Drop  at 300 yards.\r\n"),
              std::string::npos)
        << printed;
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
}

// The insert as a job of a spooler queue: the program loads the spooler library only now,
// and the queue's paper gets exactly the bytes a device would.
TEST(Program, TheInsertPrintedToASpoolerQueue) {
    PrivateSpooler spooler;
    if (!spooler.running()) GTEST_SKIP() << spooler.why_not();
    ASSERT_TRUE(spooler.add_queue("inserts"));
    RealProgram real("cups:inserts", "", "CUPS_SERVER=" + spooler.socket());
    real.step({}, "the title screen", "/dev/null");
    real.step({typed(example_results + example_insert)}, "the announcement");
    const ModelRun model =
        real.step_showing({typed("x")}, "the question after the insert", "Insert printed on inserts (job 1)");
    ASSERT_TRUE(spooler.wait_for_jobs("inserts", 1));
    EXPECT_EQ(spooler.paper("inserts"), model.printed);
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
}

// No printer set and no parallel printer: the insert goes to the spooler's default
// destination, found when it is printed.
TEST(Program, WithNoPrinterSetTheSpoolersDefaultDestination) {
    if (::access("/dev/lp0", F_OK) == 0) GTEST_SKIP() << "this machine has /dev/lp0, which is used first";
    PrivateSpooler spooler;
    if (!spooler.running()) GTEST_SKIP() << spooler.why_not();
    ASSERT_TRUE(spooler.add_queue("Office"));
    RealProgram real(RealProgram::unset, "", "CUPS_SERVER=" + spooler.socket());
    real.step({}, "the title screen", "/dev/null");
    ASSERT_TRUE(spooler.set_default("Office"));  // after the start: chosen at the insert
    real.step({typed(example_results + example_insert)}, "the announcement");
    const ModelRun model =
        real.step_showing({typed("x")}, "the question after the insert", "Insert printed on Office (job 1)");
    ASSERT_TRUE(spooler.wait_for_jobs("Office", 1));
    EXPECT_EQ(spooler.paper("Office"), model.printed);
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
}

// A printer that is not there (a FIFO nobody reads): the notice, then the request; once a
// reader is there, a key prints the insert from its first line.
TEST(Program, APrinterFaultAndItsRecovery) {
    TempFolder spool;
    const std::string fifo = spool.fifo("lp");  // short enough for its reason to fit on row 25 whole
    TempFolder model_spool;
    const std::string model_fifo = model_spool.fifo("lp");
    RealProgram real(fifo);
    real.step({}, "the title screen", "/dev/null");
    real.step_showing({typed(example_results + example_insert + "x")}, "the request after the fault",
                      fifo + ": No such device or address", "Esc gives the insert up", model_fifo);
    const PaneScreen pane = real.tmux().capture();
    EXPECT_TRUE(pane.row_starts_with(16, "                     PRESS ANY KEY WHEN PRINTER IS READY")) << pane.text();

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    real.type({typed("x")});
    // The model's printer works at once; its printout is what the reader must get.
    std::vector<Input> keys = real.typed_so_far();
    keys.pop_back();
    const ModelRun printed_model = model_of(keys);
    const std::string expected_question = "         Another bullet (y/N)  ? ";
    ASSERT_TRUE(real.tmux().wait_until([&](const PaneScreen& p) { return p.row_starts_with(24, expected_question); }))
        << real.tmux().capture().text();
    std::string printed;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(printed, printed_model.printed);
    EXPECT_NE(printed.find("LOAD = 26.7  grains of H335"), std::string::npos) << printed;
    EXPECT_TRUE(real.tmux().capture().row_starts_with(25, " Insert sent to " + fifo + " "))
        << real.tmux().capture().text();
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
}

// A printer that stays faulty (/dev/full): Escape at the request gives the insert up.
TEST(Program, EscapeAbandonsTheInsert) {
    RealProgram real("/dev/full");
    real.step({}, "the title screen", "/dev/null");
    real.step({typed(example_results + example_insert + "x")}, "the request after the fault", "/dev/full");
    real.step({pressed("Escape", keys::escape)}, "the question after giving up", "/dev/full");
    EXPECT_TRUE(real.tmux().capture().row_starts_with(24, "         Another bullet (y/N)  ? "));
    real.type({typed("n\r")});
    EXPECT_EQ(real.exit_status(), 0);
}

// ---------------------------------------------------------------------------
// The range card
// ---------------------------------------------------------------------------

// F2 at the offer of the insert: the card as the model draws it, a row down and at 50
// yards a row, then the results given back with what was typed at the question.
TEST(Program, F2ShowsTheRangeCardAndGivesTheResultsBack) {
    RealProgram real;
    real.step({}, "the title screen");
    real.step({typed(example_results + "ab")}, "the results, ab typed at the offer");
    EXPECT_TRUE(row_has(real.tmux().capture(), 25, "F2 range card")) << real.tmux().capture().text();
    real.step({pressed("F2", scan_key(scan::f1 + 1))}, "the range card");
    const PaneScreen pane = real.tmux().capture();
    EXPECT_TRUE(pane.row_starts_with(1, " RANGE CARD  223 Rem")) << pane.text();
    EXPECT_EQ(colours_at(pane, 1, "RANGE CARD"), "4/7");
    EXPECT_EQ(colours_at(pane, 19, "2136"), "1/7");
    real.step({pressed("Down", keys::down), typed("+")}, "the card a row down, then at 50 yards a row");
    real.step({pressed("Escape", keys::escape)}, "the results again, ab still typed");
    EXPECT_TRUE(real.tmux().capture().row_starts_with(23, "         Print ammo box insert (y/N)  ? ab"));
    real.type({pressed("BSpace", keys::backspace), pressed("BSpace", keys::backspace), typed("n\rn\r")});
    EXPECT_EQ(real.exit_status(), 0);
    EXPECT_TRUE(real.modes_restored());
}

// ---------------------------------------------------------------------------
// Type-ahead, size changes
// ---------------------------------------------------------------------------

// Keys typed before the pages are drawn: y and Enter answer the question, the next two
// keys end the waits of pages 1 and 2, and page 3 stays up; a cursor key ends its wait.
TEST(Program, TypeAheadAcrossTheInstructionPages) {
    RealProgram real;
    real.step({}, "the title screen", "/dev/null");
    real.step({typed("y\rab")}, "page 3 after two keys typed ahead");
    const PaneScreen pane = real.tmux().capture();
    EXPECT_TRUE(pane.row_starts_with(1, "This program's database has data")) << pane.text();
    EXPECT_TRUE(pane.row_starts_with(22, "Press any key to start program.")) << pane.text();
    real.step({pressed("Down", keys::down)}, "the form after a cursor key");
    EXPECT_TRUE(real.tmux().capture().row_starts_with(1, "                             CARTRIDGE  "));
}

// The terminal shrinks in the middle of the form: the notice, keys still taken; back at
// 80 x 25 the whole screen returns with everything typed meanwhile.
TEST(Program, AResizeDuringALoad) {
    RealProgram real;
    real.step({}, "the title screen", "/dev/null");
    real.step({typed("n\r223 Rem\r5")}, "the form, part typed");
    real.tmux().resize(70, 20);
    ASSERT_TRUE(real.tmux().wait_for_text("Enlarge the terminal to 80 x 24")) << real.tmux().capture().text();
    real.type({typed("5\r.224\r3200\r1.5\r200\r300\r8\r.25\r")});
    real.tmux().resize(80, 25);
    real.step({}, "the results after the terminal grew again");
    EXPECT_TRUE(row_has(real.tmux().capture(), 21, "2467 fps and 2136 fps"));
}

// ---------------------------------------------------------------------------
// The ways out
// ---------------------------------------------------------------------------

struct WayOut {
    const char* name;  // the way out
    int signal;        // sent to the program at the form, or 0
    int status;        // the exit status
    const char* left;  // text left on the restored terminal, or null
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class ProgramWayOut : public ::testing::TestWithParam<WayOut> {};

// At the weight entry of the form: Ctrl+C, or a signal. The terminal's modes are back
// afterwards, the program's screen is gone, and "*Break*" is readable after Ctrl+C.
TEST_P(ProgramWayOut, RestoresTheTerminal) {
    const WayOut& w = GetParam();
    RealProgram real;
    real.step({}, "the title screen", "/dev/null");
    real.step({typed("n\r223 Rem\r5")}, "the form, part typed");
    if (w.signal == 0) {
        real.type({pressed("C-c", keys::ctrl_c)});
    } else {
        const int pid = real.program_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, w.signal), 0);
    }
    EXPECT_EQ(real.exit_status(), w.status);
    EXPECT_TRUE(real.modes_restored());
    EXPECT_TRUE(real.tmux().wait_until([](const PaneScreen& p) { return !p.contains("BULLET WEIGHT"); }))
        << real.tmux().capture().text();
    if (w.left != nullptr) {
        EXPECT_TRUE(real.tmux().wait_for_all_text(w.left)) << real.tmux().all_text();
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ProgramWayOut,
                         ::testing::Values(WayOut{"ctrl_c", 0, 0, "*Break*"}, WayOut{"sigint", SIGINT, 130, nullptr},
                                           WayOut{"sigterm", SIGTERM, 143, nullptr},
                                           WayOut{"sighup", SIGHUP, 129, nullptr},
                                           WayOut{"sigquit", SIGQUIT, 131, nullptr}),
                         [](const ::testing::TestParamInfo<WayOut>& p) { return std::string(p.param.name); });

// Keys from a pipe that ends in the middle of the form: status 1 and the message, the
// terminal's modes back.
TEST(Program, TheEndOfInput) {
    RealProgram real("", "printf 'n\\r223 Rem\\r55\\r'");
    EXPECT_EQ(real.exit_status(), 1);
    EXPECT_TRUE(real.modes_restored());
    EXPECT_TRUE(real.tmux().wait_for_all_text("quorvan: end of input")) << real.tmux().all_text();
}

}  // namespace
}  // namespace quorvan::testing
