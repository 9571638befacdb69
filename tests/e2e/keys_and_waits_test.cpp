// What a key is and how the program waits, in the real program on a terminal of the
// test's own: keys typed at moments the test chooses (once the program has read what
// came before), the terminal's output stopped, and the ends that must come.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/example_load.h"
#include "support/pty_program.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"
#include "terminal/host_terminal.h"

namespace quorvan::testing {
namespace {

const std::string quorvan_path = QUORVAN_BINARY;
const std::string cartridge_prompt = "                             CARTRIDGE";

std::vector<std::string> environment(const std::string& printer = "/dev/null", const std::string& term = "xterm") {
    return {"TERM=" + term, "LC_ALL=C.UTF-8", "QUORVAN_PRINTER=" + printer, "QUORVAN_BOOK="};  // no load book kept
}

// The terminal probe (tests/e2e/probe), with `settings` besides the terminal's.
const std::string probe_path = QUORVAN_TERMINAL_PROBE;
std::vector<std::string> probe_environment(std::vector<std::string> settings) {
    settings.insert(settings.begin(), {"TERM=xterm", "LC_ALL=C.UTF-8"});
    return settings;
}

// At the cartridge's entry with `typed` on the line.
void to_the_first_entry(PtyProgram& program, const std::string& typed) {
    ASSERT_TRUE(program.wait_for_text("Do you need instructions")) << program.screen_text();
    program.type("n\r" + typed);
    ASSERT_TRUE(program.wait_for_text(typed.empty() ? "CARTRIDGE" : "CARTRIDGE  " + typed)) << program.screen_text();
}

// Escape, then a letter typed as soon as the program has read the Escape: the line is
// erased and the letter typed, not Alt+letter (which would ring the bell and keep the
// line). Escape and a letter that come in one write stay Alt.
TEST(KeysAsTyped, EscapeThenALetterIsEscapeAndTheLetter) {
    PtyProgram program(quorvan_path, environment());
    to_the_first_entry(program, "abc");
    program.type("\033");
    ASSERT_TRUE(program.wait_read());
    program.type("x");
    ASSERT_TRUE(program.wait_for_text("CARTRIDGE  x\n")) << program.screen_text();

    program.type("\033y");  // in one write: Alt+Y, refused with the bell
    ASSERT_TRUE(program.wait_read());
    program.type("z\r");
    EXPECT_TRUE(program.wait_for_text("CARTRIDGE  xz\n")) << program.screen_text();
    EXPECT_NE(program.output().find('\a'), std::string::npos);
}

// A key whose sequence is cut by the end of a read of 4096 bytes is whole: 4095
// letters and Left in one write leave the letters and move the cursor.
TEST(KeysAsTyped, ASequenceCutAtTheEndOfARead) {
    PtyProgram program(quorvan_path, environment());
    to_the_first_entry(program, "");
    program.type(std::string(4095, 'a') + "\033[D" + "b\r");
    ASSERT_TRUE(program.wait_for_text("BULLET WEIGHT")) << program.screen_text();
    EXPECT_EQ(program.screen_text().find("[D"), std::string::npos) << program.screen_text();
}

// A burst of keys the range card refuses rings the bell for every one of them: the bells
// held while keys wait go out at the next wait, though the card does not change.
TEST(KeysAsTyped, EveryKeyOfABurstTheCardRefusesRingsTheBell) {
    PtyProgram program(quorvan_path, environment());
    ASSERT_TRUE(program.wait_for_text("Do you need instructions")) << program.screen_text();
    program.type("n\r" + example_road);
    ASSERT_TRUE(program.wait_for_text("Print ammo box insert")) << program.screen_text();
    program.type("\033OQ");  // F2
    ASSERT_TRUE(program.wait_for_text("RANGE CARD")) << program.screen_text();
    const std::size_t before = program.output().size();
    constexpr long refused = 300;
    program.type(std::string(refused, 'x'));
    ASSERT_TRUE(program.wait_read());
    const auto bells = [&] {
        const std::string after = program.output().substr(before);
        return std::count(after.begin(), after.end(), '\a');
    };
    for (int tries = 0; tries < 500 && bells() < refused; ++tries) {
        std::this_thread::sleep_for(10ms);
        program.read_output();
    }
    EXPECT_EQ(bells(), refused);
}

// Keys piped in are decoded by their bytes alone, however they were written: Left
// written as an Escape and, a moment later, "[D" moves the cursor onto the b, which the X
// then takes the place of. Were the Escape taken alone, it would erase the line and "[D"
// would be typed.
TEST(KeysAsTyped, PipedKeysSplitAcrossWritesAreDecodedByTheirBytes) {
    const std::string keys =
        "{ printf 'n\\rab'; sleep 0.2; printf '\\033'; sleep 0.2; printf '[D'; sleep 0.2; "
        "printf 'X\\r'; }";
    const CommandResult run = run_command(
        {"sh", "-c",
         keys + " | env TERM=ansi LC_ALL=C.UTF-8 QUORVAN_PRINTER=/dev/null QUORVAN_BOOK= " + shell_quote(quorvan_path) +
             " 2>/dev/null"});
    EXPECT_EQ(run.status, 1);  // the end of input
    // The screen as it stood when the next entry came (the end clears it).
    const std::size_t next = run.output.find("BULLET WEIGHT");
    ASSERT_NE(next, std::string::npos) << run.output;
    EmulatedTerminal screen(25, 80, true);
    screen.feed(std::string_view(run.output).substr(0, next));
    EXPECT_EQ(screen.row_text(1), cartridge_prompt + "  aX") << run.output;
}

// The terminal's string replies and an 8-bit CSI leave nothing in the line.
TEST(KeysAsTyped, RepliesOfTheTerminalLeaveNothingInTheLine) {
    PtyProgram program(quorvan_path, environment());
    to_the_first_entry(program, "a");
    program.type("\033]11;rgb:0000/0000/0000\007");
    program.type("\033P1$r0m\033\\");
    program.type(
        "\xC2\x9B"
        "25~");
    program.type("b\r");
    ASSERT_TRUE(program.wait_for_text("BULLET WEIGHT")) << program.screen_text();
    EXPECT_NE(program.screen_text().find(cartridge_prompt + "  ab\n"), std::string::npos) << program.screen_text();
}

// Escape typed during the pause after a printer fault (about a second), and `n` once
// the program has read it: the pause reads it at once and ends, the insert is given up,
// and `n` answers "Another bullet". A pause that read nothing would take both at its end
// as one key, Alt+N, and print the insert again.
TEST(WaitsReadTheKeys, EscapeDuringTheFaultsPauseGivesTheInsertUp) {
    PtyProgram program(quorvan_path, environment("/dev/full"));
    ASSERT_TRUE(program.wait_for_text("Do you need instructions"));
    program.type("n\r" + example_road + example_insert + "x");
    ASSERT_TRUE(program.wait_for_text("PRINTER IS NOT READY")) << program.screen_text();
    program.type("\033");
    EXPECT_TRUE(program.wait_read(500ms)) << "the Escape was not read during the pause";
    program.type("n\r");
    // Only the end shows that `n` answered the question: the screens between were held
    // back while the keys typed ahead were taken.
    EXPECT_EQ(program.wait_for_exit(), 0);
}

// Another program holds the file's lock: row 25 says so at once, and Escape gives the
// wait up then and there, not at the deadline; the reason says it was given up.
TEST(WaitsReadTheKeys, TheLockOfAnotherProgramIsSaidAndEscapeGivesItUp) {
    TempFolder folder;
    const std::string path = folder.path("inserts.txt");
    const int holder = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    PtyProgram program(quorvan_path, environment(path));
    ASSERT_TRUE(program.wait_for_text("Do you need instructions"));
    program.type("n\r" + example_road + example_insert + "x");
    ASSERT_TRUE(program.wait_for_text("Waiting for another program printing to /", 3s)) << program.screen_text();
    EXPECT_NE(program.screen().row_text(25).find("inserts.txt"), std::string::npos) << program.screen_text();
    EXPECT_NE(program.screen().row_text(25).find("Esc gives up"), std::string::npos) << program.screen_text();
    program.type("\033");
    EXPECT_TRUE(program.wait_for_text("given up while another program printed to it", 3s)) << program.screen_text();
    EXPECT_TRUE(program.wait_for_text("Insert not printed", 3s)) << program.screen_text();
    ::close(holder);
}

// A spooler that takes the connection and never answers: row 25 says so, Escape gives
// it up, and the reason is the spooler's silence, never "Success".
TEST(WaitsReadTheKeys, ASpoolerThatNeverAnswersIsSaidAndEscapeGivesItUp) {
    TempFolder folder;
    const std::string socket_path = folder.path("spooler.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // connections wait in the backlog, never answered
    std::vector<std::string> settings = environment("cups:Office");
    settings.push_back("CUPS_SERVER=" + socket_path);
    PtyProgram program(quorvan_path, settings);
    ASSERT_TRUE(program.wait_for_text("Do you need instructions"));
    program.type("n\r" + example_road + example_insert + "x");
    ASSERT_TRUE(program.wait_for_text("The spooler at " + socket_path + " does not answer", 8s))
        << program.screen_text();
    program.type("\033");
    EXPECT_TRUE(program.wait_for_text("Insert not printed", 3s)) << program.screen_text();
    EXPECT_EQ(program.screen_text().find("Success"), std::string::npos) << program.screen_text();
    ::close(listener);
}

// A spooler host that drops connections (its queue of connections full, as a firewall
// or a host gone from the network leaves them unanswered): the connection is waited for
// with the keys read, row 25 says so, and Escape gives it up at once, not after the
// spooler library's 30 s.
TEST(WaitsReadTheKeys, ASpoolerHostThatDropsConnectionsIsSaidAndEscapeGivesItUp) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    std::vector<int> fillers;  // never accepted: the queue full, further connections are dropped
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ::connect(fillers.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    std::vector<std::string> settings = environment("cups:Office");
    settings.push_back("CUPS_SERVER=127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    PtyProgram program(quorvan_path, settings);
    ASSERT_TRUE(program.wait_for_text("Do you need instructions"));
    program.type("n\r" + example_road + example_insert + "x");
    ASSERT_TRUE(program.wait_for_text("The spooler at 127.0.0.1 does not answer", 8s)) << program.screen_text();
    EXPECT_NE(program.screen().row_text(25).find("Esc gives up"), std::string::npos) << program.screen_text();
    program.type("\033");
    EXPECT_TRUE(program.wait_for_text("Insert not printed", 3s)) << program.screen_text();
    for (const int filler : fillers) ::close(filler);
    ::close(listener);
}

// The terminal's own bounds, which the program runs with: row 25 names a wait after half
// a second, and a terminal that takes nothing for ten seconds is gone.
TEST(WaitsReadTheKeys, TheProgramsBounds) {
    const TerminalOptions options;
    EXPECT_EQ(options.long_wait, 500ms);
    EXPECT_EQ(options.output_bound, 10s);
}

// A device's wait (the probe's, on a FIFO, as the printer's are): row 25 names it once
// its bound has passed (0.2 s here), a letter typed meanwhile neither ends it nor is lost,
// and the device ready ends it; row 25 is given back.
TEST(WaitsReadTheKeys, ADeviceWaitIsNamedAfterItsBoundAndKeepsTheKeysTyped) {
    TempFolder folder;
    const std::string device = folder.fifo("device");
    PtyProgram probe(probe_path, probe_environment({"PROBE_LONG_WAIT_MS=200", "PROBE_WAIT_ON=" + device}));
    ASSERT_TRUE(probe.wait_for_text("KEYS 0")) << probe.screen_text();
    const auto typed = std::chrono::steady_clock::now();
    probe.type("w");
    ASSERT_TRUE(probe.wait_for_text("The probe waits")) << probe.screen_text();
    EXPECT_GE(std::chrono::steady_clock::now() - typed, 200ms);
    EXPECT_NE(probe.screen().row_text(25).find("Esc gives up"), std::string::npos) << probe.screen_text();
    probe.type("x");
    ASSERT_TRUE(probe.wait_read());
    const int writer = ::open(device.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "!", 1), 1);
    ASSERT_TRUE(probe.wait_for_text("KEYS 2")) << probe.screen_text();
    EXPECT_NE(probe.screen_text().find("\n77 78\n"), std::string::npos) << probe.screen_text();
    EXPECT_NE(probe.screen_text().find("WAIT READY"), std::string::npos) << "a letter ended the wait";
    EXPECT_EQ(probe.screen().row_text(25).find("The probe waits"), std::string::npos) << probe.screen_text();
    ::close(writer);
}

// Escape ends a device's wait and a pause at once, each a minute long otherwise.
TEST(WaitsReadTheKeys, EscapeEndsADeviceWaitAndAPause) {
    TempFolder folder;
    PtyProgram probe(probe_path, probe_environment({"PROBE_WAIT_ON=" + folder.fifo("device")}));
    ASSERT_TRUE(probe.wait_for_text("KEYS 0")) << probe.screen_text();
    probe.type("w");
    ASSERT_TRUE(probe.wait_read());
    probe.type("\033");
    EXPECT_TRUE(probe.wait_for_text("WAIT OVER")) << probe.screen_text();
    probe.type("p");
    ASSERT_TRUE(probe.wait_read());
    probe.type("\033");
    EXPECT_TRUE(probe.wait_for_text("PAUSE OVER")) << probe.screen_text();
}

// ---------------------------------------------------------------------------
// The terminal that stops reading, or goes away
// ---------------------------------------------------------------------------

// The terminal's output stopped (Ctrl+S on a terminal that heeds it, a stalled link):
// the program's write waits, and SIGTERM still ends it at once with its status.
TEST(TerminalStopsReading, ASignalEndsTheProgramWhileItsOutputWaits) {
    PtyProgram program(quorvan_path, environment());
    ASSERT_TRUE(program.wait_for_text("Do you need instructions"));
    program.stop_output(true);
    program.type("y\r");  // the first instruction page: a whole screen to write
    ASSERT_TRUE(program.wait_read());
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(program.wait_for_exit(5s), 128 + SIGTERM);
}

// ...and without a signal the wait has a bound: then the end, as a terminal gone. The
// probe runs on the same terminal with the bound set to 0.1 s (the program's is 10 s).
TEST(TerminalStopsReading, TheProgramEndsAfterABound) {
    PtyProgram probe(probe_path, probe_environment({"PROBE_OUTPUT_BOUND_MS=100"}));
    ASSERT_TRUE(probe.wait_for_text("KEYS 0")) << probe.screen_text();
    probe.stop_output(true);
    probe.type("a");
    EXPECT_EQ(probe.wait_for_exit(30s), 128 + SIGHUP);
}

// Keys without end and the reader of the screen gone: the program ends.
TEST(TerminalStopsReading, KeysWithoutEndAndTheScreensReaderGone) {
    const CommandResult run =
        run_command({"timeout", "60", "sh", "-c",
                     "yes y | { env TERM=ansi QUORVAN_PRINTER=/dev/null QUORVAN_BOOK= " + shell_quote(quorvan_path) +
                         " 2>/dev/null; echo \" status $?\" >&2; } | head -c 100 > /dev/null"},
                    {}, true);
    EXPECT_EQ(run.status, 0) << "still running after 60 s";
    EXPECT_NE(run.output.find("status 129"), std::string::npos) << run.output;
}

// ---------------------------------------------------------------------------
// Stop and end
// ---------------------------------------------------------------------------

// Ctrl+Z where the kernel drops the stop (the program leads its own session, as a tmux
// pane's or `ssh -t`'s command does): the terminal is never put back to its modes nor
// the screen left, and the entry goes on; the key is refused with the bell.
TEST(StopDropped, CtrlZKeepsRawModeAndTheScreen) {
    PtyProgram program(quorvan_path, environment());
    to_the_first_entry(program, "abc");
    const std::size_t from = program.output().size();
    program.type("\x1A");
    ASSERT_TRUE(program.wait_read());
    program.type("d\r");
    ASSERT_TRUE(program.wait_for_text("BULLET WEIGHT")) << program.screen_text();
    const std::string after = program.output().substr(from);
    EXPECT_EQ(after.find("\033[?1049l"), std::string::npos) << "the alternate screen was left";
    EXPECT_NE(program.screen_text().find(cartridge_prompt + "  abcd\n"), std::string::npos) << program.screen_text();
}

// Without an alternate screen (the Linux console) the end clears what the program
// showed and leaves the cursor at the top left.
TEST(EndOfTheProgram, ClearsTheScreenWithoutAnAlternateScreen) {
    PtyProgram program(quorvan_path, environment("/dev/null", "linux"));
    ASSERT_TRUE(program.wait_for_text("Do you need instructions"));
    program.type("n\r" + example_road);
    ASSERT_TRUE(program.wait_for_text("Print ammo box insert"));
    program.type("n\r");
    ASSERT_TRUE(program.wait_for_text("Another bullet"));
    program.type("n\r");
    EXPECT_EQ(program.wait_for_exit(), 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(program.screen().row_text(row), "") << "row " << row;
    EXPECT_EQ(program.screen().cursor_row(), 1);
    EXPECT_EQ(program.screen().cursor_col(), 1);
}

}  // namespace
}  // namespace quorvan::testing
