// The load book's screen: the list newest first, finding by text, moving through a long
// book, Delete with its question, and the empty book.
#include "book/book_screen.h"

#include <gtest/gtest.h>

#include "book/book_fixture.h"
#include "session/session_fixture.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::colour_rows;
using testing::glyph_rows;
using testing::numbered_load;
using testing::open_store;
using testing::ScriptedConsole;
using testing::TempFolder;
using testing::text;

// Three loads kept a minute apart: a typed coefficient, a catalogued SP with an insert
// of Varget, and one of another cartridge.
void fill(const std::string& path) {
    auto store = open_store(path);
    ASSERT_TRUE(store);
    BookLoad typed = testing::example_book_load();
    ASSERT_FALSE(store->save_load(typed, 1798013700));
    BookLoad sp = numbered_load(2);
    // The name is longer than the list's column, which shows it cut to "30-06 Springfield G",
    // while the question before a removal gives it in full.
    sp.answers = {"30-06 Springfield Government", "150", ".308", "2800", "1.5", "200", "300", "2", ""};
    sp.bullet_type = "SP";
    sp.coefficient = 0.314f;
    ASSERT_FALSE(store->save_load(sp, 1798013760));
    // Varget and Hornady stand in this insert and nowhere in the answers, so finding the load by
    // them proves that inserts are searched.
    ASSERT_FALSE(store->add_insert(sp.id, {1798013770, "No. 210", "Federal", "Varget", "46", "SP", "Hornady"}));
    BookLoad other = numbered_load(3);
    other.answers = {"6.5 Creedmoor", "140", ".264", "2700", "1.5", "100", "500", "3", ""};
    other.bullet_type = "HPBT";
    other.coefficient = 0.58f;
    ASSERT_FALSE(store->save_load(other, 1798013820));
}

struct BookRun : ScriptedConsole {
    // The zone is set before run draws the screen, so the saved times come out in UTC: 1798013700
    // as 08:15.
    explicit BookRun(const std::string& path) : book(book_place(path.c_str(), nullptr, nullptr)) {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    LoadBook book;
    std::optional<BookLoad> chosen;
    // Runs the screen on `keys` (Escape added when `escape`); the screen at each wait is kept.
    const Screen& run(std::string_view typed, std::initializer_list<Key> keys = {}, bool escape = true) {
        // Keys pressed on the terminal before run come first, then the typed text, then `keys`,
        // then Escape.
        terminal.type(typed);
        for (const Key& key : keys) terminal.press(key);
        // The parameter `keys` does not hide the namespace of that name: before `::` the lookup
        // takes namespaces and types, not variables.
        if (escape) terminal.press(keys::escape);
        chosen = run_book_screen(console, book);
        // The last wait shows the screen before its final key was taken. The reference points into
        // the terminal of this BookRun, so it must not outlive it.
        return terminal.waits.back();
    }
};

const std::string head = text(R"(
 LOAD BOOK                                                              3 loads
 Find
 Saved             Cartridge           Weight  Bullet     Velocity  Zero Target
 ──────────────────────────────────────────────────────────────────────────────
)");
const std::string keys_row = " Up Down PgUp PgDn Home End  Type: find  Enter: use  Del: remove  Esc: back\n";
const std::string status_row = std::string(63, ' ') + "F1 keys  F5 page\n";

TEST(BookScreen, TheLoadsNewestFirstTheFirstChosenAndEscapeChoosesNone) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    BookRun r(folder.path("book.sqlite"));
    const Screen& s = r.run("");
    EXPECT_EQ(glyph_rows(s), head + text(R"(
 2026-12-23 08:17  6.5 Creedmoor       140 gr  HPBT           2700   100    500
 2026-12-23 08:16  30-06 Springfield G 150 gr  SP             2800   200    300
 2026-12-23 08:15  223 Rem              55 gr  C .25          3200   200    300
)") + std::string(16, '\n') + keys_row +
                                 status_row);
    EXPECT_EQ(colour_rows(s, '.'), text(R"(
.rrrrrrrrr..............................................................bbbbbbb
.rrrr
.rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr

.wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
)") + std::string(19, '\n') + std::string(80, 's') +
                                       "\n");
    EXPECT_EQ(s.row, 2);  // the cursor where the text to find goes
    EXPECT_EQ(s.col, 8);
    EXPECT_FALSE(r.chosen);
}

