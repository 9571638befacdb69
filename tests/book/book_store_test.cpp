// The book's file: what a load keeps, one entry for the same answers, the file's modes
// and journal, the tables brought up from an older version, and where the book lives.
#include "book/book_store.h"

#include <gtest/gtest.h>

#include "book/book_files.h"
#include "book/book_fixture.h"
#include "book/book_place.h"
#include "book/load_book.h"
#include "console/number_format.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

using testing::example_book_load;
using testing::mode_of;
using testing::numbered_load;
using testing::open_store;
using testing::query;
using testing::run_sql;
using testing::TempFolder;

// Two loads are the same entry when their answers match as text. Times, counts and the bullet type
// play no part in the match.
TEST(BookStore, ALoadComesBackAsKeptAndTheSameAnswersAreOneEntryWithANewTimeAndACount) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    auto store = open_store(path);
    ASSERT_TRUE(store);

    BookLoad first = example_book_load();
    // The type is blanked for the first save, so the whole-load comparison below also shows that
    // the second save's bullet type replaces the one kept before.
    first.bullet_type = "";
    ASSERT_FALSE(store->save_load(first, 1000));
    BookLoad other = numbered_load(7);
    other.bullet_type = "FMJBT";
    ASSERT_FALSE(store->save_load(other, 2000));
    BookLoad again = example_book_load();
    ASSERT_FALSE(store->save_load(again, 3000));
    // save_load writes the entry's id and count back into the load it is given, so `again` learns
    // here that it joined the entry made by `first`. The count is 2, one for each save.
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.count, 2);

    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    ASSERT_EQ(loads.size(), 2u);
    // The newest first: the example load, computed again at 3000.
    BookLoad expected = example_book_load();
    // Only what the store sets itself is changed from the example: the id, the time of the last
    // save and the count. The comparison is of the whole load, so another field lost or altered in
    // storing fails it.
    expected.id = first.id;
    expected.saved_at = 3000;
    expected.count = 2;
    EXPECT_EQ(loads[0], expected);
    EXPECT_EQ(loads[1].answers, other.answers);
    EXPECT_EQ(loads[1].bullet_type, "FMJBT");
    EXPECT_EQ(loads[1].count, 1);

    // An answer typed otherwise ("55.0" for "55") is another load.
    BookLoad typed_otherwise = example_book_load();
    typed_otherwise.answers.weight = "55.0";
    ASSERT_FALSE(store->save_load(typed_otherwise, 4000));
    std::int64_t count = 0;
    ASSERT_FALSE(store->count_loads(count));
    // The count is of entries, not of saves. Four saves have been made, but the two with the
    // example's answers share one entry, which leaves 3. The answers are not compared as numbers,
    // or "55.0" would have joined it too.
    EXPECT_EQ(count, 3);
}

TEST(BookStore, InsertsAreKeptUnderTheirLoadAndGoWithIt) {
    TempFolder folder;
    auto store = open_store(folder.path("book.sqlite"));
    ASSERT_TRUE(store);
    BookLoad load = example_book_load();
    ASSERT_FALSE(store->save_load(load, 1000));
    // The second insert leaves several texts empty. They have to come back empty, neither refused
    // nor dropped, and the two inserts in the order they were added.
    const BookInsert first{1100, "No. 210", "Federal", "H335", "26.7", "FMJ", "Sierra"};
    const BookInsert second{1200, "", "", "Varget", "25", "HPBT", ""};
    ASSERT_FALSE(store->add_insert(load.id, first));
    ASSERT_FALSE(store->add_insert(load.id, second));
    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].inserts, (std::vector<BookInsert>{first, second}));

    bool removed = false;
    ASSERT_FALSE(store->remove_load(load.id, removed));
    EXPECT_TRUE(removed);
    // Removing an id that is no longer there is not a fault: the call succeeds and tells the
    // outcome through `removed`. The flag is still true from the first removal, so the call has to
    // write false itself.
    ASSERT_FALSE(store->remove_load(load.id, removed));
    EXPECT_FALSE(removed);
    // The table is asked directly because read_loads lists inserts under their loads, and would
    // not show one left behind by a load that is gone.
    EXPECT_EQ(query(folder.path("book.sqlite"), "SELECT count(*) FROM inserts"), "0");
}

