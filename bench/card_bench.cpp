// The range card's cost per key in the real program on a pseudo-terminal, beside its
// yardstick, a key at an entry:
//   - the CPU per key at the offer of the insert (Left and Right, each moving the cursor)
//     and on the card (Down and Up, each moving the table a row at a step of 25 yd, and
//     a key the card refuses with the bell), from /proc/<pid>/schedstat;
//   - a paste of 50,000 characters into the card (each a key the card refuses), from the
//     paste to the card's silence;
//   - the chance of a hit on a G1 card at 25 yd steps (10,000 samples, a velocity SD and
//     the rifle's groups): from the key that shows the hit view to its rule on the screen
//     (the first page worked out), and a row down past the rows worked out, to the row.
//
//   card_bench QUORVAN [KEYS]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"

namespace {

using bench::Clock;
using bench::PtyProgram;

// The example road to the results and the offer of the insert.
constexpr const char* road = "n\r\r55\r.224\r3200\r1.5\r200\r1000\r8\r.25\r";
constexpr const char* offer = "Print ammo box insert";
constexpr const char* f2 = "\033OQ";
constexpr const char* down = "\033[B";
constexpr const char* up = "\033[A";
constexpr const char* left = "\033[D";
constexpr const char* right = "\033[C";
constexpr int paste_size = 50000;
constexpr int hit_rounds = 9;
constexpr const char* page_up = "\033[5~";
constexpr int pages_to_top = 10;
constexpr const char* to_hit_view = "cccc";                // from the first view
constexpr const char* hit_rule = "10000 samples, seed 1";  // the hit view's rule
// The 17th range of 25 yd, the first past the rows the first page works out.
constexpr const char* row_past_them = "\n   425 ";

long long cpu_ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

void send(PtyProgram& program, const std::string& keys) {
    program.send(keys);
    program.read_output();
}

// The CPU per key, in ms, of `keys` (a pair of keys `count` times), the program quiet
// before and after.
double cpu_per_key(PtyProgram& program, const std::string& pair, int count) {
    program.read_until_quiet(std::chrono::milliseconds(200));
    const long long before = cpu_ns(program.pid());
    std::string keys;
    for (int i = 0; i < count / 2; ++i) keys += pair;
    send(program, keys);
    program.read_until_quiet(std::chrono::milliseconds(300));
    return double(cpu_ns(program.pid()) - before) / 1e6 / count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: card_bench QUORVAN [KEYS]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    PtyProgram program(argv[1], bench::environment());
    program.wait_for_output("(Y/N)");
    send(program, road);
    if (!program.wait_for_output(offer)) {
        std::fprintf(stderr, "card_bench: no offer of the insert\n");
        return 1;
    }
    // At the entry: the cursor moved left and right again over a letter typed there, keys
    // of the same length as the card's.
    send(program, "a");
    const double entry = cpu_per_key(program, std::string(left) + right, count);
    // On the card: a row down and up again.
    send(program, "\x7f");
    const std::size_t from = program.output().size();
    send(program, f2);
    program.wait_for_output("RANGE CARD", from);
    // Two steps shorter: 25 yd, more rows than the screen holds, so that Down and Up move
    // the table.
    send(program, "--");
    const double card = cpu_per_key(program, std::string(down) + up, count);
    const double refused = cpu_per_key(program, "xx", count);
    std::printf("CPU per key: at an entry %.4f ms, on the range card %.4f ms (%.2f x the entry's; goal 2 x)\n", entry,
                card, card / entry);
    std::printf("             a key the card refuses %.4f ms (%.2f x the entry's)\n", refused, refused / entry);

    // A paste into the card: characters it refuses, one bell each.
    program.read_until_quiet(std::chrono::milliseconds(200));
    const long long cpu_before = cpu_ns(program.pid());
    const auto start = Clock::now();
    send(program, std::string(paste_size, 'x'));
    program.read_until_quiet(std::chrono::milliseconds(300));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count() - 0.3;
    std::printf("A paste of %d characters into the card: %.2f s to silence, %.0f ms of CPU (goal under 2 s)\n",
                paste_size, wall, double(cpu_ns(program.pid()) - cpu_before) / 1e6);

    // The hit view: G1, a 12 x 12 in target, 10 ft/s, groups of 1 MOA of 5 shots.
    send(program, "mg12x12\r10\r\r\r\r\r1\r\r");
    for (int page = 0; page < pages_to_top; ++page) send(program, page_up);
    program.read_until_quiet(std::chrono::milliseconds(300));
    std::vector<double> shown;
    std::vector<double> scrolled;
    for (int round = 0; round < hit_rounds; ++round) {
        auto begun = Clock::now();
        send(program, to_hit_view);
        if (!program.wait_for_text(hit_rule)) {
            std::fprintf(stderr, "card_bench: no hit view\n%s", program.screen_text().c_str());
            return 1;
        }
        shown.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
        // A row down, within the rows worked out; then one past them.
        send(program, down);
        program.read_until_quiet(std::chrono::milliseconds(200));
        begun = Clock::now();
        send(program, down);
        if (!program.wait_for_text(row_past_them)) {
            std::fprintf(stderr, "card_bench: no row past the first page\n%s", program.screen_text().c_str());
            return 1;
        }
        scrolled.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
        // Back to the top and to the first view.
        send(program, std::string(up) + up + "c");
        program.read_until_quiet(std::chrono::milliseconds(200));
    }
    std::printf(
        "The hit view, 10,000 samples: shown in %.1f ms, a row past the rows worked out in %.1f ms "
        "(median of %d)\n",
        bench::median(shown), bench::median(scrolled), hit_rounds);
    return 0;
}
