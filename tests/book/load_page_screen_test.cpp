// A load's page, whole screens: its answers, recipe, strings and groups; a string added
// by typing its velocities; the ladder; Escape back to the list cell for cell.
#include "book/load_page_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "book/book_fixture.h"
#include "book/book_screen.h"
#include "book/ladder_screen.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::colour_rows;
using testing::example_book_load;
using testing::glyph_rows;
using testing::open_store;
using testing::ScriptedConsole;
using testing::TempFolder;
using testing::text;

// Load 1, the example load with a recipe, a string of five and one of one shot, and a
// group; load 2 its copy with another charge and a string.
void fill(const std::string& path) {
    auto store = open_store(path);
    ASSERT_TRUE(store);
    BookLoad load = example_book_load();
    load.recipe.powder = "Varget";
    load.recipe.charge = 24.5;
    load.recipe.primer = "CCI BR-4";
    load.recipe.bullet = "Sierra 55 BlitzKing";
    load.recipe.overall_length = 2.26;
    load.recipe.notes = "first try\nsecond line";
    ASSERT_FALSE(store->save_load(load, 1798013700));
    BenchOutcome outcome;
    BookString five{0, "2027-01-02", 59, {2650, 2640, 2655, 2662, 2648}};
    ASSERT_FALSE(store->add_string(load.id, five, outcome));
    BookString one{0, "2027-01-03", std::nullopt, {2700}};
    ASSERT_FALSE(store->add_string(load.id, one, outcome));
    BookGroup group{0, "2027-01-02", 100, 5, 0.75};
    ASSERT_FALSE(store->add_group(load.id, group, outcome));
    BookRecipe more = load.recipe;
    more.charge = 25;
    std::int64_t copy = 0;
    ASSERT_FALSE(store->copy_load(load.id, more, 1798013600, copy, outcome));
    BookString faster{0, "2027-01-02", std::nullopt, {2700, 2710}};
    ASSERT_FALSE(store->add_string(copy, faster, outcome));
}

struct PageRun : ScriptedConsole {
    explicit PageRun(const std::string& path) : book(book_place(path.c_str(), nullptr, nullptr)) {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    LoadBook book;
};

const std::string page_of_load_1 = text(R"(
 LOAD PAGE  223 Rem                                                      Load 1
 55 gr  .224 in  3200 ft/s  sight 1.5 in  zero 200 yd  target 300 yd
 Typed coefficient 0.25
 Powder Varget  Charge 24.5 gr  Primer CCI BR-4
 Case -  Bullet Sierra 55 BlitzKing  COAL 2.26  CBTO -
 Rifle -  Notes first try
 ──────────────────────────────────────────────────────────────────────────────
    ID Date        Temp Shots    Mean     SD     ES     Low    High SD 90 %
     1 2027-01-02   59F     5  2651.0    8.2   22.0  2640.0  2662.0 5.3-19.4
     2 2027-01-03     -     1  2700.0      -      -       -       - -
)") + std::string(7, '\n') + text(R"(
      ID Date       Distance Shots  Size in     MOA     MIL
       1 2027-01-02   100 yd     5    0.750    0.72    0.21
)") + std::string(4, '\n');
const std::string page_keys_row = " Up Down  S string  G group  R recipe  C copy  L ladder  Del remove  Esc back\n";

TEST(LoadPage, ShowsTheAnswersTheRecipeTheStringsWithTheirFiguresAndTheGroups) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    PageRun r(folder.path("book.sqlite"));
    r.terminal.press(keys::escape);
    ASSERT_TRUE(run_load_page(r.console, r.book, 1));
    const Screen& s = r.terminal.waits.back();
    EXPECT_EQ(glyph_rows(s), page_of_load_1 + page_keys_row + std::string(72, ' ') + "F1 keys\n");
    EXPECT_EQ(colour_rows(s, '.', 1, 9), text(R"(
.rrrrrrrrr...............................................................bbbbbb
)") + std::string(6, '\n') + text(R"(
.rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
.wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
)"));
    EXPECT_FALSE(run_load_page(r.console, r.book, 99));
}

// S, velocities one a line and Enter alone, the date and the temperature: the string is
// kept and shown, chosen, with its figures; a velocity refused is said and not kept.
TEST(LoadPage, AStringIsAddedByTypingItsVelocities) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    PageRun r(folder.path("book.sqlite"));
    r.terminal.type("s2650\r60\r").press(keys::enter).type("2660\r\r2027-01-05\r41\r").press(keys::escape);
    ASSERT_TRUE(run_load_page(r.console, r.book, 1));
    const std::vector<Screen>& waits = r.terminal.waits;
    const Screen& s = waits.back();
    EXPECT_EQ(glyph_rows(s, 11, 11), "     4 2027-01-05   41F     2  2655.0    7.1   10.0  2650.0  2660.0 3.6-112.8\n");
    EXPECT_EQ(colour_rows(s, '.', 11, 11), "." + std::string(78, 'w') + "\n");
    EXPECT_EQ(glyph_rows(s, 23, 23), " String 4 added: 2 shots, mean 2655.0 ft/s.\n");
    // The refused velocity, said on row 22 until a key.
    bool said = false;
    for (const Screen& w : waits) {
        said = said || glyph_rows(w, 22, 22) == " 60: a velocity of 60 ft/s is outside 100 to 6000 ft/s, not kept\n";
    }
    EXPECT_TRUE(said);
    std::optional<BookLoad> load = r.book.load(1);
    ASSERT_TRUE(load);
    ASSERT_EQ(load->strings.size(), 3u);
    EXPECT_EQ(load->strings[2], (BookString{4, "2027-01-05", 41, {2650, 2660}}));
}

