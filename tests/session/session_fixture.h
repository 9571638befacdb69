// A console on a scripted terminal, and expected screens written as sparse rows.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"

namespace quorvan::testing {

struct ScriptedConsole {
    ScriptTerminal terminal;     // keys in, screens out
    Console console{terminal};  // the console every screen draws on
};

// A row of the expected screen: its number and its text (glyphs, or colour legend
// characters), trailing spaces or paper cells left out.
using Row = std::pair<int, std::string_view>;

// Rows `first` to `last` of an expected screen, empty where no row is given, in the
// form that glyph_rows and colour_rows give.
inline std::string screen_of(std::initializer_list<Row> rows, int first = 1, int last = screen_rows) {
    std::string lines[screen_rows + 1];
    for (const Row& row : rows) lines[row.first] = row.second;
    std::string out;
    for (int r = first; r <= last; ++r) out += lines[r] + "\n";
    return out;
}

// `count` cells of the colour legend character `legend` after `skip` cells of `paper`.
inline std::string cells(int skip, char paper, int count, char legend) {
    return std::string(static_cast<std::size_t>(skip), paper) + std::string(static_cast<std::size_t>(count), legend);
}

// A row of texts, each beginning at its column (1-based), blanks between them.
inline std::string placed(std::initializer_list<std::pair<int, std::string_view>> items) {
    std::string row;
    for (const auto& [column, text] : items) {
        row.resize(static_cast<std::size_t>(column - 1), ' ');
        row += text;
    }
    return row;
}

// Whether the screen shows `text` at the start of `row` (the rest of the row may differ).
inline bool shows(const Screen& screen, int row, std::string_view text) {
    return glyph_rows(screen, row, row).rfind(std::string(text), 0) == 0;
}

}  // namespace quorvan::testing
