// The model's corrections and the hit chance, in process:
//   - one truing of two observations, of the velocity and of the coefficient, against its
//     budget of 2 ms; the coefficient from two velocities and the zero day's shift beside it;
//   - the hit chance of a card to 1000 yd every 25 yd with 10,000 samples, against its
//     budget of 100 ms (a whole process, measured with the program when given), on all
//     the machine's cores and on one;
//   - how its time grows with the samples and with the rows.
// Each figure the median of several rounds.
//
//   solve_bench [QUORVAN [ROUNDS]]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "flight/angles.h"
#include "flight/group_spread.h"
#include "flight/hit_chance.h"
#include "flight/truing.h"
#include "flight/velocity_pair.h"
#include "flight/zero_day.h"
#include "process_time.h"

namespace {

using bench::process_ms;
using namespace quorvan;

// The median over `rounds` of the time of one call of `work`, in ms.
template <typename Work>
double median_ms(int rounds, Work work) {
    // A batch of one, so each round times a single call and the figure is the middle of `rounds`
    // such times. `rounds` must be at least 1, since the median is read at index rounds / 2.
    return bench::median_time<std::milli>(rounds, 1, work);
}

constexpr double truing_budget_ms = 2;
constexpr double hit_budget_ms = 100;

// A write to a volatile must be carried out, so the compiler cannot drop the timed call whose
// result goes here.
volatile double sink;  // keeps each result alive

// The heading printed by truing() and the card arguments in main() repeat these figures by hand;
// change them together.
const Shot load{DragFunction::g1, 0.5, 2700, 1.5, 100, air_of({}), {10, 90}};

// Takes the observation from the model's own path for `shot`, with the sign turned. The lookup is
// dereferenced unchecked, so `range` must be one the path reaches.
Observation observed(const Shot& shot, double range) {
    return {range, -moa_of_path(zeroed_path(shot)->at(range)->path, range), ObservedUnit::moa};
}

// The observations come from `load` itself, while each solve starts from a wrong figure (2600 for
// 2700, .45 for .5, .3 for .5), so the search has real work to do. They are made outside the
// lambdas and stay out of the times.
void truing(int rounds) {
    const std::vector<Observation> near = {observed(load, 300), observed(load, 600)};
    const std::vector<Observation> far = {observed(load, 900), observed(load, 1100)};
    const double velocity = median_ms(rounds, [&] {
        sink =
            true_to_observations(with_trued(load, TruedFigure::velocity, 2600), TruedFigure::velocity, near).fit->value;
    });
    const double coefficient = median_ms(rounds, [&] {
        sink = true_to_observations(with_trued(load, TruedFigure::coefficient, 0.45), TruedFigure::coefficient, far)
                   .fit->value;
    });
    const double at_range = zeroed_path(load)->at(600)->velocity;
    const double pair = median_ms(rounds, [&] {
        sink = coefficient_from_velocities(with_trued(load, TruedFigure::coefficient, 0.3), 600, at_range).fit->value;
    });
    std::printf("%-58s %10s %8s\n", "G1 .5, 2700 ft/s, zero 100 yd (median)", "in process", "budget");
    std::printf("%-58s %7.3f ms %5.0f ms\n", "truing the velocity to 300 and 600 yd, from 2600 ft/s", velocity,
                truing_budget_ms);
    std::printf("%-58s %7.3f ms %5.0f ms\n", "truing the coefficient to 900 and 1100 yd, from .45", coefficient,
                truing_budget_ms);
    std::printf("%-58s %7.3f ms\n", "the coefficient from the velocity at 600 yd, from .3", pair);
    const ZeroDay cold{20.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // Times both steps together: making the zero day's shot and finding its shift against `load`.
    const double shift =
        median_ms(rounds, [&] { sink = zero_shift(zero_day_shot(load, cold, {}, 59, 1.2), load)->path; });
    std::printf("%-58s %7.3f ms\n", "the shift at 100 yd of a zero day at 20 F, 1.2 ft/s per F", shift);
}

// From 0 up to `last`, which is included only when `step` divides it: 1000 by 25 gives 41 ranges.
// `step` must be above 0 or the loop never ends.
std::vector<double> ranges_to(int last, int step) {
    std::vector<double> ranges;
    for (int range = 0; range <= last; range += step) ranges.push_back(range);
    return ranges;
}

// `threads` is 0 for all cores and 1 for one. The ranges, spreads and target are built before the
// timing starts.
double hit_ms(int rounds, int samples, int step, unsigned threads) {
    const std::vector<double> ranges = ranges_to(1000, step);
    // The card run with --target in main() repeats several of these spreads and the 10 by 10
    // target, so that the in-process and whole-process times describe a like case.
    const ShotUncertainty u{12, 1, 2, 10, 5, *group_sigma(1.0, 5)};
    const Target plate{TargetShape::rectangle, 10, 10};
    return median_ms(rounds, [&] { sink = hit_chance(load, ranges, plate, u, {samples, 1, threads})->back().hit_pct; });
}

void hits(int rounds) {
    // May be 0 when the count is unknown. It goes only into the label; the run itself is passed 0
    // threads.
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("\n%-58s %10s %8s\n", "hit chance, 10,000 samples, to 1000 yd every 25 yd", "in process", "budget");
    std::printf("%-58s %7.2f ms %5.0f ms\n", ("on " + std::to_string(cores) + " cores").c_str(),
                hit_ms(rounds, 10'000, 25, 0), hit_budget_ms);
    // The slower runs get a fifth of the rounds, 21 becoming 4, but never fewer than one.
    std::printf("%-58s %7.2f ms\n", "on one", hit_ms(std::max(1, rounds / 5), 10'000, 25, 1));
    std::printf("\n%-30s %12s %12s %12s\n", "samples x rows, all cores", "11 rows", "41 rows", "101 rows");
    for (const int samples : {1'000, 10'000, 100'000}) {
        std::printf("%-30d", samples);
        // These steps to 1000 yd give the 11, 41 and 101 rows of the heading, in that order.
        for (const int step : {100, 25, 10})
            std::printf(" %9.2f ms", hit_ms(std::max(1, rounds / 5), samples, step, 0));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and is raised to 1, which the medians need.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    truing(rounds);
    hits(rounds);
    if (argc > 1) {
        const std::string quorvan = argv[1];
        const std::vector<std::string> card = {"card", "--velocity", "2700", "--zero", "100", "--coefficient",
                                               ".5",   "--model",    "g1",   "--to",   "1000"};
        // Appends to a copy, so `card` stays the common start of every run.
        const auto with = [&](std::vector<std::string> more) {
            std::vector<std::string> args = card;
            args.insert(args.end(), more.begin(), more.end());
            return args;
        };
        const double version = process_ms(quorvan, {"--version"}, rounds);
        const double plain = process_ms(quorvan, with({"--step", "100"}), rounds);
        const double solved = process_ms(
            quorvan, with({"--step", "100", "--observed", "300:4.3", "--observed", "600:14.6", "--solve", "velocity"}),
            rounds);
        const double zero_day =
            process_ms(quorvan, with({"--step", "100", "--zero-temperature", "20", "--sensitivity", "1.2"}), rounds);
        const double hit = process_ms(quorvan,
                                      with({"--step", "25", "--target", "10x10", "--velocity-sd", "12", "--group", "1",
                                            "--wind-sd", "2", "--range-sd", "5", "--coefficient-sd", "1"}),
                                      rounds);
        std::printf("\n%-58s %10s %8s\n", "as a process (median)", "wall", "budget");
        std::printf("%-58s %7.2f ms\n", "quorvan --version", version);
        std::printf("%-58s %7.2f ms\n", "the card to 1000 yd every 100, G1", plain);
        // Subtracting the plain card's median takes out the process start and the shared table,
        // leaving about the cost of the solve; noise can make a small difference negative.
        std::printf("%-58s %7.2f ms %5.0f ms\n", "the same trued to two observations (beyond the plain)",
                    solved - plain, 3.0);
        std::printf("%-58s %7.2f ms\n", "the same with a zero day (beyond the plain)", zero_day - plain);
        // Unlike the two rows above, this is the whole wall time, process start included, because
        // the budget is for a whole process.
        std::printf("%-58s %7.2f ms %5.0f ms\n", "the card every 25 yd with the hit chance, 10,000 samples", hit,
                    hit_budget_ms);
    }
    return 0;
}
