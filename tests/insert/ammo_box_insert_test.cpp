// The insert as the user meets it, as whole screens: the details, the announcement,
// the printer fault notice and request, the restart from the first statement, Escape,
// and the offer after the results.
#include "insert/ammo_box_insert.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <csignal>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/device_port.h"
#include "printer/spooler_port.h"
#include "support/private_spooler.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;
using testing::colour_rows;
using testing::glyph_rows;
using testing::read_file;
using testing::ScriptTerminal;
using testing::TempFolder;

const std::string notice_row = std::string(27, ' ') + "PRINTER IS NOT READY";
const std::string request_row = std::string(21, ' ') + "PRESS ANY KEY WHEN PRINTER IS READY";

// A scripted terminal that keeps every screen it was shown and lets a test act on the
// outside world (plug a printer in) when the program waits for a key.
class WatchedTerminal : public ScriptTerminal {
public:
    void present(const Screen& screen) override {
        ScriptTerminal::present(screen);
        presented.push_back(screen);
    }
    Key read_key(bool wait) override {
        if (wait && on_wait) on_wait(shown);
        return ScriptTerminal::read_key(wait);
    }

    std::vector<Screen> presented;               // every screen shown, in order
    std::function<void(const Screen&)> on_wait;  // called at each wait with the screen shown
};

// Row 16 of a screen, as text.
std::string row16(const Screen& screen) {
    std::string row = glyph_rows(screen, 16, 16);
    row.pop_back();
    return row;
}

// The distinct states of row 16 over the screens shown, in order.
std::vector<std::string> row16_history(const std::vector<Screen>& screens) {
    std::vector<std::string> history;
    for (const Screen& s : screens) {
        const std::string row = row16(s);
        if (!row.empty() && (history.empty() || history.back() != row)) history.push_back(row);
    }
    return history;
}

// A FIFO that stands for a printer: a reader that takes nothing until it is drained.
// Filled in advance so that only `room` more bytes fit, it makes a printer that stops
// in the middle of the insert.
class FifoPrinter {
public:
    FifoPrinter(const TempFolder& folder, std::size_t room) : path(folder.fifo("printer")) {
        reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int capacity = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
        filler_ = static_cast<std::size_t>(capacity) - room;
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const std::string fill(filler_, '#');
        written_filler_ = ::write(writer, fill.data(), fill.size()) == static_cast<ssize_t>(fill.size());
        ::close(writer);
    }
    ~FifoPrinter() { ::close(reader_); }

    bool ready() const { return reader_ >= 0 && written_filler_; }

    // Everything printed so far that was not drained yet.
    void drain() {
        char buffer[8192];
        ssize_t n;
        while ((n = ::read(reader_, buffer, sizeof buffer)) > 0) taken_.append(buffer, static_cast<std::size_t>(n));
    }
    std::string paper() {
        drain();
        return taken_.substr(std::min(filler_, taken_.size()));
    }

    const std::string path;  // where the port points

private:
    int reader_ = -1;              // the printer's end, never read until drained
    std::size_t filler_ = 0;       // bytes put in before the printing
    bool written_filler_ = false;  // the filler went in whole
    std::string taken_;            // bytes drained so far, filler included
};

// The example load and what the user types for it.
struct InsertRun {
    LoadData load{"30-06", 150, 0.308f, 2800, 1.5f, 200, 300, 0.4f, 1};
    TrajectoryResult result;
    InsertDetails details;
    InsertRun() {
        result.target_velocity = 2345.6f;
        result.target_path = -3.44f;
        result.path_word = "Drop ";
    }
    static constexpr const char* answers = "No. 210\rFederal\rH335\r26.7\rFMJ\rSierra\r";
};

// The insert of the example load as a printer receives it when nothing fails.
std::string clean_insert() {
    TempFolder folder;
    const std::string path = folder.path("paper.txt");
    DevicePort port(path);
    Printer printer{port};
    InsertRun run;
    run.details = {"No. 210", "Federal", "H335", 26.7f, "FMJ", "Sierra"};
    print_insert(printer, run.load, run.result, run.details);
    return read_file(path);
}

