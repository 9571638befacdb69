/*
 * Shows a ladder as a scrolling table with one load picked out, until Escape is pressed. The loop
 * owns the scroll position and redraws the whole screen after every key; the drawing works the
 * figures out anew from the loads each time and keeps nothing between calls.
 */
#include "book/ladder_screen.h"

#include "book/bench_writers.h"
#include "book/ladder.h"
#include "console/page_style.h"
#include "console/status_line.h"

namespace quorvan {

namespace {

using namespace page;

constexpr int title_row = 1;
constexpr int subject_row = 2;
constexpr int heading_row = 3;
constexpr int rule_row = 4;
constexpr int note_row = 23;
constexpr int keys_row = 24;
constexpr std::string_view keys_text = "Up Down  Esc back";
// Both end columns count, hence the one added.
constexpr std::size_t row_width = last_column - left_margin + 1;

}  // namespace

void draw_ladder_screen(Console& console, const BookLoad& load, const std::vector<BookLoad>& steps, std::size_t first) {
    console.set_colours(ink, paper);
    console.clear_screen();
    draw_text(console, title_row, left_margin, label, "LADDER");
    draw_text(console, subject_row, left_margin, ink,
              cut_to_line(load.answers.cartridge + ", " + load.answers.weight + " gr, " +
                          (load.recipe.powder.empty() ? std::string("no powder named") : load.recipe.powder))
                  .substr(0, row_width));
    draw_text(console, heading_row, left_margin, label, ladder_heading());
    draw_rule(console, rule_row);
    const std::vector<LadderStep> ladder = ladder_steps(steps);
    // Stops at the window's height or the ladder's end, whichever comes first, so a short ladder
    // leaves the rows below blank.
    for (int i = 0; i < ladder_rows && first + static_cast<std::size_t>(i) < ladder.size(); ++i) {
        const LadderStep& step = ladder[first + static_cast<std::size_t>(i)];
        std::string line = ladder_line(step);
        // The load is matched by id, so it is marked only while its row is in the window.
        if (step.id != load.id) {
            draw_text(console, ladder_first_row + i, left_margin, ink, line);
            continue;
        }
        // The load whose page it came from.
        line.resize(row_width, ' ');
        console.locate(ladder_first_row + i, left_margin);
        console.set_colours(chosen_ink, chosen_paper);
        // The line was brought to the full row width above, so the chosen colours run across the
        // whole row and not just behind its text.
        console.print_text(line, false);
    }
    draw_text(console, note_row, left_margin, ink,
              "fps/gr: the velocity gained per grain to the next charge; flat is steady.");
    draw_text(console, keys_row, left_margin, ink, keys_text);
    console.set_colours(ink, paper);
    console.locate(keys_row, left_margin + static_cast<int>(keys_text.size()));
}

void run_ladder_screen(Console& console, const BookLoad& load, const std::vector<BookLoad>& steps) {
    std::size_t first = 0;
    // The sizes are unsigned, so the comparison must come before the subtraction; a ladder that
    // fits gives 0 and cannot scroll. Otherwise the last position puts the final step on the
    // bottom row.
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
            // Reached by Up and Down at the ends of the ladder too, as well as by keys with no use
            // here.
            console.bell();
        }
    }
}

}  // namespace quorvan
