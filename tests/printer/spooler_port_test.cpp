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

TEST_F(SpoolerTest, OneJobArrivesByteForByteAtTheEndOfTheJob) {
    SpoolerPort port("Paper", spooler.socket());
    Printer printer{port};
    begin_printer_job(printer);
    print_two_lines(printer);
    EXPECT_EQ(spooler.jobs_printed("Paper"), 0);  // nothing goes before the end of the job
    EXPECT_EQ(end_printer_job(printer), std::nullopt);

    ASSERT_TRUE(spooler.wait_for_jobs("Paper", 1));
    EXPECT_EQ(spooler.paper("Paper"), two_lines);
}

// A restart after a fault drops what was collected and never submitted.
TEST_F(SpoolerTest, JobStartedAgainIsPrintedOnce) {
    SpoolerPort port("Paper", spooler.socket());
    Printer printer{port};
    begin_printer_job(printer);
    ASSERT_EQ(print_line_to_printer(printer, {text_item("half an insert")}, true), std::nullopt);
    begin_printer_job(printer);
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

    ASSERT_TRUE(spooler.set_default("Office"));
    SpoolerPort port("", spooler.socket());
    Printer printer{port};
    print_two_lines(printer);
    EXPECT_EQ(end_printer_job(printer), std::nullopt);
    ASSERT_TRUE(spooler.wait_for_jobs("Office", 1));
    EXPECT_EQ(spooler.paper("Office"), two_lines);
}

// Each fault is found before anything is submitted, and the queue gets no job; once
// the cause is gone the same port prints.
TEST_F(SpoolerTest, QueuesThatCannotPrintGiveTheirFaultNumbers) {
    struct Case {
        const char* name;                     // what is wrong
        bool (*make_it_so)(PrivateSpooler&);  // on the queue "Paper"
        bool (*undo)(PrivateSpooler&);        // makes the queue ready again
        PrinterError fault;                   // what end_job reports
    };
    const Case cases[] = {
        {"rejects jobs", [](PrivateSpooler& s) { return s.set_accepting("Paper", false); },
         [](PrivateSpooler& s) { return s.set_accepting("Paper", true); }, PrinterError::device_unavailable},
        {"stopped for lack of paper", [](PrivateSpooler& s) { return s.stop_printer("Paper", {"media-empty-error"}); },
         [](PrivateSpooler& s) { return s.resume_printer("Paper"); }, PrinterError::out_of_paper},
        {"stopped by hand", [](PrivateSpooler& s) { return s.stop_printer("Paper", {"paused"}); },
         [](PrivateSpooler& s) { return s.resume_printer("Paper"); }, PrinterError::device_fault},
        {"refuses every submission", [](PrivateSpooler& s) { return s.refuse_submissions("Paper"); },
         [](PrivateSpooler& s) { return s.add_queue("Paper"); }, PrinterError::device_io_error},
    };
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make_it_so(spooler));
        SpoolerPort port("Paper", spooler.socket());
        Printer printer{port};
        print_two_lines(printer);
        EXPECT_EQ(end_printer_job(printer), c.fault);

        ASSERT_TRUE(c.undo(spooler));
        EXPECT_EQ(end_printer_job(printer), std::nullopt);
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

    SpoolerPort port("Paper", spooler.socket());
    Printer paper{port};
    print_two_lines(paper);
    spooler.stop();
    EXPECT_EQ(end_printer_job(paper), PrinterError::device_unavailable);
}

}  // namespace
}  // namespace quorvan
