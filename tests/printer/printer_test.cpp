// The printer channel on real stand-ins: a file for the layout rules, /dev/full and a
// FIFO that stops taking bytes for faults in the middle of a statement.
#include "printer/printer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/device_port.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::read_file;
using testing::TempFolder;

const std::string crlf = "\r\n";

std::string chars(int count, char c = 'x') { return std::string(static_cast<std::size_t>(count), c); }

// One print statement: its items and whether it ends with a line end.
struct Statement {
    std::vector<PrintItem> items;  // in order
    bool line_end = true;          // a line end after the items
};

struct LayoutCase {
    const char* name;                   // what the case shows
    std::vector<Statement> statements;  // sent in order on one channel
    std::string paper;                  // every byte the file must hold afterwards
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PrinterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PrinterLayout, PaperHoldsExactlyTheseBytes) {
    TempFolder folder;
    const std::string path = folder.path("paper.txt");
    DevicePort port(path);
    Printer printer{port};
    for (const Statement& statement : GetParam().statements) {
        ASSERT_EQ(print_line_to_printer(printer, statement.items, statement.line_end), std::nullopt);
    }
    EXPECT_EQ(read_file(path), GetParam().paper);
}

const LayoutCase layout_cases[] = {
    {"EightyCharactersLeaveAnEmptyLine", {{{text_item(chars(80, '_'))}}}, chars(80, '_') + crlf + crlf},
    {"SeventyNineCharactersGiveOneLine", {{{text_item(chars(79))}}}, chars(79) + crlf},
    {"EmptyTextGivesAnEmptyLine", {{{text_item("")}}}, crlf},
    {"StatementContinuedByAPictureAndAText",
     {{{text_item("TERMINAL VELOCITY = ")}, false},
      {{picture_item("####", 2345.6f)}, false},
      {{text_item(" feet / second")}}},
     "TERMINAL VELOCITY = 2346 feet / second" + crlf},
    {"TextThatDoesNotFitMovesWholeToTheNextLine",
     {{{text_item(chars(30, 'L')), text_item(chars(51, 'c'))}}},
     chars(30, 'L') + crlf + chars(51, 'c') + crlf},
    {"TextThatJustFitsEndsTheLineByItself",
     {{{text_item(chars(30, 'L')), text_item(chars(50, 'c'))}}},
     chars(30, 'L') + chars(50, 'c') + crlf + crlf},
    {"TextLongerThanALineWrapsAtTheMargin", {{{text_item(chars(100))}}}, chars(80) + crlf + chars(20) + crlf},
    {"FreeFormatNumberObeysTheFitRule",
     {{{text_item(chars(75)), number_item(2800)}}},
     chars(75) + crlf + " 2800 " + crlf},
    {"PictureIgnoresTheFitRule",
     {{{text_item(chars(78)), picture_item("####", 2345.6f)}}},
     chars(78) + "23" + crlf + "46" + crlf},
    {"ColumnCountIsKeptAcrossStatements",
     {{{text_item(chars(40))}, false}, {{text_item(chars(41, 'y'))}}},
     chars(40) + crlf + chars(41, 'y') + crlf},
    {"CarriageReturnAndLineFeedInATextAreNotDoubled", {{{text_item("ab\r\ncd")}}}, "ab\r\ncd" + crlf},
    {"CarriageReturnInATextTakesItsLineFeed", {{{text_item("ab\rcd")}}}, "ab\r\ncd" + crlf},
    {"CarriageReturnResetsTheColumnCount",
     {{{text_item(chars(70) + "\r" + chars(70, 'y'))}}},
     chars(70) + crlf + chars(70, 'y') + crlf},
    {"LoneLineFeedKeepsTheColumnCount",
     {{{text_item(chars(70) + "\n" + chars(15, 'y'))}}},
     chars(70) + "\n" + chars(10, 'y') + crlf + chars(5, 'y') + crlf},
};

INSTANTIATE_TEST_SUITE_P(Channel, PrinterLayout, ::testing::ValuesIn(layout_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------------------
// Faults in a statement
// ---------------------------------------------------------------------------

TEST(PrinterFault, NothingTakenLeavesTheStateAsItWas) {
    DevicePort port("/dev/full");
    Printer printer{port, 37, false};
    EXPECT_EQ(print_line_to_printer(printer, {text_item("LOAD ="), number_item(26.7f)}, true),
              PrinterError::out_of_paper);
    EXPECT_EQ(printer.column, 37);
    EXPECT_FALSE(printer.last_byte_was_cr);
}

// A reader that holds a small FIFO open and never reads: the statement stops where the
// FIFO is full, and the channel's column count is that of the bytes in the FIFO.
TEST(PrinterFault, StatementStopsAtTheByteThatFailed) {
    std::signal(SIGPIPE, SIG_IGN);
    TempFolder folder;
    const std::string fifo = folder.fifo("printer");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);

    DevicePort port(fifo, std::chrono::milliseconds(100));
    Printer printer{port};
    std::string text;
    for (int i = 0; text.size() < static_cast<std::size_t>(capacity) * 2; ++i) text += char('a' + i % 26);
    EXPECT_EQ(print_line_to_printer(printer, {text_item(text)}, true), PrinterError::device_timeout);

    std::string sent(static_cast<std::size_t>(capacity) * 3, '\0');
    const ssize_t got = ::read(reader, sent.data(), sent.size());
    ::close(reader);
    ASSERT_GT(got, 0);
    sent.resize(static_cast<std::size_t>(got));

    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        expected += text[i];
        if ((i + 1) % 80 == 0) expected += crlf;
    }
    EXPECT_EQ(sent, expected.substr(0, sent.size()));
    int on_line = 0;  // printable characters since the last carriage return
    for (char c : sent) on_line = c == '\r' ? 0 : on_line + (static_cast<unsigned char>(c) >= 32);
    EXPECT_EQ(printer.column, on_line);
}

