// The range card's cost per key in the real program on a pseudo-terminal, beside its
// yardstick, a key at an entry:
//   - the CPU per key at the offer of the insert (Left and Right, each moving the cursor)
//     and on the card (Down and Up, each moving the table a row at a step of 25 yd, and
//     a key the card refuses with the bell), from /proc/<pid>/schedstat;
//   - a paste of 50,000 characters into the card (each a key the card refuses), from the
//     paste to the card's silence.
//
//   card_bench QUORVAN [KEYS]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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
    return 0;
}
