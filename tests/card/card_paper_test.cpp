// The range card on paper: the whole card with its heading, page by page, byte for byte
// on a file, a device and a spooler queue; a line part-printed before it; P on the card;
// and the fault recovery, whose request stands on the card's message row, not over a
// figure.
#include "card/card_paper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "card/card_fixture.h"
#include "catalogue/bullet_catalogue.h"
#include "printer/device_port.h"
#include "printer/spooler_port.h"
#include "support/private_spooler.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::glyph_rows;
using testing::near_rows;
using testing::read_file;
using testing::ScriptedConsole;
using testing::TempFolder;
using testing::text;

constexpr const char* date = "2026-12-21";

std::string crlf(const std::string& lines) {
    std::string out;
    for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::vector<std::string> split_lines(const std::string& paper) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = paper.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(paper.substr(at, end - at));
    }
    EXPECT_EQ(at, paper.size()) << "every line ends in CR LF";
    return lines;
}

// The example load of the program: V0 3200, H 1.5, Z 200, C 0.25, 55 grains, the
// catalogue's .224 in 55 gr type 5 (Spitzer, .25).
LoadData example_load(float target) { return {"223 Rem", 55, 0.224f, 3200, 1.5f, 200, target, 0.25f, 5}; }

CardView dated(CardView view) {
    view.paper_date = date;
    return view;
}

const std::string near_heading = text(R"(
RANGE CARD  223 Rem                                          2026-12-21  page 1
Bullet      .224 in, 55 gr
Coefficient G1 .25 from the catalogue, .224 in 55 gr Spitzer
Model       closed form, standard air (59 F, 29.92 inHg, sea level)
Velocity    3200 ft/s     Sight       1.5 in        Crosswind   10 mph
Zero        200 yd        Target      50 yd         Step        25 yd

 Range Velocity Energy    Path  Elev  Elev  Time Drift  Wind  Wind Mach
    yd     ft/s  ft-lb      in   MOA   MIL     s    in   MOA   MIL
 ------------------------------------------------------------------------------
)");

// A target at 50 yards: the card's range is the last row on the screen, 375 yards.
const std::string near_paper = near_heading + near_rows;

TEST(CardPaper, TheCardPrintsWithItsHeadingToTheLastRowOnTheScreen) {
    TempFolder folder;
    const std::string path = folder.path("card.txt");
    DevicePort port(path);
    Printer printer{port};
    const LoadData load = example_load(50);
    EXPECT_EQ(print_range_card(printer, load, opening_view(load), date), std::nullopt);
    EXPECT_EQ(read_file(path), crlf(near_paper));
}

// The coefficient's origin, in the heading and for row 25.
TEST(CardPaper, TheCoefficientSaysWhereItCameFrom) {
    LoadData load = example_load(300);
    EXPECT_EQ(coefficient_origin(load), "G1 .25 from the catalogue, .224 in 55 gr Spitzer");
    load.bullet_diameter = 0.264f;
    load.bullet_weight = 140;
    load.bullet_type_choice = 3;
    load.ballistic_coefficient = 0.287f;
    EXPECT_EQ(coefficient_origin(load), "G1 .287 from the catalogue, .264 in 140 gr HPBT");
    // "Other", the menu's last choice: typed at the coefficient prompt.
    load.bullet_type_choice = static_cast<float>(find_weight_entry(*find_diameter(0.264f), 140)->type_names.size());
    load.ballistic_coefficient = 0.3f;
    EXPECT_EQ(coefficient_origin(load), "G1 .3 typed");
}

// A coefficient of .5 typed, steps of 25 yards to a target at 1400: 56 rows, 50 on the
// first page of 60 lines, the other 6 after a form feed and the heading again, page 2.
LoadData long_load() { return {"223 Rem", 55, 0.224f, 3200, 1.5f, 200, 1400, 0.5f, 8}; }

std::string two_page_paper() {
    std::string paper;
    const std::vector<std::string> lines = [] {
        const LoadData load = long_load();
        CardView view = dated(opening_view(load));
        view.step = 25;
        view.first = 0;
        return card_paper_lines(load, view, date);
    }();
    for (const std::string& line : lines) paper += line + "\r\n";
    return paper;
}