// L: the ladder of the load's cartridge, bullet and powder, the load's own step chosen;
// Escape gives the page back cell for cell.
TEST(LoadPage, TheLadderAndEscapeBackCellForCell) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    PageRun r(folder.path("book.sqlite"));
    r.terminal.type("l").press(keys::escape).press(keys::escape);
    ASSERT_TRUE(run_load_page(r.console, r.book, 1));
    const std::vector<Screen>& waits = r.terminal.waits;
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(glyph_rows(waits[1], 1, 7), text(R"(
 LADDER
 223 Rem, 55 gr, Varget
      ID Charge gr Shots    Mean     SD     ES  fps/gr Group MOA
 ──────────────────────────────────────────────────────────────────────────────
       1      24.5     6  2659.2    8.2   22.0    91.7      0.72
       2        25     2  2705.0    7.1   10.0       -         -

)"));
    EXPECT_EQ(colour_rows(waits[1], '.', 5, 6), "." + std::string(78, 'w') + "\n\n");
    EXPECT_TRUE(waits[2].cells == waits[0].cells);
}

// F5 at the list opens the chosen load's page; Escape there gives the list back cell
// for cell, rows 1 to 25. Down chose load 2, the older.
TEST(LoadPage, F5AtTheListOpensItAndEscapeGivesTheListBack) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    PageRun r(folder.path("book.sqlite"));
    r.terminal.press(keys::down).press(load_page_key).press(keys::escape).press(keys::escape);
    run_book_screen(r.console, r.book);
    const std::vector<Screen>& waits = r.terminal.waits;
    ASSERT_EQ(waits.size(), 4u);  // the list, after Down, the page, the list again
    EXPECT_EQ(glyph_rows(waits[2], 1, 1),
              " LOAD PAGE  223 Rem                                                      Load 2\n");
    EXPECT_TRUE(waits[3].cells == waits[1].cells);
    EXPECT_EQ(waits[3].row, waits[1].row);
    EXPECT_EQ(waits[3].col, waits[1].col);
}

