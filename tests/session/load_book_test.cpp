// The load book in the session: each computed load kept (the same answers counted, a
// refused load not), each printed insert under its load; F4 at the cartridge entry and
// its hint on row 25; a load brought back with the results of the first time; Escape
// back cell for cell; a book that cannot be used said once while the program goes on.
#include <gtest/gtest.h>

#include "book/book_screen.h"
#include "book/load_book.h"
#include "session/entry_recall.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::cartridge_row;
using testing::colour_rows;
using testing::example_road;
using testing::glyph_rows;
using testing::offer_row;
using testing::placed;
using testing::question_row;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// A load whose coefficient is the catalogue's (.224 inch, 55 grains, 4 FMJBT).
const std::string catalogued_road = "22-250\r55\r.224\r3600\r1.5\r200\r300\r4\r";

BookTime fixed_clock() { return 1798013750; }

// The whole session on a scripted console, keeping loads in a book of its own.
struct BookSession : testing::ScriptedConsole {
    explicit BookSession(const std::string& path)
        : printer_port("/dev/null"), book(book_place(path.c_str(), nullptr, nullptr), fixed_clock) {}
    DevicePort printer_port;
    LoadBook book;
    int run() {
        try {
            return run_session(console, printer_port, book);
        } catch (const ProgramEnd&) {
            return -1;
        }
    }
    // The waits whose row `row` is exactly `text`.
    std::vector<Screen> waits_where(int row, const std::string& text) const {
        std::vector<Screen> found;
        for (const Screen& s : terminal.waits) {
            if (glyph_rows(s, row, row) == text + "\n") found.push_back(s);
        }
        return found;
    }
};

std::vector<BookLoad> loads_of(const std::string& path) {
    return LoadBook(book_place(path.c_str(), nullptr, nullptr)).loads();
}

void expect_same_screen(const Screen& expected, const Screen& actual, int last_row = screen_rows) {
    EXPECT_EQ(glyph_rows(actual, 1, last_row), glyph_rows(expected, 1, last_row));
    EXPECT_EQ(colour_rows(actual, '.', 1, last_row), colour_rows(expected, '.', 1, last_row));
    EXPECT_EQ(actual.row, expected.row);
    EXPECT_EQ(actual.col, expected.col);
}

TEST(SessionBook, EachComputedLoadIsKeptTheSameAnswersCountedARefusedLoadNot) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    BookSession s(path);
    s.terminal.type("n\r" + example_road + "n\ry\r" + example_road + "n\ry\r");
    s.terminal.type("30-06\r150\r.308\r900\r1.5\r200\r300\ry\r");  // refused: below 1400 fps
    s.terminal.type(catalogued_road + "y\rNo. 210\rFederal\r\"H335, lot 4\"\r26.7\rFMJBT\rSierra\r n\r");
    EXPECT_EQ(s.run(), 0);
    const std::vector<BookLoad> loads = loads_of(path);
    ASSERT_EQ(loads.size(), 2u);
    const BookLoad& catalogued = loads[1].answers.cartridge == "22-250" ? loads[1] : loads[0];
    const BookLoad& typed = loads[1].answers.cartridge == "22-250" ? loads[0] : loads[1];
    EXPECT_EQ(typed.answers, (BookAnswers{"223 Rem", "55", ".224", "3200", "1.5", "200", "300", "8", ".25"}));
    EXPECT_EQ(typed.count, 2);
    EXPECT_EQ(typed.bullet_type, "");
    EXPECT_EQ(typed.coefficient, 0.25f);
    // The figures the results showed.
    TrajectoryResult result;
    compute_trajectory(testing::example_load(), result);
    EXPECT_EQ(typed.figures,
              (BookFigures{result.zero_velocity, result.target_velocity, result.max_path_height, result.target_path}));
    EXPECT_EQ(typed.saved_at, fixed_clock());
    EXPECT_TRUE(typed.inserts.empty());
    EXPECT_EQ(catalogued.answers.menu, "4");
    EXPECT_EQ(catalogued.answers.coefficient, "");
    EXPECT_EQ(catalogued.bullet_type, "FMJBT");
    EXPECT_EQ(catalogued.coefficient, 0.314f);
    ASSERT_EQ(catalogued.inserts.size(), 1u);
    EXPECT_EQ(catalogued.inserts[0],
              (BookInsert{fixed_clock(), "No. 210", "Federal", "\"H335, lot 4\"", "26.7", "FMJBT", "Sierra"}));
}

TEST(SessionBook, Row25OffersF4AtTheCartridgeEntryWhileTheBookHasLoads) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    BookSession s(path);
    // The first form: no book yet, no hint; the second: one load kept.
    s.terminal.type("n\r" + example_road + "n\ry\r223\r");
    EXPECT_EQ(s.run(), -1);
    std::vector<Screen> cartridges;  // the waits at the cartridge entry
    std::vector<Screen> weights;     // and at the weight's
    for (const Screen& wait : s.terminal.waits) {
        if (wait.row == 1 && wait.col >= 41) cartridges.push_back(wait);
        if (wait.row == 2 && wait.col >= 27 && wait.col < 45) weights.push_back(wait);
    }
    ASSERT_GE(cartridges.size(), 2u);
    EXPECT_EQ(glyph_rows(cartridges.front(), 25, 25), "\n");
    const Screen& second = cartridges.back();
    EXPECT_EQ(glyph_rows(second, 25, 25), placed({{46, "F3 last load's value  F4 load book"}}) + "\n");
    EXPECT_EQ(colour_rows(second, '.', 25, 25), std::string(80, 's') + "\n");
    // Only at the cartridge entry: the weight's entry offers F3 alone.
    ASSERT_FALSE(weights.empty());
    EXPECT_EQ(glyph_rows(weights.back(), 25, 25), placed({{60, "F3 last load's value"}}) + "\n");
}