// Rows 1 to 24 of the details screen with the announcement, and `row16` below it.
std::string details_screen(const std::string& sixteen) {
    return "\n\n\n\n"
           "         Primer type or number (ie. No. 210)     >  No. 210\n"
           "         Primer Manufacturer   (ie. Federal)     >  Federal\n"
           "         Powder type or number (ie. H335)        >  H335\n"
           "         Powder weight in grains (ie. 26.7)      >  26.7\n"
           "         Bullet configuration  (ie. FMJ)         >  FMJ\n"
           "         Bullet Manufacturer   (ie. Sierra)      >  Sierra\n"
           "\n\n\n\n"
           "         TURN ON PRINTER -- Press any key when ready to print Insert\n" +
           sixteen + "\n" + "\n\n\n\n\n\n\n\n";
}

// All 0 on 7 but the announcement, red from column 5 to column 68 of row 15.
const std::string details_colours = std::string(14, '\n') + "...." + std::string(64, 'r') + "\n" + std::string(9, '\n');

// The status line at the request: the reason from column 2, the way out ending at column 79.
std::string request_status(const std::string& reason) {
    return testing::placed({{2, reason}, {57, "Esc gives the insert up"}});
}
const std::string status_colours = std::string(80, 's') + "\n";

// The whole screen: rows 1 to 24 of the details screen with `sixteen` on row 16, and
// `status` on row 25; all in their colours.
void expect_insert_screen(const Screen& screen, const std::string& sixteen, const std::string& status) {
    EXPECT_EQ(glyph_rows(screen), details_screen(sixteen) + status + "\n");
    EXPECT_EQ(colour_rows(screen, '.'), details_colours + (status.empty() ? "\n" : status_colours));
}

// The first screen shown with `sixteen` on row 16, or the last screen when none was.
const Screen& first_with_row16(const std::vector<Screen>& screens, const std::string& sixteen) {
    const auto found =
        std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return row16(s) == sixteen; });
    return found == screens.end() ? screens.back() : *found;
}

// A printer that stays faulty: the whole screen at the notice and at the request shows
// the reason and the way out on row 25; after Escape row 25 says the insert was not
// printed, and why.
void expect_given_up(PrinterPort& port, const std::string& reason, InsertRun& insert) {
    WatchedTerminal terminal;
    Console console(terminal);
    console.set_colours(Colour::black, Colour::light_grey);
    Printer printer{port};
    terminal.type(InsertRun::answers).type("k").press(keys::escape);
    run_ammo_box_insert(console, printer, insert.load, insert.result, insert.details);

    EXPECT_TRUE(terminal.queue.empty());
    expect_insert_screen(first_with_row16(terminal.presented, notice_row), notice_row, request_status(reason));
    expect_insert_screen(first_with_row16(terminal.presented, request_row), request_row, request_status(reason));
    expect_insert_screen(console.screen(), request_row, " Insert not printed: " + reason);
}

class InsertScreens : public ::testing::Test {
protected:
    void SetUp() override {
        install_fault_recovery();
        console.set_colours(Colour::black, Colour::light_grey);  // as the results screen leaves them
    }

    void run(PrinterPort& port) {
        Printer printer{port};
        run_ammo_box_insert(console, printer, insert.load, insert.result, insert.details);
    }

    TempFolder folder;
    WatchedTerminal terminal;
    Console console{terminal};
    InsertRun insert;
};

// ---------------------------------------------------------------------------
// Faults and the restart
// ---------------------------------------------------------------------------

// The printer takes the start of the insert and stops; the first key finds it still
// stopped, so the notice comes again over the request; the second key finds it ready,
// and the paper holds the partial insert and then one whole insert.
TEST_F(InsertScreens, PrinterThatStopsTwiceEndsWithOneWholeInsertAfterThePartialOne) {
    FifoPrinter fifo(folder, 300);
    ASSERT_TRUE(fifo.ready());
    DevicePort port(fifo.path, 50ms);
    int requests = 0;
    terminal.on_wait = [&](const Screen& shown) {
        if (row16(shown) == request_row && ++requests == 2) fifo.drain();  // the printer is ready at last
    };
    terminal.type(InsertRun::answers).type("k").type("x").type("y");
    run(port);

    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(terminal.queue.empty());
    EXPECT_EQ(row16_history(terminal.presented),
              (std::vector<std::string>{notice_row, request_row, notice_row + " IS READY", request_row}));
    EXPECT_EQ(glyph_rows(terminal.shown, 1, 24), details_screen(request_row));
    EXPECT_EQ(colour_rows(terminal.shown, '.', 1, 24), details_colours);
    expect_insert_screen(console.screen(), request_row, " Insert sent to " + fifo.path);
    EXPECT_EQ(insert.details.powder_weight, 26.7f);

    const std::string whole = clean_insert();
    const std::string paper = fifo.paper();
    ASSERT_GT(paper.size(), whole.size());
    const std::string partial = paper.substr(0, paper.size() - whole.size());
    EXPECT_EQ(paper.substr(partial.size()), whole);
    // The partial insert is the start of the insert, cut where the printer stopped, and
    // the restart begins on a line of its own.
    ASSERT_FALSE(partial.empty());
    EXPECT_TRUE(whole.starts_with(partial));
    EXPECT_TRUE(partial.ends_with("\r\n"));
}

