// The spooler port against a real spooler: a private cupsd started by the test, with
// queues whose device writes every job to a file. Skipped, with the reason, where no
// spooler can be started.
#include "printer/spooler_port.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/private_spooler.h"

namespace quorvan {
namespace {

using testing::PrivateSpooler;

std::string text_of(const PortNote& note) { return note.before + note.subject + note.after; }

class SpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!spooler.running()) GTEST_SKIP() << "no private spooler: " << spooler.why_not();
        ASSERT_TRUE(spooler.add_queue("Paper"));
    }

    // Two statements through the channel: one line and a line that ends by itself.
    static void print_two_lines(Printer& printer) {
        ASSERT_EQ(print_line_to_printer(printer, {text_item("LOAD ="), number_item(26.7f), text_item(" grains")}, true),
                  std::nullopt);
        ASSERT_EQ(print_line_to_printer(printer, {text_item(std::string(80, '_'))}, true), std::nullopt);
    }

    static const std::string two_lines;

    PrivateSpooler spooler;
};

const std::string SpoolerTest::two_lines = "LOAD = 26.7  grains\r\n" + std::string(80, '_') + "\r\n\r\n";

// The job goes as plain text; a raw queue hands it to its device unchanged.
TEST_F(SpoolerTest, OneTextJobArrivesByteForByteOnARawQueueAtTheEndOfTheJob) {
    SpoolerPort port("Paper", spooler.socket());
    Printer printer{port};
    begin_printer_job(printer, "Ammo box insert");
    print_two_lines(printer);
    EXPECT_EQ(spooler.jobs_printed("Paper"), 0);  // nothing goes before the end of the job
    EXPECT_EQ(end_printer_job(printer), std::nullopt);

    ASSERT_TRUE(spooler.wait_for_jobs("Paper", 1));
    EXPECT_EQ(spooler.paper("Paper"), two_lines);
    EXPECT_EQ(spooler.formats("Paper"), "text/plain\n");
    EXPECT_EQ(text_of(port.note()), "printed on Paper (job 1)");
}

// A queue with a driver: its filters lay the text out for its printer, whose device
// gets a PDF.
TEST_F(SpoolerTest, QueueWithAPdfDriverGetsAPdfMadeOfTheText) {
    const std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    ASSERT_TRUE(spooler.add_driver_queue("Pdf", ppd)) << spooler.why_not();
    SpoolerPort port("Pdf", spooler.socket());
    Printer printer{port};
    begin_printer_job(printer, "Ammo box insert");
    print_two_lines(printer);
    ASSERT_EQ(end_printer_job(printer), std::nullopt) << port.note().after;

    ASSERT_TRUE(spooler.wait_for_jobs("Pdf", 1, std::chrono::seconds(60)));
    EXPECT_EQ(spooler.formats("Pdf"), "text/plain\n");
    // The driver wraps the PDF in its printer's job language; the text is in the PDF,
    // laid out on one page by the spooler's text filter, and not beside it.
    const std::string paper = spooler.paper("Pdf");
    const auto start = paper.find("\n%PDF-");
    const auto end = paper.rfind("%%EOF");
    ASSERT_NE(start, std::string::npos) << paper.substr(0, 300);
    ASSERT_NE(end, std::string::npos);
    const std::string pdf = paper.substr(start + 1, end - start);
    EXPECT_NE(pdf.find("/Creator (texttopdf/"), std::string::npos) << pdf.substr(0, 600);
    EXPECT_NE(pdf.find("/Count 1 "), std::string::npos) << pdf.substr(0, 600);
    EXPECT_EQ(paper.find("LOAD = 26.7"), std::string::npos);
    EXPECT_EQ(paper.find("_____"), std::string::npos);
}

// Each job goes under the title that began it; a job never begun, under the spooler's
// own. The spooler takes a title of printable text up to 255 bytes, and would list any
// other as "Untitled": a byte outside printable ASCII goes as '?', and a longer title is
// cut.
TEST_F(SpoolerTest, EachJobCarriesTheTitleItWasBegunWith) {
    SpoolerPort port("Paper", spooler.socket());
    Printer printer{port};
    const std::string long_title(300, 'L');
    for (const std::string& title : {std::string("Range card .308 Win"), std::string("Ammo box insert"),
                                     std::string("Caf\xe9 \x1b[2J load"), long_title}) {
        SCOPED_TRACE(title);
        begin_printer_job(printer, title);
        print_two_lines(printer);
        EXPECT_EQ(end_printer_job(printer), std::nullopt) << text_of(port.note());
    }
    SpoolerPort unnamed("Paper", spooler.socket());
    Printer plain{unnamed};
    print_two_lines(plain);
    EXPECT_EQ(end_printer_job(plain), std::nullopt);

    ASSERT_TRUE(spooler.wait_for_jobs("Paper", 5));
    EXPECT_EQ(spooler.titles("Paper"),
              "Range card .308 Win\nAmmo box insert\nCaf? ?[2J load\n" + std::string(255, 'L') + "\nUntitled\n");
}