// A fault that takes the carriage return of a line end but not its line feed: the next
// statement sends the line feed first instead of printing over the line.
TEST(PrinterFault, LineFeedCutOffByAFaultGoesOutFirstNextTime) {
    std::signal(SIGPIPE, SIG_IGN);
    TempFolder folder;
    const std::string fifo = folder.fifo("printer");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::fcntl(reader, F_SETPIPE_SZ, 4096), 4096);

    // "ab" stands in the FIFO's one page. A FIFO takes the first 4179 % 4096 = 83 bytes
    // of the next statement into that page and then has no room: the fit rule's CR LF,
    // 80 characters and the carriage return of the line they fill.
    DevicePort port(fifo, std::chrono::milliseconds(100));
    Printer printer{port};
    ASSERT_EQ(print_line_to_printer(printer, {text_item("ab")}, false), std::nullopt);
    EXPECT_EQ(print_line_to_printer(printer, {text_item(std::string(4075, 'x'))}, true), PrinterError::device_timeout);
    std::string sent(8192, '\0');
    sent.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(reader, sent.data(), sent.size()), 0)));
    ASSERT_EQ(sent, "ab" + crlf + std::string(80, 'x') + "\r");

    EXPECT_EQ(print_line_to_printer(printer, {text_item("next")}, true), std::nullopt);
    std::string after(64, '\0');
    after.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(reader, after.data(), after.size()), 0)));
    ::close(reader);
    EXPECT_EQ(after, "\nnext" + crlf);
}

// A try into a file that fails part way is taken back out of the file, and the channel
// goes back to where the job began: the try made once there is room holds the same
// bytes as a job that never failed, with no line end pushed in front of its first line.
TEST(PrinterFault, ATryTakenBackOutOfAFileStartsAgainWhereTheJobBegan) {
    TempFolder folder;
    const std::vector<Statement> job = {{{text_item(chars(60, 'A'))}, true}, {{text_item(chars(30, 'B'))}, true}};
    const auto print_job = [&](Printer& printer) -> std::optional<PrinterError> {
        begin_printer_job(printer, "Ammo box insert");
        for (const Statement& statement : job) {
            if (auto fault = print_line_to_printer(printer, statement.items, statement.line_end)) return fault;
        }
        return end_printer_job(printer);
    };
    const std::string clean = folder.path("clean.txt");
    {
        DevicePort port(clean);
        Printer printer{port};
        ASSERT_EQ(print_job(printer), std::nullopt);
    }
    ASSERT_EQ(read_file(clean), chars(60, 'A') + crlf + chars(30, 'B') + crlf);

    // The limit applies to the whole process: the tries run in a child of their own, which
    // says by its status which step went wrong. 25 of the B's are taken, then EFBIG.
    enum Step { fine, not_limited, no_fault, retry_failed };
    const std::string path = folder.path("inserts.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit unlimited = limit;
        limit.rlim_cur = 60 + 2 + 25;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(not_limited);
        DevicePort port(path);
        Printer printer{port};
        if (!print_job(printer)) ::_exit(no_fault);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        ::_exit(print_job(printer) ? retry_failed : fine);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), fine);
    EXPECT_EQ(read_file(path), read_file(clean));
}

// The words of each fault's number, as the system's manuals give them.
std::string_view printer_error_message(PrinterError error) {
    switch (error) {
    case PrinterError::device_timeout:
        return "Device timeout";
    case PrinterError::device_fault:
        return "Device fault";
    case PrinterError::out_of_paper:
        return "Out of paper";
    case PrinterError::device_io_error:
        return "Device I/O error";
    case PrinterError::device_unavailable:
        return "Device unavailable";
    }
    return "Device I/O error";
}

TEST(PrinterErrorText, EveryNumberHasItsMessage) {
    const std::pair<PrinterError, std::string_view> table[] = {
        {PrinterError::device_timeout, "Device timeout"},
        {PrinterError::device_fault, "Device fault"},
        {PrinterError::out_of_paper, "Out of paper"},
        {PrinterError::device_io_error, "Device I/O error"},
        {PrinterError::device_unavailable, "Device unavailable"},
    };
    const int numbers[] = {24, 25, 27, 57, 68};
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(static_cast<int>(table[i].first), numbers[i]);
        EXPECT_EQ(printer_error_message(table[i].first), table[i].second);
    }
}

}  // namespace
}  // namespace quorvan