// A printer that is off before the key of the announcement: the notice comes before
// anything reaches the paper, and once plugged in the insert is printed once.
TEST_F(InsertScreens, FaultInTheFirstStatementShowsTheNoticeBeforeAnyPaper) {
    const std::string fifo = folder.fifo("printer");
    int reader = -1;
    terminal.on_wait = [&](const Screen& shown) {
        if (row16(shown) == request_row && reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    };
    DevicePort port(fifo, 50ms);
    terminal.type(InsertRun::answers).type("k").type(" ");
    run(port);

    EXPECT_EQ(row16_history(terminal.presented), (std::vector<std::string>{notice_row, request_row}));
    // The notice is shown with the whole screen as it stands: details, red line, notice.
    const auto first_notice = std::find_if(terminal.presented.begin(), terminal.presented.end(),
                                           [](const Screen& s) { return row16(s) == notice_row; });
    ASSERT_NE(first_notice, terminal.presented.end());
    EXPECT_EQ(glyph_rows(*first_notice, 1, 24), details_screen(notice_row));
    EXPECT_EQ(colour_rows(*first_notice, '.', 1, 24), details_colours);

    ASSERT_GE(reader, 0);
    std::string paper(8192, '\0');
    const ssize_t n = ::read(reader, paper.data(), paper.size());
    ::close(reader);
    paper.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(paper, clean_insert());
}

// Each fault shows the system's reason for it at the notice and the request.
TEST_F(InsertScreens, EachFaultSaysWhyOnTheStatusLine) {
    const std::string fifo = folder.fifo("lp");
    struct Case {
        std::string path;    // QUORVAN_PRINTER
        std::string reason;  // on row 25
    };
    const Case cases[] = {
        {"/nonexistent/inserts.txt", "/nonexistent/inserts.txt: No such file or directory"},
        {"/dev/full", "/dev/full: No space left on device"},
        {fifo, fifo + ": No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DevicePort port(c.path, 50ms);
        expect_given_up(port, c.reason, insert);
    }
}

// After the insert row 25 says where it went: appended to a file, sent to a device.
TEST_F(InsertScreens, StatusLineSaysWhereTheInsertWent) {
    const std::string file = folder.path("inserts.txt");
    for (const auto& [path, status] : {std::pair{file, "Insert appended to " + file},
                                       std::pair<std::string, std::string>{"/dev/null", "Insert sent to /dev/null"}}) {
        SCOPED_TRACE(path);
        WatchedTerminal term;
        Console screen(term);
        screen.set_colours(Colour::black, Colour::light_grey);
        DevicePort port(path);
        Printer printer{port};
        term.type(InsertRun::answers).type("k");
        run_ammo_box_insert(screen, printer, insert.load, insert.result, insert.details);
        expect_insert_screen(screen.screen(), "", " " + status);
    }
    EXPECT_EQ(read_file(file), clean_insert());
}

TEST_F(InsertScreens, EscapeAtTheRequestGivesUpTheInsert) {
    DevicePort port(folder.path("missing-folder/paper.txt"));
    terminal.type(InsertRun::answers).type("k").press(keys::escape).type("N");
    run(port);

    EXPECT_EQ(terminal.queue, std::deque<Key>{char_key('N')});  // left for the closing question
    EXPECT_EQ(glyph_rows(terminal.shown, 1, 24), details_screen(request_row));
}

// ---------------------------------------------------------------------------
// Through the spooler
// ---------------------------------------------------------------------------

class SpoolerInsertScreens : public InsertScreens {
protected:
    void SetUp() override {
        InsertScreens::SetUp();
        if (!spooler.running()) GTEST_SKIP() << "no private spooler: " << spooler.why_not();
        ASSERT_TRUE(spooler.add_queue("Paper"));
    }
    testing::PrivateSpooler spooler;
};

// A queue that rejects jobs: the notice and the request; the user has the queue accept
// jobs and presses a key, and the insert arrives once, byte for byte.
TEST_F(SpoolerInsertScreens, RejectingQueueRecoversWithOneJob) {
    ASSERT_TRUE(spooler.set_accepting("Paper", false));
    terminal.on_wait = [&](const Screen& shown) {
        if (row16(shown) == request_row) spooler.set_accepting("Paper", true);
    };
    SpoolerPort port("Paper", spooler.socket());
    terminal.type(InsertRun::answers).type("k").type(" ");
    run(port);

    EXPECT_EQ(row16_history(terminal.presented), (std::vector<std::string>{notice_row, request_row}));
    EXPECT_EQ(glyph_rows(terminal.shown, 1, 24), details_screen(request_row));
    expect_insert_screen(first_with_row16(terminal.presented, request_row), request_row,
                         request_status("Paper: the queue does not accept jobs"));
    expect_insert_screen(console.screen(), request_row, " Insert printed on Paper (job 1)");
    ASSERT_TRUE(spooler.wait_for_jobs("Paper", 1));
    EXPECT_EQ(spooler.paper("Paper"), clean_insert());
    EXPECT_EQ(spooler.titles("Paper"), "Ammo box insert\n");
    EXPECT_FALSE(spooler.wait_for_jobs("Paper", 2, 300ms));
}

TEST_F(SpoolerInsertScreens, StoppedQueueSaysWhyOnTheStatusLine) {
    ASSERT_TRUE(spooler.stop_printer("Paper", {"media-empty-error"}));
    SpoolerPort port("Paper", spooler.socket());
    expect_given_up(port, "Paper: the queue is stopped (media-empty)", insert);
    EXPECT_EQ(spooler.jobs_printed("Paper"), 0);
}

// An unknown queue and a spooler that is not running both show the notice and the
// request; Escape gives the insert up and nothing is printed.
TEST_F(SpoolerInsertScreens, UnknownQueueAndStoppedSpoolerCanBeGivenUp) {
    for (const bool stop_spooler : {false, true}) {
        SCOPED_TRACE(stop_spooler ? "stopped spooler" : "unknown queue");
        WatchedTerminal term;
        Console screen(term);
        screen.set_colours(Colour::black, Colour::light_grey);
        if (stop_spooler) spooler.stop();
        SpoolerPort port(stop_spooler ? "Paper" : "NoSuchQueue", spooler.socket());
        Printer printer{port};
        term.type(InsertRun::answers).type("k").press(keys::escape);
        run_ammo_box_insert(screen, printer, insert.load, insert.result, insert.details);

        EXPECT_TRUE(term.queue.empty());
        EXPECT_EQ(row16_history(term.presented), (std::vector<std::string>{notice_row, request_row}));
        EXPECT_EQ(glyph_rows(term.shown, 1, 24), details_screen(request_row));
    }
    EXPECT_EQ(spooler.jobs_printed("Paper"), 0);
}

// ---------------------------------------------------------------------------
// The offer
// ---------------------------------------------------------------------------

TEST_F(InsertScreens, OfferTakesALoneYInEitherCase) {
    struct Case {
        const char* answer;  // typed at the offer, Enter added
        bool runs;           // the insert is made
    };
    const Case cases[] = {{"y", true}, {"Y", true}, {"  y  ", true}, {"", false}, {"n", false}, {"yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = folder.path("paper.txt");
        ::unlink(path.c_str());
        DevicePort port(path);
        Printer printer{port};
        ScriptTerminal keys;
        Console offer_console(keys);
        offer_console.set_colours(Colour::black, Colour::light_grey);
        keys.type(c.answer).type("\r");
        if (c.runs) keys.type(InsertRun::answers).type("k");

        const Entered<bool> taken = ask_for_insert(offer_console);
        ASSERT_TRUE(std::holds_alternative<bool>(taken));
        EXPECT_EQ(std::get<bool>(taken), c.runs);
        if (std::get<bool>(taken))
            run_ammo_box_insert(offer_console, printer, insert.load, insert.result, insert.details);
        EXPECT_TRUE(keys.queue.empty());
        if (c.runs) {
            EXPECT_EQ(read_file(path), clean_insert());
        } else {
            EXPECT_EQ(read_file(path), "");
            std::string row23 = "         Print ammo box insert (y/N)  ? " + std::string(c.answer);
            row23.erase(row23.find_last_not_of(' ') + 1);
            EXPECT_EQ(glyph_rows(keys.shown, 23, 24), row23 + "\n\n");
        }
    }
}

}  // namespace
}  // namespace quorvan
