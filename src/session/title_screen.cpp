// The title screen and the instructions question.
#include "session/title_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvan {

namespace {

// The attribution line, one character code each: "Exterior ballistics for hand-loaders".
constexpr std::array<std::uint8_t, 36> attribution_codes = {
    69,  120, 116, 101, 114, 105, 111, 114, 32,                  // "Exterior "
    98,  97,  108, 108, 105, 115, 116, 105, 99,  115, 32,        // "ballistics "
    102, 111, 114, 32,                                           // "for "
    104, 97,  110, 100, 45,  108, 111, 97,  100, 101, 114, 115,  // "hand-loaders"
};

// The author block under "by": the project and plain facts about the program.
constexpr std::string_view author_block[] = {"QUORVAN project", "free software", "see the README"};

// The credit for the closed-form equations of the computation.
constexpr std::string_view equations_credit[] = {
    "The closed-form trajectory equations of this program are used with",
    "the specific permission of their author, the ballistician who",
    "derived them for the hand-loader.",
};

constexpr int block_column = 28;  // column of the "by" line and of the author block
constexpr int by_centre = 39;     // "by" stands at columns 38 and 39

// Leading blanks that centre `text` under the "by" (a text of even length exactly).
std::string centred_under_by(std::string_view text) {
    const int start = by_centre - static_cast<int>(text.size()) / 2;
    const int blanks = start > block_column ? start - block_column : 0;
    return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text);
}

void print_at(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    console.print_text(text, true);
}

}  // namespace

std::string attribution_line() {
    std::string line;
    for (std::uint8_t code : attribution_codes) line += static_cast<char>(code);
    return line;
}

void show_title_screen(Console& console) {
    console.clear_screen();
    print_at(console, 4, 10, "QUORVAN  V 1.0");
    print_at(console, 6, block_column, "          by ");
    for (int i = 0; i < 3; ++i) print_at(console, 8 + i, block_column, centred_under_by(author_block[i]));
    print_at(console, 12, 22, attribution_line());
    for (int i = 0; i < 3; ++i) print_at(console, 14 + i, 5, equations_credit[i]);
}

bool ask_instructions(Console& console, std::string& answer) {
    console.locate(23, 10);
    answer = upper_case(console.input_text(EntryName::instructions_question, "Do you need instructions (Y/N) ", true));
    return answer != "N";
}

}  // namespace quorvan
