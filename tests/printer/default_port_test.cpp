// The printer when none is set: the parallel printer where there is one, else the
// spooler's default destination, else the parallel printer with its faults; chosen at
// the first insert. The parallel printer stands here as a file in a folder of the
// test's, which is missing (so that nothing makes the file) until it is plugged in.
#include "printer/default_port.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/private_spooler.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::PrivateSpooler;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

std::string text_of(const PortNote& note) { return note.before + note.subject + note.after; }

// One insert's worth: a job of one line.
std::optional<PrinterError> print_job(Printer& printer) {
    begin_printer_job(printer, "Ammo box insert");
    if (auto fault = print_line_to_printer(printer, {text_item("LOAD =")}, true)) return fault;
    return end_printer_job(printer);
}

class DefaultPrinter : public ::testing::Test {
protected:
    // The spooler's commands would take these for the default destination.
    void SetUp() override {
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }

    void plug_in() {
        std::filesystem::create_directory(folder.path("dev"));
        write_file(lp0, "");
    }

    TempFolder folder;
    std::string lp0 = folder.path("dev/lp0");  // the parallel printer, once plugged in
};

TEST_F(DefaultPrinter, ParallelPrinterThatExistsIsUsed) {
    plug_in();
    DefaultPrinterPort port(lp0, folder.path("no-spooler.sock"));
    EXPECT_EQ(text_of(port.note()), "");  // nothing is chosen before the first insert
    Printer printer{port};
    EXPECT_EQ(print_job(printer), std::nullopt);
    EXPECT_EQ(text_of(port.note()), "appended to " + lp0);
    EXPECT_EQ(read_file(lp0), "LOAD =\r\n");
}

// No parallel printer and no spooler: the parallel printer's fault says that no queue
// was found either; once a spooler with a default destination answers, the next try
// prints there, and that choice stays.
TEST_F(DefaultPrinter, WithoutAParallelPrinterTheSpoolersDefaultDestination) {
    PrivateSpooler spooler;
    if (!spooler.running()) GTEST_SKIP() << "no private spooler: " << spooler.why_not();
    ASSERT_TRUE(spooler.add_queue("Office"));

    DefaultPrinterPort port(lp0, spooler.socket());
    Printer printer{port};
    EXPECT_EQ(print_job(printer), PrinterError::device_unavailable);  // a spooler, but no default
    EXPECT_EQ(text_of(port.note()), lp0 + ": No such file or directory, no default queue");

    ASSERT_TRUE(spooler.set_default("Office"));
    EXPECT_EQ(print_job(printer), std::nullopt);
    EXPECT_EQ(text_of(port.note()), "printed on Office (job 1)");
    ASSERT_TRUE(spooler.wait_for_jobs("Office", 1));
    EXPECT_EQ(spooler.paper("Office"), "LOAD =\r\n");

    // A parallel printer plugged in later changes nothing: the choice is made.
    plug_in();
    EXPECT_EQ(print_job(printer), std::nullopt);
    ASSERT_TRUE(spooler.wait_for_jobs("Office", 2));
    EXPECT_EQ(read_file(lp0), "");
}

TEST_F(DefaultPrinter, WithoutEitherTheParallelPrinterUntilOneComes) {
    DefaultPrinterPort port(lp0, folder.path("no-spooler.sock"));
    Printer printer{port};
    EXPECT_EQ(print_job(printer), PrinterError::device_unavailable);
    EXPECT_EQ(text_of(port.note()), lp0 + ": No such file or directory, no default queue");

    plug_in();
    EXPECT_EQ(print_job(printer), std::nullopt);
    EXPECT_EQ(text_of(port.note()), "appended to " + lp0);
    EXPECT_EQ(read_file(lp0), "LOAD =\r\n");
}

}  // namespace
}  // namespace quorvan