TEST(BookScreen, F1ListsEveryKeyThenGivesTheScreenBackCellForCell) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    BookRun r(folder.path("book.sqlite"));
    r.terminal.press(keys::down).press(keys::f1).type("x");
    r.run("");
    const std::vector<Screen>& waits = r.terminal.waits;
    ASSERT_EQ(waits.size(), 4u);  // the list, after Down, the list of keys, the list again
    EXPECT_EQ(glyph_rows(waits[2]), text(R"(
 KEYS OF THE LOAD BOOK

 Up Down PgUp PgDn Home End  one load, a page, or to the newest or the oldest
 Type                        finds the loads whose texts hold what is typed
 Backspace                   takes the last character to find back
 Enter                       brings the chosen load back into the form
 Del                         removes the chosen load, after a question
 Ins                         marks the chosen load to compare, or unmarks it
 F6                          the two marked loads' chance of a hit by range
 Esc                         back to the form, no load chosen
 F1                          this list of keys
 F5                          the chosen load's page: recipe, strings, groups
)") + std::string(11, '\n') + " Any key gives the screen back\n\n");
    // The key that ends the list does nothing more: the screen is the one before F1.
    EXPECT_EQ(waits[3].cells, waits[1].cells);
    EXPECT_EQ(waits[3].row, waits[1].row);
    EXPECT_EQ(waits[3].col, waits[1].col);
    EXPECT_EQ(r.terminal.bells, 0);
    EXPECT_EQ(glyph_rows(waits[1], 6, 6).substr(0, 18), " 2026-12-23 08:16 ");
    EXPECT_EQ(waits[3].at(6, 2).bg, Colour::black) << "the same load chosen";
}