// A restart after a fault drops what was collected and never submitted.
TEST_F(SpoolerTest, JobStartedAgainIsPrintedOnce) {
    SpoolerPort port("Paper", spooler.socket());
    Printer printer{port};
    begin_printer_job(printer, "Ammo box insert");
    ASSERT_EQ(print_line_to_printer(printer, {text_item("half an insert")}, true), std::nullopt);
    begin_printer_job(printer, "Ammo box insert");
    print_two_lines(printer);
    EXPECT_EQ(end_printer_job(printer), std::nullopt);
    EXPECT_EQ(end_printer_job(printer), std::nullopt);  // nothing more to submit

    ASSERT_TRUE(spooler.wait_for_jobs("Paper", 1));
    EXPECT_EQ(spooler.paper("Paper"), two_lines);
    EXPECT_FALSE(spooler.wait_for_jobs("Paper", 2, std::chrono::milliseconds(300)));
}

TEST_F(SpoolerTest, DefaultDestinationTakesTheJob) {
    ASSERT_TRUE(spooler.add_queue("Office"));
    SpoolerPort no_default("", spooler.socket());
    Printer before{no_default};
    print_two_lines(before);
    EXPECT_EQ(end_printer_job(before), PrinterError::device_unavailable);
    EXPECT_EQ(text_of(no_default.note()), "The spooler: No default destination.");

    ASSERT_TRUE(spooler.set_default("Office"));
    SpoolerPort port("", spooler.socket());
    Printer printer{port};
    print_two_lines(printer);
    EXPECT_EQ(end_printer_job(printer), std::nullopt);
    ASSERT_TRUE(spooler.wait_for_jobs("Office", 1));
    EXPECT_EQ(spooler.paper("Office"), two_lines);
    EXPECT_EQ(text_of(port.note()), "printed on Office (job 1)");
}

// Each fault is found before anything is submitted, and the queue gets no job; once
// the cause is gone the same port prints.
TEST_F(SpoolerTest, QueuesThatCannotPrintGiveTheirFaultNumbers) {
    struct Case {
        const char* name;                     // what is wrong
        bool (*make_it_so)(PrivateSpooler&);  // on the queue "Paper"
        bool (*undo)(PrivateSpooler&);        // makes the queue ready again
        PrinterError fault;                   // what end_job reports
        std::string reason;                   // and the note after it
    };
    const Case cases[] = {
        {"rejects jobs", [](PrivateSpooler& s) { return s.set_accepting("Paper", false); },
         [](PrivateSpooler& s) { return s.set_accepting("Paper", true); }, PrinterError::device_unavailable,
         "Paper: the queue does not accept jobs"},
        {"stopped for lack of paper", [](PrivateSpooler& s) { return s.stop_printer("Paper", {"media-empty-error"}); },
         [](PrivateSpooler& s) { return s.resume_printer("Paper"); }, PrinterError::out_of_paper,
         "Paper: the queue is stopped (media-empty)"},
        {"stopped by hand", [](PrivateSpooler& s) { return s.stop_printer("Paper", {"paused"}); },
         [](PrivateSpooler& s) { return s.resume_printer("Paper"); }, PrinterError::device_fault,
         "Paper: the queue is stopped (paused)"},
        {"refuses every submission", [](PrivateSpooler& s) { return s.refuse_submissions("Paper"); },
         [](PrivateSpooler& s) { return s.add_queue("Paper"); }, PrinterError::device_io_error, "Paper: Forbidden"},
    };
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make_it_so(spooler));
        SpoolerPort port("Paper", spooler.socket());
        Printer printer{port};
        print_two_lines(printer);
        EXPECT_EQ(end_printer_job(printer), c.fault);
        EXPECT_EQ(text_of(port.note()), c.reason);

        ASSERT_TRUE(c.undo(spooler));
        EXPECT_EQ(end_printer_job(printer), std::nullopt);
        EXPECT_EQ(text_of(port.note()), "printed on Paper (job " + std::to_string(printed + 1) + ")");
        ASSERT_TRUE(spooler.wait_for_jobs("Paper", ++printed));
    }
    EXPECT_EQ(spooler.jobs_printed("Paper"), printed);
    std::string expected;
    for (int i = 0; i < printed; ++i) expected += two_lines;
    EXPECT_EQ(spooler.paper("Paper"), expected);
}

TEST_F(SpoolerTest, UnknownQueueAndStoppedSpoolerAreUnavailable) {
    SpoolerPort unknown("NoSuchQueue", spooler.socket());
    Printer printer{unknown};
    print_two_lines(printer);
    EXPECT_EQ(end_printer_job(printer), PrinterError::device_unavailable);
    EXPECT_EQ(text_of(unknown.note()), "NoSuchQueue: The printer or class does not exist.");

    SpoolerPort port("Paper", spooler.socket());
    Printer paper{port};
    print_two_lines(paper);
    spooler.stop();
    EXPECT_EQ(end_printer_job(paper), PrinterError::device_unavailable);
    EXPECT_EQ(text_of(port.note()), spooler.socket() + ": No such file or directory");
}

}  // namespace
}  // namespace quorvan
