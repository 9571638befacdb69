// Benchmarks of one load, each measured side by side with its yardstick:
//   - the bytes the real program sends its terminal for the results of a load (from the
//     Enter of the last entry to the offer of the insert), against the bytes of the
//     glyphs of the cells that changed;
//   - the time of one load from its last keystroke to the drawn results (the menu number
//     read, the coefficient found, the model, the diagram), against painting one full
//     screen of text through the console.
//
//   load_bench QUORVAN [LOADS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ballistics/results_screen.h"
#include "ballistics/trajectory.h"
#include "bench_run.h"
#include "catalogue/type_selection.h"
#include "console/console.h"
#include "console/cp437.h"
#include "printer/device_port.h"
#include "session/session.h"
#include "support/script_terminal.h"

namespace {

using bench::Clock;
using quorvan::Console;
using quorvan::Screen;
using quorvan::testing::ScriptTerminal;

// The example road up to the coefficient, and the coefficient itself.
constexpr const char* road = "n\r\r55\r.224\r3200\r1.5\r200\r300\r8\r";
constexpr const char* coefficient = ".25";

// ---------------------------------------------------------------- bytes for the results

// The cells that differ between two screens, and the UTF-8 bytes of their new glyphs.
std::pair<int, std::size_t> changed_cells(const Screen& before, const Screen& after) {
    int cells = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < before.cells.size(); ++i) {
        if (before.cells[i] == after.cells[i]) continue;
        ++cells;
        bytes += quorvan::utf8_of(quorvan::cp437_to_unicode(after.cells[i].code)).size();
    }
    return {cells, bytes};
}

void results_bytes(const std::string& quorvan) {
    // The screens before and after, from the same keys through the screen model.
    ScriptTerminal script;
    script.type(road).type(coefficient).type("\r");
    Console console(script);
    quorvan::DevicePort null_printer("/dev/null");
    try {
        quorvan::run_session(console, null_printer);
    } catch (const quorvan::ProgramEnd&) {
        // the keys ran out at the offer of the insert
    }
    const std::size_t waits = script.waits.size();
    const auto [cells, cell_bytes] = changed_cells(script.waits[waits - 2], script.waits[waits - 1]);

    // The real program on a pseudo-terminal, the same keys.
    bench::PtyProgram program(quorvan, bench::environment());
    const auto send = [&](const std::string& keys) { program.send(keys); };
    const auto expect = [&](const char* text, std::size_t from) {
        if (program.wait_for_output(text, from)) return;
        std::fprintf(stderr, "load_bench: the program never showed \"%s\"\n", text);
        std::exit(1);
    };
    expect("instructions", 0);
    send(road);
    expect("FURNISH", 0);
    send(coefficient);
    program.read_until_quiet(std::chrono::milliseconds(300));
    const std::size_t from = program.output().size();
    send("\r");
    expect("insert", from);
    program.read_until_quiet(std::chrono::milliseconds(300));
    const std::size_t sent = program.output().size() - from;

    std::printf(
        "bytes to the terminal for the results of a load: %zu, for %d changed cells of %zu glyph bytes, "
        "ratio %.2f\n",
        sent, cells, cell_bytes, static_cast<double>(sent) / static_cast<double>(cell_bytes));
}

// ---------------------------------------------------------------- cost of a load

// A terminal that only hands out keys: the load's own work is what is timed.
class KeysOnly : public quorvan::Terminal {
public:
    void present(const Screen&) override {}
    quorvan::Key read_key(bool) override {
        if (next_ == keys_.size()) next_ = 0;
        return quorvan::char_key(static_cast<std::uint8_t>(keys_[next_++]));
    }
    void bell() override {}
    std::string keys_ = "4\r";  // the menu number of the .224 inch, 55 grains FMJBT, and Enter
    std::size_t next_ = 0;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void load_cost(int loads) {
    KeysOnly keys;
    Console console(keys);
    quorvan::LoadData load;
    load.bullet_weight = 55;
    load.bullet_diameter = 0.224f;
    load.muzzle_velocity = 3200;
    load.sight_height = 1.5f;
    load.zero_range = 200;
    load.target_range = 300;
    quorvan::TrajectoryResult result;

    double best_load = 1e9;
    double best_paint = 1e9;
    const std::string row(80, 'x');
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < loads; ++i) {
            console.locate(6, 5);
            quorvan::choose_coefficient(console, load);
            quorvan::compute_trajectory(load, result);
            quorvan::show_results(console, load, result);
        }
        best_load = std::min(best_load, seconds_since(t0) / loads);

        t0 = Clock::now();
        for (int i = 0; i < loads; ++i) {
            console.clear_screen();
            for (int r = 1; r <= 24; ++r) {
                console.locate(r, 1);
                console.print_text(row, false);
            }
        }
        best_paint = std::min(best_paint, seconds_since(t0) / loads);
    }
    std::printf(
        "last keystroke to drawn results (best of 5 x %d loads): %.2f us; one full screen of text "
        "through the console: %.2f us; ratio %.2f\n",
        loads, best_load * 1e6, best_paint * 1e6, best_load / best_paint);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s QUORVAN [LOADS]\n", argv[0]);
        return 2;
    }
    results_bytes(argv[1]);
    load_cost(argc > 2 ? std::atoi(argv[2]) : 20000);
    return 0;
}
