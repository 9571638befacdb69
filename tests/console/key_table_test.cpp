// A screen's key table: the row that takes a key, and the hints the rows give.
#include "console/key_table.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

// The state that the table's actions work on; the tests read from it whether an action ran.
struct Count {
    int times = 0;
};

KeyOutcome add(Count& count, const Key& /*key*/) {
    ++count.times;
    return KeyOutcome::done;
}
KeyOutcome close(Count& /*count*/, const Key& /*key*/) { return KeyOutcome::closes; }
// is_character is asked first so that the code of a special key is not taken for a digit.
bool is_digit(const Key& key) { return key.is_character() && key.code() >= '0' && key.code() <= '9'; }

// A row takes either the keys it lists or, with an empty list, those its function accepts. The
// number before the action is the rank that decides which status hints stay when room is short.
const KeyRow<Count> table[] = {
    {{keys::up, keys::down}, nullptr, "Up Down", "moves", "Up Down", HintPlace::screen, 0, add},
    {{}, is_digit, "0 to 9", "counts", "0-9: count", HintPlace::status, 2, add},
    {{keys::escape}, nullptr, "Esc", "back", "Esc: back", HintPlace::screen, 0, close},
    {{keys::f1}, nullptr, "F1", "this list", key_list_hint, HintPlace::status, 0, add},
    {{scan_key(scan::f1 + 1)}, nullptr, "F2", "more", "F2 more of it", HintPlace::status, 1, add},
};

TEST(KeyTable, TheRowThatTakesAKeyActsAndAKeyOfNoRowIsRefused) {
    Count count;
    EXPECT_EQ(act_on_key<Count>(table, count, keys::down), KeyOutcome::done);
    EXPECT_EQ(act_on_key<Count>(table, count, char_key('7')), KeyOutcome::done);
    EXPECT_EQ(act_on_key<Count>(table, count, keys::escape), KeyOutcome::closes);
    EXPECT_EQ(act_on_key<Count>(table, count, char_key('x')), KeyOutcome::refused);
    // Down and "7" counted; Escape ran close, which leaves the count alone, and "x" ran nothing.
    EXPECT_EQ(count.times, 2);
}

TEST(KeyTable, HintsShowInTheTablesOrderTheLowestRanksFirstWhereRoomIsShort) {
    const std::vector<KeyHint> hints = key_hints<Count>(table);
    EXPECT_EQ(hint_line(hints, HintPlace::screen), "Up Down  Esc: back");
    struct Case {
        std::size_t room;
        std::string shown;
    };
    // The hints are 10, 7 and 13 characters long with two blanks between them: 34 together, 22
    // without the rank 2 hint, 7 for "F1 keys" alone.
    const Case cases[] = {
        {78, "0-9: count  F1 keys  F2 more of it"},
        {34, "0-9: count  F1 keys  F2 more of it"},
        {33, "F1 keys  F2 more of it"},  // the highest rank gives way first
        {22, "F1 keys  F2 more of it"},
        {21, "F1 keys"},
        {6, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(status_hints(hints, c.room), c.shown) << c.room;
}

}  // namespace
}  // namespace quorvan
