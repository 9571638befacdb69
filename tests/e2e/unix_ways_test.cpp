// The program as a Unix user expects a full-screen program to behave: Alt keys, Ctrl+Z and
// fg, a stop and continue from outside, signals while the printer is stuck or the program
// pauses, and the keys read in raw mode with the screen redirected. The real binary in
// tmux, with the terminal's modes read from outside through the pane's terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/example_load.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

using Clock = std::chrono::steady_clock;

const std::string quorvan_path = QUORVAN_BINARY;

const std::string cartridge_prompt = "                             CARTRIDGE  ";
const std::string weight_prompt = "BULLET WEIGHT";

// The program's command line, in a shell that records the modes before and after it and
// its exit status in `folder`.
std::string program_command(const TempFolder& folder, const std::string& printer, const std::string& redirection = "") {
    const std::string program = "env TERM=tmux-256color LC_ALL=C.UTF-8 QUORVAN_PRINTER=" + shell_quote(printer) + " " +
                                shell_quote(quorvan_path) + redirection;
    return recorded_command(folder.root().string(), program);
}

// The pane's terminal and what can be asked of it from outside.
std::string pane_tty(const TmuxSession& tmux) {
    std::string tty = tmux.tmux({"display-message", "-p", "#{pane_tty}"});
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == '\r')) tty.pop_back();
    return tty;
}

// `stty -a` of the pane's terminal, read from outside.
std::string modes_of(const std::string& tty) { return run_command({"sh", "-c", "stty -a < " + tty}).output; }

bool in_raw_mode(const std::string& tty) {
    const std::string modes = modes_of(tty);
    return modes.find("-icanon") != std::string::npos && modes.find("-isig") != std::string::npos &&
           modes.find("-echo ") != std::string::npos;
}

