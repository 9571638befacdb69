// What the in-process benchmarks share: the median time of a piece of work, and the
// median wall time of a whole run of the program, its output to /dev/null.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// The median over `rounds` of the mean time of one call of `work` in a batch of
// `batch` calls, in the unit of `Unit` (std::milli, std::micro).
template <typename Unit, typename Work>
double median_time(int rounds, int batch, Work work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) work();
        times.push_back(std::chrono::duration<double, Unit>(Clock::now() - start).count() / batch);
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

// The median wall time of `rounds` runs of the program with `args`, its output to
// /dev/null, in ms; -1 when it cannot be started.
inline double process_ms(const std::string& program, std::vector<std::string> args, int rounds) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&actions);
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

}  // namespace bench