void expect_two_pages(const std::string& paper) {
    const std::vector<std::string> lines = split_lines(paper);
    ASSERT_EQ(lines.size(), 60u + 10 + 6 + 2);
    EXPECT_EQ(lines[0], "RANGE CARD  223 Rem                                          2026-12-21  page 1");
    EXPECT_EQ(lines[2], "Coefficient G1 .5 typed");
    EXPECT_EQ(lines[5], "Zero        200 yd        Target      1400 yd       Step        25 yd");
    EXPECT_EQ(lines[10], "    25     3151   1213    -0.5   1.9  0.56 0.024   0.0   0.1  0.04 2.82");
    EXPECT_EQ(lines[59], "  1250     1225    183  -480.9  36.7 10.69 1.895 127.3   9.7  2.83 1.10*");
    EXPECT_EQ(lines[60], "\fRANGE CARD  223 Rem                                          2026-12-21  page 2");
    for (int i = 1; i < 10; ++i) EXPECT_EQ(lines[60 + i], lines[i]) << "the heading again, line " << i;
    EXPECT_EQ(lines[70], "  1275     1195    174  -512.8  38.4 11.17 1.957 134.1  10.0  2.92 1.07*");
    EXPECT_EQ(lines.rbegin()[2], "  1400     1050    135  -701.3  47.8 13.92 2.292 172.4  11.8  3.42 0.94* target");
    EXPECT_EQ(lines.back(), " * below Mach 1.2, past the closed form's measured reach");
    // Every step of 25 yards once, in order, across the pages.
    std::vector<std::string> ranges;
    for (const std::string& line : lines) {
        if (line.size() > 6 && line[0] == ' ' && std::isdigit(static_cast<unsigned char>(line[5]))) {
            ranges.push_back(line.substr(0, 6));
        }
    }
    ASSERT_EQ(ranges.size(), 56u);
    for (std::size_t i = 0; i < ranges.size(); ++i) EXPECT_EQ(std::stoi(ranges[i]), 25 * static_cast<int>(i + 1));
}

TEST(CardPaper, ATwoPageCardIsTheSameBytesOnAFileADeviceAndASpoolerQueue) {
    const std::string want = two_page_paper();
    expect_two_pages(want);
    const LoadData load = long_load();
    CardView view = dated(opening_view(load));
    view.step = 25;
    view.first = 0;

    TempFolder folder;
    {
        SCOPED_TRACE("a file");
        const std::string path = folder.path("card.txt");
        DevicePort port(path);
        Printer printer{port};
        EXPECT_EQ(print_range_card(printer, load, view, date), std::nullopt);
        EXPECT_EQ(read_file(path), want);
    }
    {
        SCOPED_TRACE("a device");
        const std::string fifo = folder.fifo("lp");
        // The reading end open before the port opens the writing end; the card fits the
        // pipe's buffer, and reads to its end once the port has closed.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        {
            DevicePort port(fifo);
            Printer printer{port};
            EXPECT_EQ(print_range_card(printer, load, view, date), std::nullopt);
        }
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(n));
        ::close(reader);
        EXPECT_EQ(got, want);
    }
    {
        SCOPED_TRACE("a spooler queue");
        testing::PrivateSpooler spooler;
        if (!spooler.running()) GTEST_SKIP() << "no private spooler: " << spooler.why_not();
        ASSERT_TRUE(spooler.add_queue("Card"));
        SpoolerPort port("Card", spooler.socket());
        Printer printer{port};
        EXPECT_EQ(print_range_card(printer, load, view, date), std::nullopt);
        ASSERT_TRUE(spooler.wait_for_jobs("Card", 1));
        EXPECT_EQ(spooler.paper("Card"), want) << "one job, the whole card";
    }
}

// On a spooler's queue the card is listed by its cartridge, not as an insert.
TEST(CardPaper, OnASpoolerTheCardIsTitledWithItsCartridge) {
    testing::PrivateSpooler spooler;
    if (!spooler.running()) GTEST_SKIP() << "no private spooler: " << spooler.why_not();
    ASSERT_TRUE(spooler.add_queue("Paper"));
    SpoolerPort port("Paper", spooler.socket());
    Printer printer{port};
    for (const char* cartridge : {"  223 Rem ", ""}) {
        LoadData load = example_load(50);
        load.cartridge = cartridge;
        EXPECT_EQ(print_range_card(printer, load, opening_view(load), date), std::nullopt);
    }
    ASSERT_TRUE(spooler.wait_for_jobs("Paper", 2));
    EXPECT_EQ(spooler.titles("Paper"), "Range card 223 Rem\nRange card\n");
}

