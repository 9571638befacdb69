// The printer fault recovery: the pause, row 25, the key, the set-up at the start, and
// the one loop that prints a job again after every fault.
#include "recovery/fault_recovery.h"

#include <cfenv>
#include <cmath>
#include <csignal>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "printer/device_port.h"
#include "support/key_print.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;
using testing::glyph_rows;
using testing::ScriptTerminal;

constexpr std::string_view way_out = "Esc gives the insert up";

// The pause between the notice and the request is 2000 passes of half a millisecond,
// about a second (bench/recovery_bench.cpp measures it, and its CPU, in the real program).
TEST(FaultRecovery, PausesForASecondInTwoThousandPasses) {
    ScriptTerminal terminal;
    Console console(terminal);
    terminal.type("k");
    EXPECT_EQ(recover_from_printer_fault(console, PrinterError::device_timeout, {}, way_out),
              RecoveryChoice::restart_printing);
    EXPECT_EQ(terminal.pauses, 2000);
    EXPECT_EQ(terminal.paused, 1s);
}

// From the notice to the key row 25 shows the reason and the way out over what it held;
// after the key it holds that again.
TEST(FaultRecovery, Row25ShowsTheReasonUntilTheKeyThenWhatItHeld) {
    ScriptTerminal terminal;
    Console console(terminal);
    console.set_colours(Colour::black, Colour::light_grey);
    console.clear_screen();
    console.set_status("Insert appended to /tmp/a");
    const std::string held = glyph_rows(console.screen(), 25, 25);
    terminal.type("k");
    PortNote reason;
    reason.subject = "/dev/full";
    reason.after = ": No space left on device";
    recover_from_printer_fault(console, PrinterError::out_of_paper, reason, way_out);
    ASSERT_EQ(terminal.waits.size(), 1u);
    EXPECT_EQ(glyph_rows(terminal.waits[0], 25, 25),
              testing::placed({{2, "/dev/full: No space left on device"}, {57, "Esc gives the insert up"}}) + "\n");
    EXPECT_EQ(glyph_rows(console.screen(), 25, 25), held);
}

// A long path loses its middle, never its end or the reason beside the way out.
TEST(FaultRecovery, Row25KeepsTheEndOfALongPathAndItsReasonBesideTheWayOut) {
    ScriptTerminal terminal;
    Console console(terminal);
    terminal.type("k");
    const PortNote reason{"", "/tmp/quorvan/" + std::string(40, 'd') + "/a_much_longer_name_for_the_inserts.txt",
                          ": Permission denied"};
    recover_from_printer_fault(console, PrinterError::device_unavailable, reason, way_out);
    ASSERT_EQ(terminal.waits.size(), 1u);
    EXPECT_EQ(glyph_rows(terminal.waits[0], 25, 25),
              testing::placed(
                  {{2, "/tmp/quorvan/dd..._the_inserts.txt: Permission denied"}, {57, "Esc gives the insert up"}}) +
                  "\n");
}

// Only Escape gives the insert up: an Alt key (Escape and R from the terminal, one key),
// a key without a PC code or a function key restarts the printing, and takes one key.
TEST(FaultRecovery, AnyKeyButEscapeRestartsThePrintingAndTakesOneKey) {
    for (const Key key : {scan_key(scan::alt_q + 3), keys::no_code, keys::f1, char_key('r')}) {
        ScriptTerminal terminal;
        Console console(terminal);
        terminal.press(key).type("n");
        EXPECT_EQ(recover_from_printer_fault(console, PrinterError::device_timeout, {}, way_out),
                  RecoveryChoice::restart_printing)
            << describe(key);
        EXPECT_EQ(terminal.queue, std::deque<Key>{char_key('n')}) << describe(key);
    }
}

TEST(FaultRecovery, InstalledAtStartIgnoresSigpipeAndTrapsNoArithmetic) {
    install_fault_recovery();
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    EXPECT_EQ(fegetexcept(), 0);
    volatile float zero = 0;
    EXPECT_TRUE(std::isinf(1.0f / zero));
}

// The loop prints the job again after each fault and key, until it is done; Escape at a
// request gives it up with the reason of the try that failed.
TEST(FaultRecovery, AJobIsPrintedAgainAfterEachFaultUntilDoneOrGivenUp) {
    struct Case {
        const char* name;
        int faults;        // tries that fail before one that does not
        std::string keys;  // at the requests
        bool done;
        int tries;
    } const cases[] = {
        {"printed at once", 0, "", true, 1},
        {"after two faults", 2, "kk", true, 3},
        {"given up at the second request", 5, "k\x1b", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptTerminal terminal;
        Console console(terminal);
        DevicePort port("/nonexistent/folder/paper");
        Printer printer{port};
        terminal.type(c.keys).type("n");
        int tries = 0;
        const Printed printed = print_with_recovery(
            console, printer,
            [&]() -> std::optional<PrinterError> {
                return ++tries <= c.faults ? std::optional{PrinterError::device_unavailable} : std::nullopt;
            },
            way_out);
        EXPECT_EQ(printed.done, c.done);
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(terminal.queue, std::deque<Key>{char_key('n')}) << "one key for each request";
        EXPECT_EQ(terminal.pauses, 2000 * (c.done ? c.tries - 1 : c.tries)) << "a recovery after each fault";
    }
}

}  // namespace
}  // namespace quorvan
