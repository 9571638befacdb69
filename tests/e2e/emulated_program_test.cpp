// The real program on a pseudo-terminal, everything it writes replayed through a
// terminal emulator (libvterm): under each description, with and without UTF-8, the
// emulated screen must be the console's own, cell for cell, glyph and colour, at the
// title, after a form with refusals, at the results of both layouts, at the insert's
// screens, and through a resize; and the emulator must act on every sequence sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "support/emulated_terminal.h"
#include "support/session_model.h"

namespace quorvan::testing {
namespace {

const std::string quorvan_path = QUORVAN_BINARY;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the program on a pty

class PtyProgram {
public:
    PtyProgram(const std::string& term, const std::string& locale) {
        struct winsize size {};
        size.ws_row = screen_rows;
        size.ws_col = screen_cols;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", term.c_str(), 1);
            setenv("LC_ALL", locale.c_str(), 1);
            setenv("QUORVAN_PRINTER", "/dev/null", 1);
            setenv("QUORVAN_BOOK", "", 1);  // no load book kept
            unsetenv("TMUX");               // the terminal is this pty, not a tmux pane around the run
            execl(quorvan_path.c_str(), quorvan_path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~PtyProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }

    // The keys typed ahead, all at once.
    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        quiet(std::chrono::milliseconds(100));
    }
    void resize(int rows, int cols) {
        struct winsize size {};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
        quiet(std::chrono::milliseconds(150));
    }
    // What the program wrote until it has been quiet a while, and since the last call.
    std::string quiet(std::chrono::milliseconds gap = std::chrono::milliseconds(30)) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        char buffer[65536];
        std::string got;
        while (Clock::now() < deadline) {
            pollfd fd = {master_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(gap.count())) <= 0) break;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        unread_ += got;
        return got;
    }
    // Everything not yet taken.
    std::string take() {
        quiet();
        std::string out;
        out.swap(unread_);
        return out;
    }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    std::string unread_;
};

// ---------------------------------------------------------------- the screens the console shows

struct Description {
    const char* term;
    const char* locale;
};

void PrintTo(const Description& d, std::ostream* os) { *os << d.term << " " << d.locale; }

class EmulatedProgram : public ::testing::TestWithParam<Description> {};

TEST_P(EmulatedProgram, ScreensOfARunReadBackCellForCell) {
    const Description& d = GetParam();
    const std::optional<TerminalCaps> caps = load_terminal_caps(d.term);
    ASSERT_TRUE(caps.has_value());
    const ReadBack how{*caps, std::string(d.locale) == "C.UTF-8", false};
    EmulatedTerminal emulator(screen_rows, screen_cols, how.utf8);
    PtyProgram program(d.term, d.locale);
    ASSERT_TRUE(program.started());

    std::string keys;
    const auto step = [&](const std::string& more, const char* where) {
        keys += more;
        program.type(more);
        emulator.feed(program.take());
        const std::string wrong = read_back_differences(emulator, session_screen(keys), how);
        EXPECT_EQ(wrong, "") << where;
        return wrong.empty();
    };
    program.quiet(std::chrono::milliseconds(200));
    if (!step("", "the title")) return;
    if (!step("n\r30-06\r150\r.308\r900\r1.5\r200\r300\r", "a velocity refused")) return;
    if (!step("y\r223 Rem\rabc\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r", "Redo from start, the far layout")) return;
    if (!step("n\ry\rb\r55\r.224\r3200\r1.5\r200\r50\r8\r.25\r", "the near layout")) return;
    if (!step("y\rNo. 210\rFederal\rH335\r26.7\rFMJ\r", "the insert's screen")) return;

    // A resize: rows 1 to 24 at 80 x 24, the notice below it, all of it at 80 x 25.
    const Screen shown = session_screen(keys);
    emulator.resize(24, 80);
    program.resize(24, 80);
    emulator.feed(program.take());
    EXPECT_EQ(read_back_differences(emulator, shown, how, 24), "") << "at 80 x 24";
    emulator.resize(20, 60);
    program.resize(20, 60);
    emulator.feed(program.take());
    EXPECT_EQ(emulator.row_text(1), "Enlarge the terminal to 80 x 24");
    emulator.resize(25, 80);
    program.resize(25, 80);
    emulator.feed(program.take());
    EXPECT_EQ(read_back_differences(emulator, shown, how), "") << "at 80 x 25 again";
    EXPECT_EQ(unhandled_sequences(emulator), "");
}

INSTANTIATE_TEST_SUITE_P(Descriptions, EmulatedProgram,
                         ::testing::Values(Description{"xterm-256color", "C.UTF-8"},
                                           Description{"tmux-256color", "C.UTF-8"}, Description{"screen", "C.UTF-8"},
                                           Description{"linux", "C.UTF-8"}, Description{"vt100", "C.UTF-8"},
                                           Description{"xterm-256color", "C"}, Description{"tmux-256color", "C"},
                                           Description{"vt100", "C"}),
                         [](const ::testing::TestParamInfo<Description>& p) {
                             std::string name = std::string(p.param.term) + "_" + p.param.locale;
                             for (char& ch : name) {
                                 if (ch == '-' || ch == '.') ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace quorvan::testing