// Past the model's reach a row says it has no figures, the target's row after it still
// stands, and the reason ends the card.
TEST(CardPaper, ARowPastTheModelsReachSaysSoAndTheReasonEndsTheCard) {
    LoadData load = example_load(2000);
    load.cartridge = std::string(90, 'C');  // longer than its room: cut before the date
    CardView view = dated(opening_view(load));
    const std::vector<std::string> lines = card_paper_lines(load, view, date);
    EXPECT_EQ(lines[0], "RANGE CARD  " + std::string(47, 'C') + "  2026-12-21  page 1");
    ASSERT_EQ(lines.size(), 10u + 9 + 2) << "rows 100 to 800 and 2000";
    EXPECT_EQ(lines[16], "   700     1050    135  -158.5  21.6  6.29 1.146  86.2  11.8  3.42 0.94*");
    EXPECT_EQ(lines[17], "   800   no figures: beyond the model's reach");
    EXPECT_EQ(lines[18], "  2000   no figures: beyond the model's reach                            target");
    EXPECT_EQ(lines[19], "");
    EXPECT_EQ(lines[20], " No figures at 800 yd: the closed form says nothing below Mach 0.9.");
}

// A card printed again after a fault left a line part-printed starts on a fresh line.
TEST(CardPaper, AfterALinePartPrintedTheCardStartsOnAFreshLine) {
    TempFolder folder;
    const std::string path = folder.path("card.txt");
    DevicePort port(path);
    Printer printer{port};
    printer.column = 12;  // what a fault in the middle of a line leaves
    const LoadData load = example_load(50);
    EXPECT_EQ(print_range_card(printer, load, opening_view(load), date), std::nullopt);
    EXPECT_EQ(read_file(path), "\r\n" + crlf(near_paper));
}

// The card's run with the date of the paper fixed.
struct CardRun : testing::CardRun {
    CardRun(const LoadData& card_load, std::string printer_path)
        : testing::CardRun(card_load, std::move(printer_path)) {
        view = dated(view);
    }
};

// P on the card: the same paper through the printer channel, where it went on row 23.
TEST(CardPaper, PPrintsTheCardAndSaysSo) {
    TempFolder folder;
    const std::string path = folder.path("card.txt");
    CardRun card(example_load(50), path);
    const Screen& s = card.run({char_key('p')});
    EXPECT_EQ(read_file(path), crlf(near_paper));
    EXPECT_EQ(glyph_rows(s, 23, 23), " The card was appended to " + path + "\n");
    // The next key forgets the message.
    CardRun again(example_load(50), path);
    EXPECT_EQ(glyph_rows(again.run({char_key('p'), keys::down, keys::up}), 23, 23), "\n");
}

// A printer out of paper: the notice and the request on row 23, the reason and the way
// out on row 25, every figure of rows 1 to 22 and the keys of row 24 as they were; a
// key prints the card again from its first line, Escape gives it up.
TEST(CardPaper, APrinterFaultIsRecoveredFromWithoutWritingOverTheFigures) {
    CardRun card(example_load(50), "/dev/full");
    card.terminal.press(char_key('p')).type(" ").press(keys::escape);
    const Screen& s = card.run();
    const auto& waits = card.terminal.waits;
    ASSERT_EQ(waits.size(), 4u);  // the card, the request, the request again, the card
    EXPECT_EQ(glyph_rows(waits[1], 1, 22), glyph_rows(waits[0], 1, 22));
    EXPECT_EQ(testing::colour_rows(waits[1], '.', 1, 22), testing::colour_rows(waits[0], '.', 1, 22));
    EXPECT_EQ(glyph_rows(waits[1], 24, 24), glyph_rows(waits[0], 24, 24));
    EXPECT_EQ(glyph_rows(waits[1], 23, 23), " PRESS ANY KEY WHEN PRINTER IS READY\n");
    EXPECT_EQ(glyph_rows(waits[1], 25, 25),
              testing::placed({{2, "/dev/full: No space left on device"}, {59, "Esc gives the card up"}}) + "\n");
    EXPECT_EQ(glyph_rows(waits[2], 1, 22), glyph_rows(waits[0], 1, 22)) << "and at the second request";
    EXPECT_EQ(glyph_rows(s, 23, 23), " The card was not printed: /dev/full: No space left on device\n");
    EXPECT_EQ(glyph_rows(s, 25, 25), testing::card_status_row);
    EXPECT_EQ(glyph_rows(s, 1, 22), glyph_rows(waits[0], 1, 22)) << "the card drawn again";
}

}  // namespace
}  // namespace quorvan