TEST(BookScreen, TypingFindsByCartridgeBulletAndPowderInEitherCase) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    struct Case {
        std::string typed;
        std::vector<std::string> cartridges;  // found, newest first
    };
    const Case cases[] = {
        {"CREED", {"6.5 Creedmoor"}},
        {"hpbt", {"6.5 Creedmoor"}},
        {"varget", {"30-06 Springfield Government"}},  // the powder of its insert
        {"hornady", {"30-06 Springfield Government"}},
        {"", {"6.5 Creedmoor", "30-06 Springfield Government", "223 Rem"}},
        {"nothing", {}},
        {"%", {}},  // taken as itself, not as any text
        {"_", {}},
    };
    for (const Case& c : cases) {
        BookRun r(folder.path("book.sqlite"));
        const Screen& s = r.run(c.typed + "\r", {}, c.cartridges.empty());
        // The cartridges of the list's rows, as far as their column shows them.
        std::vector<std::string> found;
        for (int row = book_list_row; row < book_list_row + book_list_rows; ++row) {
            const std::string line = glyph_rows(s, row, row);
            if (line.size() < 20 || line[1] != '2') continue;  // not a load's row, which begins with its date
            std::string cartridge = line.substr(19, 19);
            cartridge.erase(cartridge.find_last_not_of(' ') + 1);
            found.push_back(cartridge);
        }
        std::vector<std::string> shown;
        for (const std::string& cartridge : c.cartridges) shown.push_back(cartridge.substr(0, 19));
        EXPECT_EQ(found, shown) << c.typed;
        if (c.cartridges.empty()) {
            EXPECT_EQ(r.terminal.bells, 1) << "Enter with nothing found";
        }
        if (c.typed == "nothing") {
            EXPECT_EQ(glyph_rows(s, 1, 2), text(R"(
 LOAD BOOK                                                         0 of 3 loads
 Find  nothing
)"));
            EXPECT_EQ(glyph_rows(s, 12, 12), "                        No load holds the text to find.\n");
        } else if (!c.cartridges.empty()) {
            ASSERT_TRUE(r.chosen) << c.typed;
            EXPECT_EQ(r.chosen->answers.cartridge, c.cartridges[0]) << "Enter takes the first found";
        }
    }
    // Backspace takes the last character back, and the list with it.
    BookRun r(folder.path("book.sqlite"));
    const Screen& s = r.run("223x", {keys::backspace});
    EXPECT_EQ(glyph_rows(s, 1, 5), text(R"(
 LOAD BOOK                                                         1 of 3 loads
 Find  223
 Saved             Cartridge           Weight  Bullet     Velocity  Zero Target
 ──────────────────────────────────────────────────────────────────────────────
 2026-12-23 08:15  223 Rem              55 gr  C .25          3200   200    300
)"));
}

TEST(BookScreen, TheKeysMoveThroughALongBookAndScrollIt) {
    TempFolder folder;
    {
        auto store = open_store(folder.path("book.sqlite"));
        ASSERT_TRUE(store);
        for (int n = 1; n <= 40; ++n) {
            BookLoad load = numbered_load(n);
            // Saved a minute apart with the highest number last, so Load 40 heads the list and
            // Load 1 ends it.
            ASSERT_FALSE(store->save_load(load, 1798013700 + 60 * n));
        }
    }
    struct Case {
        std::vector<Key> keys;
        std::string top;     // the first row of the list
        std::string chosen;  // the chosen load's cartridge
        int bells;
    };
    const Key page_down = scan_key(scan::page_down);
    const Key page_up = scan_key(scan::page_up);
    // The numbers follow from a page of 18 rows. Page Down goes from Load 40 to Load 22 and
    // scrolls by one row, as 39 to 22 fill the page. Four of them go to 22, 4 and 1, where the
    // third stops short at the end without a bell and the fourth, with nowhere to go, rings. From
    // the end, Page Up goes from Load 1 to Load 19.
    const Case cases[] = {
        {{}, "Load 40", "Load 40", 0},
        {{keys::down, keys::down}, "Load 40", "Load 38", 0},
        {{keys::up}, "Load 40", "Load 40", 1},
        {{page_down}, "Load 39", "Load 22", 0},
        {{page_down, page_down, page_down, page_down}, "Load 18", "Load 1", 1},
        {{keys::end}, "Load 18", "Load 1", 0},
        {{keys::end, page_up}, "Load 19", "Load 19", 0},
        {{keys::end, keys::home}, "Load 40", "Load 40", 0},
    };
    for (const Case& c : cases) {
        BookRun r(folder.path("book.sqlite"));
        for (const Key& key : c.keys) r.terminal.press(key);
        r.run("\r", {}, false);
        ASSERT_TRUE(r.chosen);
        EXPECT_EQ(r.chosen->answers.cartridge, c.chosen) << c.chosen;
        // The screen as it waited for Enter, with the moves done and the choice still showing.
        const Screen& s = r.terminal.waits.back();
        // The cartridge starts after 19 characters: a space, the 16 of the time and two more
        // spaces.
        EXPECT_EQ(glyph_rows(s, book_list_row, book_list_row).substr(19, c.top.size()), c.top) << c.chosen;
        EXPECT_EQ(r.terminal.bells, c.bells) << c.chosen;
        // Exactly one row of the list is chosen, and it is the chosen load's.
        int chosen_rows = 0;
        for (int row = book_list_row; row < book_list_row + book_list_rows; ++row) {
            // The chosen row is told by its black background, read in column 2 because the bar
            // leaves column 1 free.
            if (s.at(row, 2).bg != Colour::black) continue;
            ++chosen_rows;
            // The added space keeps Load 1 from matching Load 18.
            EXPECT_EQ(glyph_rows(s, row, row).substr(19, c.chosen.size() + 1), c.chosen + " ");
        }
        EXPECT_EQ(chosen_rows, 1);
    }
}

TEST(BookScreen, DeleteAsksThenRemovesOnlyOnY) {
    TempFolder folder;
    fill(folder.path("book.sqlite"));
    BookRun kept(folder.path("book.sqlite"));
    // Down moves to the second newest load, the one with an insert. The waits are the first
    // screen, the one after Down, the question and the one after the answer, so the question is
    // waits[2].
    kept.terminal.press(keys::down).press(keys::del).type("n");
    kept.run("");
    const std::vector<Screen>& waits = kept.terminal.waits;
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(glyph_rows(waits[2], 23, 23),
              " Remove the load of 2026-12-23 08:16, 30-06 Springfield Government (y/N)?\n");
    EXPECT_EQ(glyph_rows(waits.back(), 23, 23), " The load is kept.\n");
    EXPECT_EQ(kept.book.loads().size(), 3u);

    // Works on the same file, which still has its three loads because the first run answered n.
    BookRun removed(folder.path("book.sqlite"));
    removed.terminal.press(keys::down).press(keys::del).type("y");
    const Screen& s = removed.run("");
    EXPECT_EQ(glyph_rows(s, 1, 6), text(R"(
 LOAD BOOK                                                              2 loads
 Find
 Saved             Cartridge           Weight  Bullet     Velocity  Zero Target
 ──────────────────────────────────────────────────────────────────────────────
 2026-12-23 08:17  6.5 Creedmoor       140 gr  HPBT           2700   100    500
 2026-12-23 08:15  223 Rem              55 gr  C .25          3200   200    300
)"));
    EXPECT_EQ(glyph_rows(s, 23, 23), " The load is removed.\n");
    // Row 6 is where the removed load stood: the choice keeps its place and the load below moves
    // up into it.
    EXPECT_EQ(s.at(6, 2).bg, Colour::black) << "the next load is chosen";
    const std::vector<BookLoad> left =
        LoadBook(book_place(folder.path("book.sqlite").c_str(), nullptr, nullptr)).loads();
    // Read through a new LoadBook, so the removal is seen in the file and not just in the memory
    // of the screen's book.
    ASSERT_EQ(left.size(), 2u);
    // The removed load had the one insert in the book, so none may be left behind.
    EXPECT_EQ(testing::query(folder.path("book.sqlite"), "SELECT count(*) FROM inserts"), "0");
}

TEST(BookScreen, AnEmptyBookSaysSo) {
    TempFolder folder;
    BookRun r(folder.path("none.sqlite"));
    // Enter comes first and must not end the screen, or Delete and Down would not be reached and
    // the bells would fall short of three.
    const Screen& s = r.run("\r", {keys::del, keys::down});
    EXPECT_EQ(glyph_rows(s, 1, 12), text(R"(
 LOAD BOOK                                                              0 loads
 Find
 Saved             Cartridge           Weight  Bullet     Velocity  Zero Target
 ──────────────────────────────────────────────────────────────────────────────







           The load book is empty: every load computed is kept here.
)"));
    EXPECT_EQ(r.terminal.bells, 3);  // Enter, Delete and Down have nothing to work on
    EXPECT_FALSE(std::filesystem::exists(folder.path("none.sqlite")));
}

// A terminal on which `later` comes while the screen reads the book: the second time
// the screen asks whether a key waits with none queued (the first time is before it
// reads the book for the text typed, the second from inside the reading).
class KeysDuringTheReading : public testing::ScriptTerminal {
public:
    std::vector<Key> later;
    bool key_waiting() override {
        if (queue.empty() && !later.empty() && ++asked == 2) {
            for (const Key& key : later) press(key);
            later.clear();
        }
        return !queue.empty();
    }

private:
    int asked = 0;
};

// A key typed to find is answered at once: the reading of the book for the text before
// it (here a text no load holds, every load looked at) is given up for it, the count
// not yet known ("... of"), and the key taken; a reading given up is no fault.
TEST(BookScreen, AKeyTypedWhileTheBookIsReadGivesTheReadingUp) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    {
        auto store = open_store(path);
        ASSERT_TRUE(store);
        for (int n = 1; n <= 200; ++n) {
            BookLoad load = numbered_load(n);
            ASSERT_FALSE(store->save_load(load, 1798013700 + 60 * n));
        }
    }
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    KeysDuringTheReading terminal;
    Console console(terminal);
    LoadBook book(book_place(path.c_str(), nullptr, nullptr));
    terminal.type("nothin");
    terminal.later = {char_key('g'), keys::escape};
    EXPECT_FALSE(run_book_screen(console, book));
    ASSERT_GE(terminal.waits.size(), 2u);
    const Screen& given_up = terminal.waits[terminal.waits.size() - 2];
    EXPECT_EQ(glyph_rows(given_up, 1, 2), text(R"(
 LOAD BOOK                                                     ... of 200 loads
 Find  nothin
)"));
    EXPECT_EQ(glyph_rows(given_up, book_list_row, book_list_row).substr(19, 8), "Load 200")
        << "the page before the text stays until the new one is read";
    EXPECT_EQ(glyph_rows(terminal.waits.back(), 2, 2), " Find  nothing\n");
    EXPECT_TRUE(book.usable());
    EXPECT_FALSE(book.take_fault());
    // Given up at once, or never: none, or what a reading without asking gives (the
    // library asks only once a reading has taken some steps: every load looked at).
    EXPECT_FALSE(book.page({"nothing", std::nullopt, BookPageAsk::Towards::older, false, 5}, [] { return true; }));
    const BookPageAsk ask{"load 19", std::nullopt, BookPageAsk::Towards::older, false, 5};
    EXPECT_FALSE(book.count_found("load 19", [] { return true; }));
    EXPECT_EQ(book.page(ask, [] { return false; }).value_or(std::vector<BookListing>{}).size(), 5u);
    EXPECT_EQ(book.count_found("load 19", [] { return false; }), std::optional<std::int64_t>(11));
    EXPECT_EQ(book.count_found("load 19"), 11);
    EXPECT_FALSE(book.take_fault());
}

}  // namespace
}  // namespace quorvan
