// The comparison screen: two loads' chance of a first hit by range, side by side.
#include "session/compare_screen.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_files.h"
#include "card/card_writers.h"
#include "console/key_table.h"
#include "console/page_style.h"
#include "session/load_comparison.h"

namespace quorvan {

namespace {

using namespace page;

// Works the comparison out once, before the first draw, then redraws it after each key that does
// not close the screen. The fixed options become a request, compare_loads plans both loads from
// it, and either the comparison or the refusal is kept in one variant that the drawing only reads.
// The key table drives the actions and also supplies the hints on the keys row, in the status line
// and in the F1 list, so a key added there is described everywhere.
constexpr int title_row = 1;
constexpr int setting_row = 2;
constexpr int first_load_row = 3;
constexpr int rule_row = 5;
constexpr int heading_row = 6;
constexpr int message_row = 23;
constexpr int keys_row = 24;
constexpr int range_edge = 8;
constexpr int column_width = 12;

// What the screen works the chance out for: a 10-inch square and a wind call off by
// 2 mph, every 100 yd to 1000, as the command line would be asked.
constexpr std::string_view screen_options[] = {"--target", "10x10", "--wind-sd", "2", "--to", "1000", "--step", "100"};

// "Load 1 308 Win, 2650 ft/s, C .462: SD 3.8 ft/s (1 string), 0.326 MOA (1 group)".
std::string load_title(const ComparedLoad& compared) {
    // Read without a test: compare_loads has already written through this same setting for both
    // loads, after comparison_request insisted on a target.
    const ShotUncertainty& u = compared.plan.solve.hit->uncertainty;
    const CardPlan& plan = compared.plan;
    const BenchSpread& bench = compared.from_bench;
    const auto count = [](int n, std::string_view one) {
        return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
    };
    std::string line = "Load " + std::to_string(compared.load.id) + " " + shown_text(compared.load.answers.cartridge) +
                       ", " + free_text(plan.load.muzzle_velocity) + " ft/s, C " +
                       free_text(plan.load.ballistic_coefficient) + ": ";
    // The bench's optional only decides the wording; the figure itself is read from the
    // uncertainty the hits were worked out with, which compare_loads set to the bench's value.
    line += bench.velocity_sd
                ? "SD " + rounded(static_cast<float>(u.velocity), 1) + " ft/s (" + count(bench.strings, "string") + ")"
                : std::string("no string");
    line += bench.precision
                ? ", " + rounded(static_cast<float>(u.precision), 3) + " MOA (" + count(bench.groups, "group") + ")"
                : std::string(", no group");
    return line;
}

// The index is a row of the comparison's ranges. A plan with no hits at all, as when its zero
// cannot be reached, gives a dash in every row.
std::string hit_cell(const CardPlan& plan, std::size_t index) {
    const std::vector<HitRow>& hits = plan.solve.hits;
    if (index >= hits.size() || !hits[index].figured) return "-";
    return rounded(static_cast<float>(hits[index].hit_pct), 1) + " %";
}

// What each key action is handed. It holds a reference, so the console must outlive it.
struct CompareKeys {
    Console& console;
};

// Only reports the outcome; the loop in run_compare_screen does the leaving.
KeyOutcome go_back(CompareKeys& /*k*/, const Key& /*key*/) { return KeyOutcome::closes; }
// Declared ahead because the table below names it while its body reads the table.
KeyOutcome list_keys(CompareKeys& k, const Key& /*key*/);

std::span<const KeyRow<CompareKeys>> compare_keys() {
    // Static, so the span returned stays valid after the call.
    static const KeyRow<CompareKeys> table[] = {
        {{keys::escape, keys::enter},
         nullptr,
         "Esc Enter",
         "back to the load book",
         "Esc: back",
         HintPlace::screen,
         0,
         go_back},
        {{key_list_key}, nullptr, "F1", "this list of keys", key_list_hint, HintPlace::status, 0, list_keys},
    };
    return table;
}

KeyOutcome list_keys(CompareKeys& k, const Key& /*key*/) {
    const std::vector<KeyHint> hints = key_hints(compare_keys());
    show_key_list(k.console, "KEYS OF THE COMPARISON", hints);
    // The list has covered the comparison; returning done sends the loop round to draw it again.
    return KeyOutcome::done;
}

void draw_comparison(Console& console, const std::variant<LoadComparison, Refusal>& worked) {
    console.set_colours(ink, paper);
    console.clear_screen();
    draw_text(console, title_row, left_margin, label, "CHANCE OF A FIRST HIT");
    // A refusal takes the place of the whole table, but the rule and the key hints below are drawn
    // in either case, so the way back is still shown.
    if (const Refusal* refusal = std::get_if<Refusal>(&worked)) {
        draw_text(console, message_row, left_margin, ink, "The loads cannot be compared: " + refusal->message);
    } else {
        const LoadComparison& comparison = std::get<LoadComparison>(worked);
        // The first load's plan speaks for both here: target, sampling, model and wind come from
        // the shared options, and the bench replaces only the velocity and precision spreads.
        const CardPlan& plan = comparison.loads[0].plan;
        const HitSetting& hit = *plan.solve.hit;
        const std::string samples =
            std::to_string(hit.sampling.samples) + " samples, seed " + std::to_string(hit.sampling.seed);
        // The start column that puts the last character on last_column: 20 characters ending in
        // column 80 would begin at 80 - 20 + 1 = 61.
        draw_text(console, title_row, last_column - static_cast<int>(samples.size()) + 1, figure, samples);
        draw_text(console, setting_row, left_margin, ink,
                  free_text(static_cast<float>(hit.target.width)) + " x " +
                      free_text(static_cast<float>(hit.target.height)) + " in at its centre, " +
                      std::string(model_name(plan.model.kind)) + ", wind " + free_text(plan.wind) + " mph, off by " +
                      free_text(static_cast<float>(hit.uncertainty.wind)) + " mph");
        for (std::size_t i = 0; i < comparison.loads.size(); ++i) {
            draw_text(console, first_load_row + static_cast<int>(i), left_margin, ink, load_title(comparison.loads[i]));
        }
        // The column edges come to 8, 20 and 32, and each is passed less one, as 7, 19 and 31. The
        // headings and the rows must use the same edges to stay aligned.
        const int first = range_edge + column_width;
        const int second = first + column_width;
        draw_text(console, heading_row, left_margin, label,
                  right_aligned({{range_edge - 1, "Range yd"},
                                 {first - 1, "Load " + std::to_string(comparison.loads[0].load.id)},
                                 {second - 1, "Load " + std::to_string(comparison.loads[1].load.id)}}));
        // Rows 7 to 22 hold 16 ranges; capping the count there keeps the table off the message row
        // at 23.
        const std::size_t shown = std::min<std::size_t>(
            comparison.ranges.size(), static_cast<std::size_t>(compare_last_row - compare_first_row + 1));
        for (std::size_t i = 0; i < shown; ++i) {
            draw_text(console, compare_first_row + static_cast<int>(i), left_margin, ink,
                      right_aligned({{range_edge - 1, rounded(comparison.ranges[i], 0)},
                                     {first - 1, hit_cell(comparison.loads[0].plan, i)},
                                     {second - 1, hit_cell(comparison.loads[1].plan, i)}}));
        }
    }
    draw_rule(console, rule_row);
    draw_text(console, keys_row, left_margin, ink, hint_line(key_hints(compare_keys()), HintPlace::screen));
    console.set_colours(ink, paper);
    console.locate(keys_row, left_margin);
}

}  // namespace

void run_compare_screen(Console& console, const BookLoad& first, const BookLoad& second) {
    std::variant<LoadComparison, Refusal> worked = Refusal{};
    // The fixed options pass through the same checks as typed ones, and a refusal is shown on the
    // screen instead of ending it.
    const auto request = comparison_request(screen_options);
    if (const Refusal* refusal = std::get_if<Refusal>(&request)) {
        worked = *refusal;
    } else {
        worked = compare_loads(first, second, std::get<CardRequest>(request));
    }
    CompareKeys context{console};
    const std::string status_keys = status_hints(key_hints(compare_keys()));
    for (;;) {
        // Drawn afresh on each pass because the key list may have overwritten it; the hit figures
        // are not worked out again.
        draw_comparison(console, worked);
        console.set_status("");
        console.show_keys(status_keys);
        switch (act_on_key(compare_keys(), context, console.wait_key())) {
        case KeyOutcome::closes:
            return;
        case KeyOutcome::refused:
            console.bell();
            break;
        case KeyOutcome::done:
            break;
        }
    }
}

}  // namespace quorvan