// Polls `holds` until it does or the deadline passes.
bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    while (!holds()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The state letter of a process (R, S, T for stopped, ...), or 0 when it is gone.
char process_state(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '\0';
}

// The program in a tmux pane, started by the recording shell (or by an interactive shell
// typed into, for job control), and the bells the pane rang.
class Program {
public:
    // `interactive`: the pane runs an interactive shell and the program is typed into it,
    // so that Ctrl+Z can stop it (a pane's own command is in an orphaned process group,
    // which the kernel does not stop).
    explicit Program(const std::string& printer = "/dev/null", bool interactive = false,
                     const std::string& redirection = "") {
        const std::string command = program_command(folder_, printer, redirection);
        tmux_ = std::make_unique<TmuxSession>(interactive ? "env PS1='$ ' bash --norc --noediting -i" : command);
        tmux_->tmux({"set-hook", "-g", "alert-bell", "run-shell " + shell_quote("echo >> " + folder_.path("bells"))});
        if (interactive) {
            EXPECT_TRUE(tmux_->wait_for_text("$ ")) << tmux_->capture().text();
            tmux_->send_text(command + "\r");
        }
        tty_ = pane_tty(*tmux_);
    }

    TmuxSession& tmux() { return *tmux_; }
    const std::string& tty() const { return tty_; }
    const TempFolder& folder() const { return folder_; }

    // The program's pid: the recording shell's child.
    int pid() const {
        int found = -1;
        eventually([&] {
            for (int shell : child_pids(tmux_->pane_pid())) {
                for (int child : child_pids(shell)) found = child;
            }
            for (int child : child_pids(tmux_->pane_pid())) {
                if (found < 0 && child_pids(child).empty() && process_state(child) != '\0') found = child;
            }
            return found > 0;
        });
        return found;
    }

    int bells() const {
        std::ifstream file(folder_.path("bells"));
        int count = 0;
        for (std::string line; std::getline(file, line);) ++count;
        return count;
    }

    bool row_is(int row, const std::string& text) {
        return tmux_->wait_until([&](const PaneScreen& p) { return p.row_starts_with(row, text); });
    }

    std::optional<int> exit_status() {
        if (!eventually([&] { return !read_file(folder_.path("status")).empty(); }, 15s)) return std::nullopt;
        return std::stoi(read_file(folder_.path("status")));
    }

    bool modes_restored() {
        eventually([&] { return !read_file(folder_.path("after")).empty(); });
        const std::string before = read_file(folder_.path("before"));
        return !before.empty() && read_file(folder_.path("after")) == before;
    }

private:
    TempFolder folder_;                  // modes, status, bells
    std::unique_ptr<TmuxSession> tmux_;  // the pane
    std::string tty_;                    // the pane's terminal
};

// ---------------------------------------------------------------------------
// Alt keys
// ---------------------------------------------------------------------------

// The terminal sends Alt+X as Escape and x at once: one key with no character, which an
// entry refuses with the bell, keeping its line.
TEST(AltKeys, AtAnEntryKeepTheLineAndRingTheBell) {
    Program program;
    ASSERT_TRUE(program.tmux().wait_for_text("Do you need instructions"));
    program.tmux().send_text("n\rabc");
    ASSERT_TRUE(program.row_is(1, cartridge_prompt + "abc")) << program.tmux().capture().text();
    int bells = program.bells();
    for (const char* alt : {"M-x", "M-Enter", "M-1"}) {
        program.tmux().send_keys({alt});
        EXPECT_TRUE(eventually([&] { return program.bells() > bells; })) << alt << " rang no bell";
        bells = program.bells();
        const PaneScreen pane = program.tmux().capture();
        EXPECT_TRUE(pane.row_starts_with(1, cartridge_prompt + "abc ")) << alt << "\n" << pane.text();
        EXPECT_FALSE(pane.contains(weight_prompt)) << alt << "\n" << pane.text();
    }
    program.tmux().send_text("d\r");
    EXPECT_TRUE(program.tmux().wait_for_text(weight_prompt));
    EXPECT_TRUE(program.row_is(1, cartridge_prompt + "abcd")) << program.tmux().capture().text();
}

// One Alt key ends one wait: the first instruction page, not two.
TEST(AltKeys, OneEndsOneInstructionPage) {
    Program program;
    ASSERT_TRUE(program.tmux().wait_for_text("Do you need instructions"));
    program.tmux().send_text("y\r");
    ASSERT_TRUE(program.row_is(1, "The bonus of reloading"));
    program.tmux().send_keys({"M-x"});
    ASSERT_TRUE(program.row_is(10, "The data that you are asked to enter"));
    std::this_thread::sleep_for(200ms);  // a second key would have turned page 2 by now
    EXPECT_TRUE(program.tmux().capture().row_starts_with(10, "The data that you are asked to enter"));
}

// ---------------------------------------------------------------------------
// Stop and continue
// ---------------------------------------------------------------------------

// Ctrl+Z under an interactive shell: the program puts the terminal back and stops; fg
// brings the screen back with the entry where it was, and typing goes on.
TEST(JobControl, CtrlZStopsAndFgBringsTheScreenAndTheEntryBack) {
    Program program("/dev/null", true);
    ASSERT_TRUE(program.tmux().wait_for_text("Do you need instructions")) << program.tmux().capture().text();
    program.tmux().send_text("n\rabc");
    ASSERT_TRUE(program.row_is(1, cartridge_prompt + "abc"));
    ASSERT_TRUE(in_raw_mode(program.tty()));

    program.tmux().send_keys({"C-z"});
    ASSERT_TRUE(program.tmux().wait_for_text("Stopped")) << program.tmux().capture().text();
    const PaneScreen stopped = program.tmux().capture();
    EXPECT_FALSE(stopped.contains("CARTRIDGE")) << "still on the program's screen:\n" << stopped.text();
    EXPECT_EQ(process_state(program.pid()), 'T');
    EXPECT_FALSE(in_raw_mode(program.tty()));

    program.tmux().send_text("fg\r");
    ASSERT_TRUE(program.row_is(1, cartridge_prompt + "abc")) << program.tmux().capture().text();
    EXPECT_TRUE(eventually([&] { return in_raw_mode(program.tty()); }));
    program.tmux().send_text("d\r");
    EXPECT_TRUE(program.tmux().wait_for_text(weight_prompt));
    EXPECT_TRUE(program.row_is(1, cartridge_prompt + "abcd"));
    program.tmux().send_keys({"C-c"});
    EXPECT_EQ(program.exit_status(), 0);
    EXPECT_TRUE(program.modes_restored());
}

// A stop from outside, the modes put back by hand and the screen cleared meanwhile: at
// the continue the program takes raw mode again and redraws everything.
TEST(JobControl, StopSttySaneAndContinueGiveRawModeAndTheScreenAgain) {
    Program program;
    ASSERT_TRUE(program.tmux().wait_for_text("Do you need instructions"));
    program.tmux().send_text("n\rabc");
    ASSERT_TRUE(program.row_is(1, cartridge_prompt + "abc"));
    const int pid = program.pid();
    ASSERT_GT(pid, 0);

    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
    run_command({"sh", "-c", "stty sane < " + program.tty() + "; printf '\\033[H\\033[2J' > " + program.tty()});
    ASSERT_TRUE(program.tmux().wait_until([](const PaneScreen& p) { return !p.contains("CARTRIDGE"); }));
    ASSERT_FALSE(in_raw_mode(program.tty()));

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(program.row_is(1, cartridge_prompt + "abc")) << program.tmux().capture().text();
    EXPECT_TRUE(eventually([&] { return in_raw_mode(program.tty()); })) << modes_of(program.tty());
    program.tmux().send_text("d\r");
    EXPECT_TRUE(program.tmux().wait_for_text(weight_prompt));
}

// The terminal made smaller while the program was stopped: at the continue the notice,
// and the whole screen again once the terminal is large enough.
TEST(JobControl, ASizeChangeWhileStoppedIsSeenAtTheContinue) {
    Program program;
    ASSERT_TRUE(program.tmux().wait_for_text("Do you need instructions"));
    program.tmux().send_text("n\rabc");
    ASSERT_TRUE(program.row_is(1, cartridge_prompt + "abc"));
    const int pid = program.pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
    program.tmux().resize(70, 20);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(program.tmux().wait_for_text("Enlarge the terminal to 80 x 24")) << program.tmux().capture().text();
    program.tmux().resize(80, 25);
    EXPECT_TRUE(program.row_is(1, cartridge_prompt + "abc")) << program.tmux().capture().text();
}

// ---------------------------------------------------------------------------
// Signals at every wait
// ---------------------------------------------------------------------------

// A FIFO whose reader never reads, filled up: the printer takes no byte.
struct StuckPrinter {
    TempFolder folder;
    std::string path = folder.fifo("printer");
    int reader = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // holds it open, never reads

    StuckPrinter() {
        const std::string block(4096, 'x');
        while (::write(reader, block.data(), block.size()) > 0) {}
    }
    ~StuckPrinter() { ::close(reader); }
};

struct StuckWait {
    const char* name;     // the wait
    bool stuck_printer;   // the printer takes nothing (else it is missing: a fault at once)
    const char* showing;  // on the screen while the program waits
    int signal;           // sent then
};

void PrintTo(const StuckWait& w, std::ostream* os) { *os << w.name; }

class SignalsAtEveryWait : public ::testing::TestWithParam<StuckWait> {};

// The signal ends the program within a short bound, with its status and the terminal's
// modes back, whatever the program was waiting for.
TEST_P(SignalsAtEveryWait, EndTheProgramAtOnce) {
    const StuckWait& w = GetParam();
    StuckPrinter stuck;
    ASSERT_GE(stuck.reader, 0);
    Program program(w.stuck_printer ? stuck.path : stuck.folder.path("missing/printer"));
    ASSERT_TRUE(program.tmux().wait_for_text("Do you need instructions"));
    program.tmux().send_text("n\r" + example_road + example_insert + "x");
    ASSERT_TRUE(program.tmux().wait_for_text(w.showing, 15s)) << program.tmux().capture().text();
    if (w.stuck_printer) std::this_thread::sleep_for(300ms);  // well into the 5 s deadline
    const int pid = program.pid();
    ASSERT_GT(pid, 0);
    const auto sent = Clock::now();
    ASSERT_EQ(::kill(pid, w.signal), 0);
    ASSERT_TRUE(eventually([&] { return process_state(pid) == '\0'; }, 10s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    EXPECT_LT(took.count(), 300) << "the program took " << took.count() << " ms to end";
    EXPECT_EQ(program.exit_status(), 128 + w.signal);
    EXPECT_TRUE(program.modes_restored());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, SignalsAtEveryWait,
    ::testing::Values(StuckWait{"sigterm_while_the_printer_takes_nothing", true, "TURN ON PRINTER", SIGTERM},
                      StuckWait{"sighup_while_the_printer_takes_nothing", true, "TURN ON PRINTER", SIGHUP},
                      StuckWait{"sigterm_in_the_pause_after_a_fault", false, "PRINTER IS NOT READY", SIGTERM},
                      StuckWait{"sigint_in_the_pause_after_a_fault", false, "PRINTER IS NOT READY", SIGINT}),
    [](const ::testing::TestParamInfo<StuckWait>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// The screen elsewhere
// ---------------------------------------------------------------------------

// Standard input the terminal, standard output and error in files: the keys are still
// read in raw mode, one at a time.
TEST(RawMode, KeysFromTheTerminalWithTheScreenAndErrorsRedirected) {
    TempFolder files;
    Program program("/dev/null", false, " > " + files.path("screen") + " 2> " + files.path("errors"));
    ASSERT_TRUE(eventually([&] { return in_raw_mode(program.tty()); })) << modes_of(program.tty());
    program.tmux().send_keys({"C-c"});  // at the title's question: "*Break*", as typed
    EXPECT_EQ(program.exit_status(), 0);
    EXPECT_TRUE(program.modes_restored());
    EXPECT_NE(read_file(files.path("screen")).find("*Break*"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The terminal goes away
// ---------------------------------------------------------------------------

// The terminal's other end closed (a window closed): the program ends with 129, as
// SIGHUP ends it, and leaves no message behind for no one.
TEST(TerminalGone, EndsWithTheStatusOfAHangUp) {
    int master = -1;
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("QUORVAN_PRINTER", "/dev/null", 1);
        ::setenv("QUORVAN_BOOK", "", 1);  // no load book kept
        ::execl(quorvan_path.c_str(), quorvan_path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string output;
    const bool shown = eventually([&] {
        char buffer[4096];
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 10) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        }
        return output.find("Do you need instructions") != std::string::npos;
    });
    EXPECT_TRUE(shown) << output;
    ::close(master);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

}  // namespace
}  // namespace quorvan::testing
