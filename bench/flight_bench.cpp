// The point-mass model's speed, beside the closed form's for the same rows:
//   - a table of 1001 rows (0 to 1000 yd, every yard) with the zero solved, in process,
//     against its budget of 0.1 ms;
//   - the zero solve alone;
//   - the closed form's figures at the same 1001 ranges, the yardstick;
//   - the same table with every long-range effect on, and one flown on a radar curve,
//     against twice the plain G1 table;
//   - with the program's path, the whole `quorvan card` process for 1000 rows in each
//     format and model, beside `quorvan --version`, against its budget of 3 ms.
// Each in-process figure the median of many rounds, each round the mean of a batch.
//
//   flight_bench [QUORVAN [ROUNDS]]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ballistics/trajectory.h"
#include "flight/drag_curve.h"
#include "flight/point_mass.h"
#include "process_time.h"

namespace {

using bench::process_ms;
constexpr int batch = 200;
constexpr double budget_us = 100;

// The median over `rounds` of the mean time of one call of `work` in a batch, in us.
template <typename Work>
double median_us(int rounds, Work work) {
    return bench::median_time<std::micro>(rounds, batch, work);
}

volatile double sink;  // keeps each result alive

// The table as the card makes it: the zero solved, then a row at each range; the last
// row's path.
double table_with_zero(const quorvan::Shot& shot, const std::vector<double>& ranges) {
    std::optional<quorvan::FlightPath> path = quorvan::zeroed_path(shot);
    double last = 0;
    for (const double range : ranges) last = path->at(range)->path;
    return last;
}

constexpr double process_budget_ms = 3;

void card_process(const std::string& quorvan, int rounds) {
    const double yardstick = process_ms(quorvan, {"--version"}, rounds);
    std::printf("\n%-40s %10s %18s %8s\n", "quorvan card, 1000 rows (median)", "process", "quorvan --version",
                "budget");
    for (const char* format : {"text", "csv", "json"}) {
        for (const char* model : {"closed", "g1"}) {
            const double ms = process_ms(quorvan,
                                         {"card", "--velocity", "3000", "--zero", "1", "--coefficient", ".9", "--to",
                                          "1000", "--step", "1", "--format", format, "--model", model},
                                         rounds);
            std::printf("%-40s %7.2f ms %15.2f ms %5.0f ms\n", (std::string(format) + ", " + model).c_str(), ms,
                        yardstick, process_budget_ms);
        }
    }
}

// A bullet's own curve in the radar form: the .308 168 gr boat-tail of the reference data.
constexpr const char* radar_curve =
    "BRL, .308 168 gr match boat-tail (radar), 0.01089, 0.00782, 0.03114, Radar Data\n"
    "0.14 0\n0.14 0.8\n0.142 0.85\n0.16 0.9\n0.24 0.95\n0.43 1\n0.449 1.05\n0.447 1.1\n0.434 1.2\n"
    "0.41 1.4\n0.385 1.6\n0.365 1.8\n0.35 2\n0.339 2.2\n0.32 2.5\n";

// The long-range forces against twice the plain G1 table: every effect on (spin drift and
// jump, the Earth's rotation in the equations, 10 degrees uphill with the air's lapse,
// three wind zones), and a table flown on a radar curve.
void long_range(const quorvan::Shot& plain, const std::vector<double>& ranges, int rounds) {
    quorvan::Shot every = plain;
    every.bullet = {65, 0.224, 0.9};
    every.twist = 9;
    every.latitude = 45;
    every.azimuth = 90;
    every.angle = 10;
    every.wind_zones = {{300, {5, 90}}, {600, {10, 60}}, {1000, {8, 300}}};
    quorvan::Shot radar{quorvan::DragFunction::g1, 0, 2650, 1.75, 100, quorvan::air_of({}), {10, 90}};
    radar.curve = quorvan::read_drag_curve(radar_curve).curve->points;
    radar.bullet = {168, 0.308, 1.226};
    const double yardstick = median_us(rounds, [&] { sink = table_with_zero(plain, ranges); });
    std::printf("\n%-52s %12s %10s %12s\n", "long range, 1001 rows with the zero", "table+zero", "plain G1", "budget");
    for (const auto& [name, shot] : {std::pair<const char*, const quorvan::Shot&>{"G1 .365, every effect on", every},
                                     {".308 168 gr on its radar curve", radar}}) {
        const double table = median_us(rounds, [&] { sink = table_with_zero(shot, ranges); });
        std::printf("%-52s %9.1f us %7.1f us %9.1f us\n", name, table, yardstick, 2 * yardstick);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 51;
    std::vector<double> ranges;
    for (int range = 0; range <= 1000; ++range) ranges.push_back(range);

    struct Load {
        const char* name;
        quorvan::Shot shot;
    };
    const Load loads[] = {
        {"G1 .365 2600 ft/s, zero 100 yd", {quorvan::DragFunction::g1, 0.365, 2600, 2.5, 100, quorvan::air_of({}), {}}},
        {"G7 .465 3200 ft/s, zero 300 yd, 15 mph at 45, 80 F",
         {quorvan::DragFunction::g7, 0.465, 3200, 3.2, 300, quorvan::air_of({80, 29.5, {}, 50}), {15, 45}}},
    };
    std::printf("%-52s %12s %10s %12s %8s\n", "point-mass table, 1001 rows", "table+zero", "zero", "closed form",
                "budget");
    for (const Load& load : loads) {
        const double table = median_us(rounds, [&] { sink = table_with_zero(load.shot, ranges); });
        const double zero = median_us(rounds, [&] { sink = *quorvan::solve_zero(load.shot); });
        quorvan::LoadData closed;
        closed.muzzle_velocity = static_cast<float>(load.shot.muzzle_velocity);
        closed.ballistic_coefficient = static_cast<float>(load.shot.coefficient);
        closed.sight_height = static_cast<float>(load.shot.sight_height);
        closed.zero_range = static_cast<float>(load.shot.zero_range);
        const double closed_form = median_us(rounds, [&] {
            for (const double range : ranges) sink = quorvan::figures_at_range(closed, static_cast<float>(range)).path;
        });
        std::printf("%-52s %9.1f us %7.1f us %9.1f us %5.0f us\n", load.name, table, zero, closed_form, budget_us);
    }
    long_range(loads[0].shot, ranges, rounds);
    if (argc > 1) card_process(argv[1], rounds);
    return 0;
}