TEST(SessionBook, EscapeFromTheBookGivesTheCartridgeEntryBackCellForCell) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    {
        BookSession first(path);
        first.terminal.type("n\r" + example_road + "n\rn\r");
        ASSERT_EQ(first.run(), 0);
    }
    BookSession s(path);
    s.terminal.type("n\r22").press(keys::left);  // overwrite: the 3 typed after goes over the second 2
    s.terminal.press(load_book_key).press(keys::down).press(keys::escape).type("3");
    EXPECT_EQ(s.run(), -1);
    const std::vector<Screen>& waits = s.terminal.waits;
    std::size_t first_book = 0;
    std::size_t last_book = 0;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        if (glyph_rows(waits[i], 1, 1) !=
            " LOAD BOOK                                                               1 load\n")
            continue;
        if (first_book == 0) first_book = i;
        last_book = i;
    }
    ASSERT_GT(first_book, 0u);
    ASSERT_EQ(last_book, first_book + 1);  // the book's waits for Down and Escape
    ASSERT_LT(last_book + 1, waits.size());
    const Screen& before = waits[first_book - 1];  // the wait at which F4 came
    const Screen& after = waits[last_book + 1];
    expect_same_screen(before, after);
    EXPECT_TRUE(after.cells == before.cells) << "cell for cell, row 25 too";
    EXPECT_EQ(glyph_rows(s.terminal.shown, 1, 1), placed({{30, "CARTRIDGE  23"}}) + "\n");
}

TEST(SessionBook, EnterBringsALoadBackTypedIntoTheFormWithTheResultsOfTheFirstTime) {
    for (const std::string& road : {example_road, catalogued_road}) {
        SCOPED_TRACE(road);
        TempFolder folder;
        const std::string path = folder.path("book.sqlite");
        BookSession first(path);
        first.terminal.type("n\r" + road + "n\rn\r");
        ASSERT_EQ(first.run(), 0);
        const std::vector<Screen> offered = first.waits_where(23, offer_row);
        ASSERT_EQ(offered.size(), 1u);

        BookSession again(path);
        again.terminal.type("n\r").press(load_book_key).type("\rn\rn\r");
        EXPECT_EQ(again.run(), 0);
        const std::vector<Screen> brought = again.waits_where(23, offer_row);
        ASSERT_EQ(brought.size(), 1u);
        expect_same_screen(offered[0], brought[0]);
        EXPECT_TRUE(brought[0].cells == offered[0].cells) << "rows 1 to 25 cell for cell";
        EXPECT_EQ(again.terminal.bells, 0);
        const std::vector<BookLoad> loads = loads_of(path);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].count, 2);
    }
}

TEST(SessionBook, ABookThatCannotBeUsedIsSaidOnceTheLoadsGoOnAndTheFileIsLeftAsItWas) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    write_file(path, std::string(4096, '#'));
    BookSession s(path);
    s.terminal.type("n\r" + example_road + "n\ry\r" + example_road + "n\rn\r");
    EXPECT_EQ(s.run(), 0);
    const std::vector<Screen> cartridges = s.waits_where(1, cartridge_row);  // nothing typed yet
    ASSERT_EQ(cartridges.size(), 2u);
    EXPECT_EQ(glyph_rows(cartridges[0], 25, 25),
              " " + book_fault_text({path, "not a load book (not a database)"}, status_room) + "\n");
    EXPECT_EQ(glyph_rows(cartridges[1], 25, 25), placed({{60, "F3 last load's value"}}) + "\n");
    // Both loads computed and drawn; the offer of the insert shows no book's message,
    // only the coefficient's origin.
    const std::vector<Screen> offered = s.waits_where(23, offer_row);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(glyph_rows(offered[1], 25, 25), placed({{2, "G1 .25 typed"}, {67, "F2 range card"}}) + "\n");
    EXPECT_EQ(read_file(path), std::string(4096, '#'));
}

// A printed insert fills its load's recipe; the load brought back by F4 and computed
// again is that load, and F3 at the insert's details types those of its last insert.
TEST(SessionBook, AnInsertFillsTheRecipeAndTheLoadBroughtBackKeepsIt) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    BookSession first(path);
    first.terminal.type("n\r" + catalogued_road + "y\rNo. 210\rFederal\rH335\r26.7\rFMJBT\rSierra\r n\r");
    ASSERT_EQ(first.run(), 0);
    std::vector<BookLoad> loads = loads_of(path);
    ASSERT_EQ(loads.size(), 1u);
    BookRecipe filled;
    filled.powder = "H335";
    filled.charge = 26.7;
    filled.primer = "Federal No. 210";
    filled.bullet = "Sierra FMJBT";
    EXPECT_EQ(loads[0].recipe, filled);

    BookSession again(path);
    again.terminal.type("n\r").press(load_book_key).type("\ry\r");
    for (int detail = 0; detail < 6; ++detail) again.terminal.press(recall_key).type("\r");
    again.terminal.type(" n\r");
    ASSERT_EQ(again.run(), 0);
    loads = loads_of(path);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].count, 2);
    EXPECT_EQ(loads[0].recipe, filled);
    ASSERT_EQ(loads[0].inserts.size(), 2u);
    EXPECT_EQ(loads[0].inserts[1].primer_maker, "Federal");
    EXPECT_EQ(loads[0].inserts[1].powder_weight, "26.7");
    EXPECT_EQ(loads[0].inserts[1].bullet_maker, "Sierra");
}

}  // namespace
}  // namespace quorvan