TEST(BookStore, TheFolderAndTheFileArePrivateAndMadeAtTheFirstSaveNotBefore) {
    TempFolder folder;
    // The first argument is null, so the data folder decides, and the home folder, which does not
    // exist, is not needed. The data folder does not exist yet either, so the first save has two
    // levels to make.
    const BookPlace place = book_place(nullptr, folder.path("data").c_str(), "/nonexistent");
    EXPECT_EQ(place.path, folder.path("data/quorvan/book.sqlite"));
    LoadBook book(place);
    // Looking makes nothing.
    EXPECT_FALSE(book.has_loads());
    EXPECT_FALSE(std::filesystem::exists(folder.path("data")));
    BookLoad load = example_book_load();
    ASSERT_TRUE(book.save(load));
    // Both levels made by the save are closed to others, the data folder itself as well as the
    // book's own folder in it.
    EXPECT_EQ(mode_of(folder.path("data")), 0700u);
    EXPECT_EQ(mode_of(folder.path("data/quorvan")), 0700u);
    EXPECT_EQ(mode_of(place.path), 0600u);
    // SQLite keeps the WAL mode, the user version and the application id in the database file, so
    // they can be read back here apart from the LoadBook that set them.
    EXPECT_EQ(query(place.path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query(place.path, "PRAGMA user_version"), std::to_string(book_schema_version));
    EXPECT_EQ(query(place.path, "PRAGMA application_id"), std::to_string(book_application_id));
    // The same object said before the save that there were no loads, so that answer must not be
    // remembered past a save.
    EXPECT_TRUE(book.has_loads());
    EXPECT_FALSE(book.take_fault());
}

// A book or folder that other users may read is used, left as it is, and said: on row 25
// once, and by every command of quorvan book.
TEST(BookStore, ABookOpenToOtherUsersIsUsedAsItIsAndSaid) {
    TempFolder folder;
    const std::string path = folder.path("book.sqlite");
    // The store returned is dropped at the end of the statement. The call is made for the file it
    // leaves behind, which the cases then open under different modes.
    ASSERT_TRUE(open_store(path));
    const std::string shared = folder.path("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    // The mode is set by chmod because the umask can take bits away from the one given to mkdir.
    // 01777 is the mode of a folder like /tmp: all may write, and the sticky bit keeps users from
    // removing each other's files.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string in_shared = shared + "/book.sqlite";
    ASSERT_TRUE(open_store(in_shared));
    const struct {
        std::string book;
        // folder_mode is given to the temporary root, which is the folder of `path`. For the book
        // in the shared folder it changes only the parent, and the shared folder itself stays at
        // 01777.
        unsigned folder_mode, file_mode;
        std::string where, reason;  // the warning, none when `where` is empty
    } cases[] = {
        {path, 0700, 0600, "", ""},
        {path, 0700, 0644, path, "readable by other users (mode 0644); chmod 600 keeps it yours"},
        {path, 0700, 0640, path, "readable by other users (mode 0640); chmod 600 keeps it yours"},
        {path, 0755, 0600, folder.root(),
         "the book's folder is open to other users (mode 0755); chmod 700 keeps it yours"},
        {path, 0750, 0666, path, "readable by other users (mode 0666); chmod 600 keeps it yours"},
        // the rules of a shared sticky folder hold there, not the folder's mode
        {in_shared, 0700, 0600, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ASSERT_EQ(::chmod(folder.root().c_str(), c.folder_mode), 0);
        ASSERT_EQ(::chmod(c.book.c_str(), c.file_mode), 0);
        BookOpening opening = open_book_store(c.book, false);
        ASSERT_TRUE(opening.store);
        // An open mode is told apart from a failure: the store is there to use, and the remark
        // comes in `warning` with `fault` left empty.
        EXPECT_FALSE(opening.fault);
        if (c.where.empty()) {
            EXPECT_FALSE(opening.warning);
        } else {
            // An opening carries one warning at most, and the file goes before the folder. With
            // the folder at 0750 and the file at 0666 both are open to others, and the file is the
            // one named.
            ASSERT_TRUE(opening.warning);
            EXPECT_EQ(opening.warning->path, c.where);
            EXPECT_EQ(opening.warning->reason, c.reason);
        }
        EXPECT_EQ(mode_of(c.book), c.file_mode);
        EXPECT_EQ(mode_of(folder.root()), c.folder_mode);
    }
    ASSERT_EQ(::chmod(folder.root().c_str(), 0700), 0);

    // The session says it once, as a warning, and keeps the load.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    LoadBook book(BookPlace{path, "", ""});
    BookLoad load = example_book_load();
    ASSERT_TRUE(book.save(load));
    // The session hands its warnings out through take_fault as it does its faults, so a value here
    // does not mean that the book is out of use. Taking it clears it, and the next save does not
    // raise it again, as the last lines check.
    const auto warning = book.take_fault();
    ASSERT_TRUE(warning);
    EXPECT_EQ(book_fault_text(*warning, 200),
              "Load book: " + path + ": readable by other users (mode 0644); chmod 600 keeps it yours");
    EXPECT_TRUE(book.usable());
    EXPECT_TRUE(book.save(load));
    EXPECT_FALSE(book.take_fault());
}

// The first version of the book had the loads and no inserts.
TEST(BookStore, AVersionOneBookIsBroughtUpWithItsLoadsKept) {
    TempFolder folder;
    const std::string path = folder.path("old.sqlite");
    // The old tables are written in plain SQL because the store would make those of the present
    // version. The row has id 5 and 3 in `times`, which must come back as the load's id and count.
    ASSERT_TRUE(run_sql(path,
                        "CREATE TABLE loads (id INTEGER PRIMARY KEY, saved_at INTEGER NOT NULL,"
                        " times INTEGER NOT NULL, cartridge TEXT NOT NULL, weight TEXT NOT NULL,"
                        " diameter TEXT NOT NULL, velocity TEXT NOT NULL, sight TEXT NOT NULL,"
                        " zero_range TEXT NOT NULL, target_range TEXT NOT NULL, menu TEXT NOT NULL,"
                        " coefficient_answer TEXT NOT NULL, bullet_type TEXT NOT NULL, coefficient REAL NOT NULL,"
                        " zero_velocity REAL NOT NULL, target_velocity REAL NOT NULL,"
                        " max_path_height REAL NOT NULL, target_path REAL NOT NULL,"
                        " UNIQUE (cartridge, weight, diameter, velocity, sight, zero_range, target_range, menu,"
                        " coefficient_answer));"
                        "INSERT INTO loads VALUES (5, 1000, 3, '30-06', '150', '.308', '2800', '1.5', '200', '300',"
                        " '2', '', 'SP', 0.314, 2500, 2300, 2.5, -4.0);"
                        "PRAGMA application_id = 1364610114; PRAGMA user_version = 1;"));
    auto store = open_store(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(query(path, "PRAGMA user_version"), std::to_string(book_schema_version));
    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 5);
    EXPECT_EQ(loads[0].count, 3);
    EXPECT_EQ(loads[0].answers.cartridge, "30-06");
    EXPECT_EQ(loads[0].bullet_type, "SP");
    // The column holds 0.314 as a double. Narrowed to a float it is exactly 0.314f, so plain
    // equality holds.
    EXPECT_EQ(loads[0].coefficient, 0.314f);
    // This works only if opening the book has made the table of inserts, which the old file lacks,
    // and load 5 kept its id for the insert to refer to.
    ASSERT_FALSE(store->add_insert(5, {1100, "No. 210", "Federal", "H335", "26.7", "FMJ", "Sierra"}));
    ASSERT_FALSE(store->read_loads(loads));
    EXPECT_EQ(loads[0].inserts.size(), 1u);
}

TEST(BookStore, ImportKeepsFreeIdsAndMergesTheSameAnswersSoThatTwiceChangesNothing) {
    TempFolder folder;
    auto store = open_store(folder.path("book.sqlite"));
    ASSERT_TRUE(store);
    BookLoad kept = example_book_load();
    ASSERT_FALSE(store->save_load(kept, 1000));  // id 1

    BookLoad same = example_book_load();  // the same answers, computed later elsewhere
    same.id = 9;
    same.saved_at = 5000;
    same.count = 4;
    same.inserts = {{5100, "CCI 400", "CCI", "H335", "25", "SP", "Hornady"}};
    BookLoad taken_id = numbered_load(1);
    taken_id.id = 1;  // taken by the kept load: a new one is given
    taken_id.saved_at = 2000;
    BookLoad free_id = numbered_load(2);
    free_id.id = 40;
    free_id.saved_at = 3000;
    const std::vector<BookLoad> file = {same, taken_id, free_id};
    ASSERT_FALSE(store->import_loads(file));
    std::vector<BookLoad> once;
    ASSERT_FALSE(store->read_loads(once));
    ASSERT_FALSE(store->import_loads(file));
    std::vector<BookLoad> twice;
    ASSERT_FALSE(store->read_loads(twice));
    // Whole loads are compared, ids included. The second import must therefore know `taken_id` by
    // its answers, since it now has another id than in the file, and must not add the insert of
    // `same` a second time.
    EXPECT_EQ(twice, once);

    ASSERT_EQ(once.size(), 3u);
    EXPECT_EQ(once[0].id, kept.id);  // saved at 5000 now
    // The count is the larger of 1 and 4, not their sum. A sum would make it 5, and 9 after the
    // second import, so importing twice would change the book.
    EXPECT_EQ(once[0].count, 4);
    EXPECT_EQ(once[0].inserts, same.inserts);
    // The order is by time: the merged load at 5000, the free id at 3000, then the load that was
    // given a new id at 2000.
    EXPECT_EQ(once[1].id, 40);
    EXPECT_EQ(once[2].answers, taken_id.answers);
    EXPECT_NE(once[2].id, 1);
}

// A load of the file that the book holds already: the larger count and the later time
// are kept, and the figures of whichever of the two was computed later.
TEST(BookStore, ImportMergesTheLargerCountAndTheLaterLoadsFigures) {
    TempFolder folder;
    auto store = open_store(folder.path("book.sqlite"));
    ASSERT_TRUE(store);
    BookLoad kept = example_book_load();
    // The load is brought in by an import because save_load works out the id and the count itself,
    // while here the entry must start at id 1 with a count of 5.
    kept.id = 1;
    kept.saved_at = 3000;
    kept.count = 5;
    kept.bullet_type = "HPBT";
    kept.figures = {2400, 2100, 1.5f, -7};
    ASSERT_FALSE(store->import_loads({kept}));

    struct Case {
        const char* name;
        BookTime saved_at;
        std::int64_t count;
        BookFigures figures;
        BookTime kept_time;  // what the book holds after it
        std::int64_t kept_count;
        BookFigures kept_figures;
        const char* kept_bullet;
    };
    // The cases run on one store, each starting from what the one before left. After the second
    // the book holds time 4000 and count 5, so the third, at 1000 with count 9, raises the count
    // to 9 but leaves the time and the figures of the second.
    const Case cases[] = {
        {"older, counted less", 2000, 2, {1, 2, 3, 4}, 3000, 5, kept.figures, "HPBT"},
        {"newer, counted less", 4000, 3, {2500, 2200, 1.25f, -6}, 4000, 5, {2500, 2200, 1.25f, -6}, "FMJ"},
        {"older, counted more", 1000, 9, {5, 6, 7, 8}, 4000, 9, {2500, 2200, 1.25f, -6}, "FMJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookLoad other = kept;
        // The id 7 is free, yet the entry must stay at id 1: the answers are matched first, and
        // the file's id matters only for a load the book does not hold.
        other.id = 7;
        other.saved_at = c.saved_at;
        other.count = c.count;
        // The bullet type goes with the figures, so "FMJ" shows up in the book only once the
        // figures of an imported load have been taken.
        other.bullet_type = "FMJ";
        other.figures = c.figures;
        ASSERT_FALSE(store->import_loads({other}));
        std::vector<BookLoad> loads;
        ASSERT_FALSE(store->read_loads(loads));
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].id, 1);
        EXPECT_EQ(loads[0].saved_at, c.kept_time);
        EXPECT_EQ(loads[0].count, c.kept_count);
        EXPECT_EQ(loads[0].figures, c.kept_figures);
        EXPECT_EQ(loads[0].bullet_type, c.kept_bullet);
    }
}

// Loads kept in the same second are listed the last kept first, in the full reading and
// in the screen's.
TEST(BookStore, LoadsOfTheSameSecondAreListedTheLastKeptFirst) {
    TempFolder folder;
    auto store = open_store(folder.path("book.sqlite"));
    ASSERT_TRUE(store);
    std::vector<std::int64_t> kept;
    for (int n : {1, 2, 3}) {
        BookLoad load = numbered_load(n);
        ASSERT_FALSE(store->save_load(load, 1000));
        // Each id goes to the front, so the list ends with the last saved first. Were the ids 1, 2
        // and 3, it would be 3, 2, 1. All have the time 1000, which cannot settle the order.
        kept.insert(kept.begin(), load.id);
    }
    std::vector<BookLoad> loads;
    ASSERT_FALSE(store->read_loads(loads));
    std::vector<BookListing> listing;
    ASSERT_FALSE(store->read_listing(listing));
    std::vector<std::int64_t> read;
    std::vector<std::int64_t> listed;
    for (const BookLoad& load : loads) read.push_back(load.id);
    for (const BookListing& entry : listing) listed.push_back(entry.id);
    EXPECT_EQ(read, kept);
    EXPECT_EQ(listed, kept);
}

// A load read from a file is what the entries could have taken, or the file is refused.
TEST(BookFiles, ALoadReadIsCheckedAsTheEntriesWouldHaveTakenIt) {
    const BookInsert insert{1100, "No. 210", "Federal", "H335", "26.7", "FMJ", "Sierra"};
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(BookLoad&);
        std::string reason;  // empty: taken
    };
    const Case cases[] = {
        {"as kept", [](BookLoad&) {}, ""},
        {"a cartridge of the entry's 255 characters", [](BookLoad& l) { l.answers.cartridge = std::string(255, 'c'); },
         ""},
        {"a count of 0", [](BookLoad& l) { l.count = 0; }, "count 0 is not 1 or more"},
        {"an id of 0", [](BookLoad& l) { l.id = 0; }, "id 0 is not 1 or more"},
        {"a cartridge of 256 characters", [](BookLoad& l) { l.answers.cartridge = std::string(256, 'c'); },
         "cartridge is 256 characters long, over the entry's 255"},
        {"a weight of 256 characters", [](BookLoad& l) { l.answers.weight = std::string(256, '5'); },
         "weight is 256 characters long, over the entry's 255"},
        {"a bullet type of a million characters", [](BookLoad& l) { l.bullet_type = std::string(1000000, 'b'); },
         "bullet_type is 1000000 characters long, over the entry's 255"},
        {"an insert's powder weight that is no number", [](BookLoad& l) { l.inserts[0].powder_weight = "lots"; },
         "powder_weight 'lots' is not a number the entry takes"},
        {"an insert's maker of 256 characters", [](BookLoad& l) { l.inserts[0].bullet_maker = std::string(256, 'm'); },
         "bullet_maker is 256 characters long, over the entry's 255"},
        {"an insert's powder with a control code", [](BookLoad& l) { l.inserts[0].powder_type = "H\x1b[2J"; },
         "powder_type holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookLoad load = example_book_load();
        load.id = 3;
        load.inserts = {insert};
        // The change comes last, on a load that would be taken as it stands. The id must be set
        // before it, or the case with an id of 0 would be overwritten, and the insert must be
        // there for the cases that change inserts[0].
        c.change(load);
        // No value means that the load is taken, which value_or turns into the empty reason of the
        // table. A text that is too long is told by its length, and one with a control code by its
        // field alone, so neither is repeated in the message.
        EXPECT_EQ(check_read_load(load).value_or(""), c.reason);
    }
}

TEST(BookPlace, TheEnvironmentChoosesTheFile) {
    struct Case {
        // Null stands for a variable that is not set, and here it differs from an empty one. Null
        // passes the choice on to the next variable, while "" means no book at all, even with a
        // usable data folder.
        const char* quorvan_book;
        // Null, empty and relative values are alike here: the choice falls to the home folder.
        const char* xdg_data_home;
        const char* home;
        std::string path;    // empty: no book
        std::string folder;  // made before the first save
    };
    const Case cases[] = {
        {nullptr, "/x/data", "/home/u", "/x/data/quorvan/book.sqlite", "/x/data/quorvan"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/quorvan/book.sqlite", "/home/u/.local/share/quorvan"},
        {nullptr, "", "/home/u", "/home/u/.local/share/quorvan/book.sqlite", "/home/u/.local/share/quorvan"},
        // A relative XDG_DATA_HOME is ignored.
        {nullptr, "data", "/home/u", "/home/u/.local/share/quorvan/book.sqlite", "/home/u/.local/share/quorvan"},
        {"/tmp/b.sqlite", "/x/data", "/home/u", "/tmp/b.sqlite", ""},
        {"", "/x/data", "/home/u", "", ""},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const BookPlace place = book_place(c.quorvan_book, c.xdg_data_home, c.home);
        // A null pointer must not be streamed as a C string, so an unset variable is given a word
        // of its own.
        EXPECT_EQ(place.path, c.path) << (c.quorvan_book ? c.quorvan_book : "unset");
        EXPECT_EQ(place.folder, c.folder);
        // Exactly one of the two is filled: a place has either a path or the reason why there is
        // none.
        EXPECT_EQ(place.path.empty(), !place.why_none.empty());
    }
}

TEST(LoadBook, WithNoPlaceNothingIsReadOrWrittenAndNothingIsSaid) {
    LoadBook book(book_place("", nullptr, nullptr));
    BookLoad load = example_book_load();
    EXPECT_FALSE(book.usable());
    EXPECT_FALSE(book.has_loads());
    EXPECT_FALSE(book.save(load));
    EXPECT_TRUE(book.loads().empty());
    // Having no place is a choice of the user and not a failure, so even the save that kept
    // nothing leaves no fault to show.
    EXPECT_FALSE(book.take_fault());
}

TEST(BookTexts, TimesAndFloatsReadBackAsWritten) {
    EXPECT_EQ(utc_time_text(0), "1970-01-01T00:00:00Z");
    // 1798013750 is 20810 days and 29750 seconds, and 29750 seconds are 8 hours, 15 minutes and 50
    // seconds.
    EXPECT_EQ(utc_time_text(1798013750), "2026-12-23T08:15:50Z");
    EXPECT_EQ(parse_utc_time("2026-12-23T08:15:50Z"), 1798013750);
    // The form is strict: a space in place of the T, a day February does not have, a missing Z and
    // a year of 0226 are all refused, as are an empty text and a stray letter.
    for (const char* wrong :
         {"2026-12-23 08:15:50Z", "2026-02-30T00:00:00Z", "2026-12-23T08:15:50", "", "x", "0226-12-23T08:15:50Z"}) {
        EXPECT_FALSE(parse_utc_time(wrong)) << wrong;
    }
    // The comparison is exact, so the text must hold enough digits to give the same float again,
    // for very small values and for 3.4e38, close to the largest a float can hold, as well.
    for (float value : {0.25f, 2467.25f, -7.2f, 0.314f, 1e-30f, 3.4e38f}) {
        EXPECT_EQ(parse_float(float_text(value)), value) << float_text(value);
    }
    EXPECT_EQ(float_text(0.25f), "0.25");
    // 1e39 is beyond the range of a float. The C library's strtof would read "nan" and "inf", skip
    // the leading space and could stop at the comma, so parse_float has to be stricter than that.
    for (const char* wrong : {"", "1e39", "nan", "inf", "1,5", " 1"}) EXPECT_FALSE(parse_float(wrong)) << wrong;
}

}  // namespace
}  // namespace quorvan
