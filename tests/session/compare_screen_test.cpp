// The book's comparison: two loads marked with Ins, F6 shows their chance of a first hit
// by range side by side, each with its own spread from the bench, and Escape gives the
// book's screen back cell for cell.
#include "session/compare_screen.h"

#include <gtest/gtest.h>

#include "book/book_fixture.h"
#include "book/book_screen.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::colour_rows;
using testing::glyph_rows;
using testing::open_store;
using testing::ScriptedConsole;
using testing::TempFolder;
using testing::text;

constexpr Key f6 = scan_key(scan::f1 + 5);

// Two loads of one cartridge: the older with a tight string and a small group, the
// newer with a wide string and no group.
void fill(const std::string& path) {
    auto store = open_store(path);
    ASSERT_TRUE(store);
    BookLoad tight;
    tight.answers = {"308 Win", "168", ".308", "2650", "1.5", "100", "300", "8", ".462"};
    tight.coefficient = .462f;
    ASSERT_FALSE(store->save_load(tight, 1798013700));
    BookLoad wide = tight;
    wide.answers.velocity = "2700";
    ASSERT_FALSE(store->save_load(wide, 1798013760));
    BenchOutcome outcome;
    BookString narrow{0, "2026-12-01", std::nullopt, {2645, 2650, 2655, 2652, 2648}};
    BookString spread{0, "2026-12-01", std::nullopt, {2660, 2700, 2740, 2690, 2720}};
    BookGroup small{0, "2026-12-01", 100, 5, 1.047};
    ASSERT_FALSE(store->add_string(tight.id, narrow, outcome));
    ASSERT_FALSE(store->add_group(tight.id, small, outcome));
    ASSERT_FALSE(store->add_string(wide.id, spread, outcome));
}

struct CompareRun : ScriptedConsole {
    explicit CompareRun(const std::string& path) : book(book_place(path.c_str(), nullptr, nullptr)) {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    LoadBook book;
    void run() {
        terminal.press(keys::escape);
        run_book_screen(console, book, run_compare_screen);
    }
};

TEST(CompareScreen, TwoMarkedLoadsSideBySideThenTheBookAsItWas) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    CompareRun r(folder.path("book.sqlite"));
    r.terminal.press(keys::insert).press(keys::down).press(keys::insert).press(f6).press(keys::escape);
    r.run();
    const std::vector<Screen>& waits = r.terminal.waits;
    ASSERT_EQ(waits.size(), 6u);  // the list, a mark, Down, the second mark, the comparison, the list again
    EXPECT_EQ(glyph_rows(waits[4]), text(R"(
 CHANCE OF A FIRST HIT                                    10000 samples, seed 1
 10 x 10 in at its centre, G1 point mass, wind 10 mph, off by 2 mph
 Load 2 308 Win, 2700 ft/s, C .462: SD 30.3 ft/s (1 string), no group
 Load 1 308 Win, 2650 ft/s, C .462: SD 3.8 ft/s (1 string), 0.326 MOA (1 group)
 ──────────────────────────────────────────────────────────────────────────────
 Range yd     Load 2      Load 1
     100     100.0 %     100.0 %
     200     100.0 %     100.0 %
     300      99.9 %      99.4 %
     400      93.6 %      89.4 %
     500      73.2 %      69.7 %
     600      50.0 %      50.9 %
     700      31.0 %      36.8 %
     800      17.8 %      27.1 %
     900      10.4 %      19.5 %
    1000       6.3 %      14.5 %
)") + std::string(7, '\n') + " Esc: back\n" +
                                        std::string(72, ' ') + "F1 keys\n");
    EXPECT_EQ(colour_rows(waits[4], '.'), text(R"(
.rrrrrrrrrrrrrrrrrrrrr....................................bbbbbbbbbbbbbbbbbbbbb




.rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
)") + std::string(18, '\n') + std::string(80, 's') +
                                              "\n");
    // The book's screen given back cell for cell, both loads still marked.
    EXPECT_EQ(waits[5].cells, waits[3].cells);
    EXPECT_EQ(waits[5].row, waits[3].row);
    EXPECT_EQ(waits[5].col, waits[3].col);
    EXPECT_EQ(glyph_rows(waits[3], 5, 6), text(R"(
*2026-12-23 08:16  308 Win             168 gr  C .462         2700   100    300
*2026-12-23 08:15  308 Win             168 gr  C .462         2650   100    300
)"));
    EXPECT_EQ(glyph_rows(waits[3], 23, 23), " Two loads are marked: F6 compares their chance of a hit.\n");
    EXPECT_EQ(r.terminal.bells, 0);
}

// F6 with fewer than two marks says so and opens nothing; Ins again unmarks; a third
// mark takes the place of the first.
TEST(CompareScreen, F6NeedsTwoMarksAndInsAgainUnmarks) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    CompareRun r(folder.path("book.sqlite"));
    r.terminal.press(f6).press(keys::insert).press(f6).press(keys::insert);
    r.run();
    const std::vector<Screen>& waits = r.terminal.waits;
    ASSERT_EQ(waits.size(), 5u);
    EXPECT_EQ(glyph_rows(waits[1], 23, 23), " Mark two loads with Ins to compare them.\n");
    EXPECT_EQ(glyph_rows(waits[2], 5, 5).substr(0, 2), "*2");
    EXPECT_EQ(glyph_rows(waits[2], 23, 23), " The load is marked: mark another with Ins.\n");
    EXPECT_EQ(glyph_rows(waits[3], 23, 23), " Mark two loads with Ins to compare them.\n");
    EXPECT_EQ(glyph_rows(waits[4], 5, 5).substr(0, 2), " 2");
    EXPECT_EQ(glyph_rows(waits[4], 23, 23), " The load is no longer marked.\n");
}

// A screen that compares nothing (the book's screen run alone) refuses Ins and F6.
TEST(CompareScreen, ABookScreenWithoutAComparisonRefusesItsKeys) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    CompareRun r(folder.path("book.sqlite"));
    r.terminal.press(keys::insert).press(f6).press(keys::escape);
    run_book_screen(r.console, r.book);
    EXPECT_EQ(r.terminal.bells, 2);
    EXPECT_EQ(r.terminal.waits[0].cells, r.terminal.waits[2].cells);
}

}  // namespace
}  // namespace quorvan
