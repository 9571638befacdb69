// The test support holds on a busy machine and leaves nothing behind: a test process
// that dies without running its destructors (killed at ctest's timeout) leaves no tmux
// server or program running, a program that reads none of its input is no signal to the
// test that feeds it, and a wait on a program on a pty ends when the program does.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/pty_program.h"
#include "support/tmux_session.h"

namespace quorvan::testing {
namespace {

using namespace std::chrono_literals;

bool server_answers(const std::string& socket) {
    return run_command({"env", "-u", "TMUX", "tmux", "-L", socket, "-f", "/dev/null", "has-session"}, {}, true)
               .status == 0;
}

TEST(TestSupport, TmuxServerEndsWithTheTestProcessThatStartedIt) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test that starts a session and is killed in the middle of it.
        ::close(ends[0]);
        TmuxSession session("sleep 600");
        const std::string name = session.socket_name() + "\n";
        const bool started = session.wait_for_text("") && ::write(ends[1], name.data(), name.size()) > 0;
        ::raise(started ? SIGKILL : SIGABRT);
    }
    ::close(ends[1]);
    std::string socket;
    char c = 0;
    while (::read(ends[0], &c, 1) == 1 && c != '\n') socket += c;
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the session did not start";

    const auto deadline = std::chrono::steady_clock::now() + 30s;  // a bound for a stuck run, not a timing
    while (server_answers(socket) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(server_answers(socket)) << "tmux -L " << socket << " still runs";
    if (server_answers(socket)) {
        run_command({"env", "-u", "TMUX", "tmux", "-L", socket, "-f", "/dev/null", "kill-server"});
    }
}

// However soon the program ends, its input is written to a closed pipe: EPIPE, and the
// test goes on (a SIGPIPE would end the whole test program).
TEST(TestSupport, AProgramThatReadsNoInputIsNoSignalToTheTest) {
    const CommandResult result = run_command({"sh", "-c", "exit 3"}, std::string(1 << 20, 'k'));
    EXPECT_EQ(result.status, 3);
}

// A shell on the harness's pty: the terminal's size reaches it, and once it has ended a
// wait for what it never wrote ends too, however long the wait was meant to be, with the
// shell's status known.
TEST(TestSupport, AWaitOnAPtyProgramEndsWithTheProgram) {
    PtyProgram shell("/bin/sh", {"PS1=", "TERM=dumb"});
    ASSERT_TRUE(shell.started());
    shell.resize(30, 100);
    shell.type("stty size; printf 'sh %s\\n' done; exit 3\n");
    EXPECT_TRUE(shell.wait_for_text("30 100\n")) << shell.screen_text();
    EXPECT_TRUE(shell.wait_for_output("sh done"));
    EXPECT_FALSE(shell.wait_for_text("never written", 1h));
    EXPECT_FALSE(shell.wait_for_output("never written", 0, 1h));
    EXPECT_EQ(shell.wait_for_exit(0ms), 3);
}

}  // namespace
}  // namespace quorvan::testing