// G adds a group; Del asks and removes the chosen string on y, keeps it on another key;
// C copies the load with another charge, and refuses the charge of a load it has.
TEST(LoadPage, AGroupACopyAndARemovalAfterTheQuestion) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    PageRun r(folder.path("book.sqlite"));
    r.terminal.type("g200\r1.5\r3\r2027-01-06\r");
    r.terminal.press(keys::home).press(keys::del).type("n").press(keys::del).type("y");
    r.terminal.type("c26\rc25\r").press(keys::escape);
    ASSERT_TRUE(run_load_page(r.console, r.book, 1));
    const std::vector<Screen>& waits = r.terminal.waits;
    bool asked = false;
    for (const Screen& w : waits) asked = asked || glyph_rows(w, 23, 23) == " Remove string 1 (y/N)?\n";
    EXPECT_TRUE(asked);
    EXPECT_EQ(glyph_rows(waits.back(), 23, 23), " Load 2 has this charge already.\n");
    std::optional<BookLoad> load = r.book.load(1);
    ASSERT_TRUE(load);
    ASSERT_EQ(load->strings.size(), 1u);
    EXPECT_EQ(load->strings[0].id, 2);
    ASSERT_EQ(load->groups.size(), 2u);
    EXPECT_EQ(load->groups[1], (BookGroup{2, "2027-01-06", 200, 3, 1.5}));
    const std::vector<BookLoad> ladder = r.book.ladder(1);
    ASSERT_EQ(ladder.size(), 3u);
    EXPECT_EQ(ladder[2].recipe.charge, 26);
}

// R: each field asked with its value, the rifle's twist and the bullet's length among
// them; Enter keeps a field, "-" clears it. The page shows the recipe kept; a twist the
// book refuses leaves the recipe as it was.
TEST(LoadPage, TheRecipeIsEditedFieldByFieldWithTheTwistAndTheLength) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    PageRun r(folder.path("book.sqlite"));
    r.terminal.type("r").press(keys::enter).type("25.5\r-\rLapua\r\r\r2.21\rTikka T3\r-10\r1.215\r\r");
    r.terminal.type("r\r\r\r\r\r\r\r\r0.5\r\r\r").press(keys::escape);
    ASSERT_TRUE(run_load_page(r.console, r.book, 1));
    const std::vector<Screen>& waits = r.terminal.waits;
    const auto shown = [&](int row, const std::string& line) {
        return std::find_if(waits.begin(), waits.end(),
                            [&](const Screen& w) { return glyph_rows(w, row, row) == line; });
    };
    // The rifle's twist asked after the rifle, with its value.
    EXPECT_NE(shown(23, " Twist, in per turn, - for left (-; - clears)  > -10\n"), waits.end());
    const auto kept = shown(23, " The recipe is kept.\n");
    ASSERT_NE(kept, waits.end());
    std::string page = page_of_load_1;
    for (const auto& [was, is] :
         {std::pair<std::string, std::string>{" Powder Varget  Charge 24.5 gr  Primer CCI BR-4\n",
                                              " Powder Varget  Charge 25.5 gr  Primer -\n"},
          {" Case -  Bullet Sierra 55 BlitzKing  COAL 2.26  CBTO -\n",
           " Case Lapua  Bullet Sierra 55 BlitzKing  COAL 2.26  CBTO 2.21\n"},
          {" Rifle -  Notes first try\n", " Rifle Tikka T3  Twist 10 L  Length 1.215  Notes first try\n"}}) {
        ASSERT_NE(page.find(was), std::string::npos) << was;
        page.replace(page.find(was), was.size(), is);
    }
    page.pop_back();
    EXPECT_EQ(glyph_rows(*kept), page + " The recipe is kept.\n" + page_keys_row + std::string(72, ' ') + "F1 keys\n");
    // A twist of half an inch a turn is refused, said, and nothing changes.
    EXPECT_EQ(glyph_rows(waits.back(), 23, 23),
              " The recipe is unchanged: the twist 0.5 is not 1 to 100 in per turn (- for a...\n");
    EXPECT_EQ(glyph_rows(waits.back(), 1, 22), glyph_rows(*kept, 1, 22));
    std::optional<BookLoad> load = r.book.load(1);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->recipe.charge, 25.5);
    EXPECT_EQ(load->recipe.primer, "");
    EXPECT_EQ(load->recipe.rifle, "Tikka T3");
    EXPECT_EQ(load->flight.twist, -10);
    EXPECT_EQ(load->flight.length, 1.215);
}

}  // namespace
}  // namespace quorvan
