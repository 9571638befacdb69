#include "book/ladder_screen.h"

#include "book/bench_writers.h"
#include "book/ladder.h"
#include "console/status_line.h"

namespace quorvan {

namespace {

constexpr Colour paper = Colour::light_grey;
constexpr Colour ink = Colour::black;
constexpr Colour label = Colour::red;
constexpr Colour chosen_ink = Colour::light_grey;
constexpr Colour chosen_paper = Colour::black;
constexpr std::uint8_t rule_glyph = 196;  // ─
constexpr int left_margin = 2;
constexpr int last_column = 79;
constexpr int title_row = 1;
constexpr int subject_row = 2;
constexpr int heading_row = 3;
constexpr int rule_row = 4;
constexpr int note_row = 23;
constexpr int keys_row = 24;
constexpr std::string_view keys_text = "Up Down  Esc back";
constexpr std::size_t row_width = last_column - left_margin + 1;

void draw_text(Console& console, int row, Colour colour, std::string_view text) {
    if (text.empty()) return;
    console.locate(row, left_margin);
    console.set_colours(colour, paper);
    console.print_text(text.substr(0, row_width), false);
}

}  // namespace

void draw_ladder_screen(Console& console, const BookLoad& load, const std::vector<BookLoad>& steps, std::size_t first) {
    console.set_colours(ink, paper);
    console.clear_screen();
    draw_text(console, title_row, label, "LADDER");
    draw_text(console, subject_row, ink,
              cut_to_line(load.answers.cartridge + ", " + load.answers.weight + " gr, " +
                          (load.recipe.powder.empty() ? std::string("no powder named") : load.recipe.powder))
                  .substr(0, row_width));
    draw_text(console, heading_row, label, ladder_heading());
    draw_text(console, rule_row, ink, repeat_char(static_cast<int>(row_width), rule_glyph));
    const std::vector<LadderStep> ladder = ladder_steps(steps);
    for (int i = 0; i < ladder_rows && first + static_cast<std::size_t>(i) < ladder.size(); ++i) {
        const LadderStep& step = ladder[first + static_cast<std::size_t>(i)];
        std::string line = ladder_line(step);
        if (step.id != load.id) {
            draw_text(console, ladder_first_row + i, ink, line);
            continue;
        }
        // The load whose page it came from.
        line.resize(row_width, ' ');
        console.locate(ladder_first_row + i, left_margin);
        console.set_colours(chosen_ink, chosen_paper);
        console.print_text(line, false);
    }
    draw_text(console, note_row, ink, "fps/gr: the velocity gained per grain to the next charge; flat is steady.");
    draw_text(console, keys_row, ink, keys_text);
    console.set_colours(ink, paper);
    console.locate(keys_row, left_margin + static_cast<int>(keys_text.size()));
}

void run_ladder_screen(Console& console, const BookLoad& load, const std::vector<BookLoad>& steps) {
    std::size_t first = 0;
    const std::size_t last_first = steps.size() > ladder_rows ? steps.size() - ladder_rows : 0;
    for (;;) {
        draw_ladder_screen(console, load, steps, first);
        console.set_status("");
        console.show_keys("");
        const Key key = console.wait_key();
        if (key == keys::escape) return;
        if (key == keys::down && first < last_first) {
            ++first;
        } else if (key == keys::up && first > 0) {
            --first;
        } else {
            console.bell();
        }
    }
}

}  // namespace quorvan
