// The hit chance by Monte Carlo: every drawn shot is flown once, to the farthest range,
// by the point-mass model at the nominal shot's launch angle (the rifle's zero), and read
// at each range. The shots are drawn from a stream of their own, seeded by the seed and
// their number, and counted in blocks summed in order: the figures do not depend on the
// threads that fly the blocks.
#include "flight/hit_chance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "flight/angles.h"

namespace quorvan {

namespace {

constexpr int block_samples = 128;
constexpr unsigned most_threads = 16;
// A misjudged range is never taken for less than this.
constexpr double nearest_estimate = 1;  // yd

// The shots' random numbers: xoshiro256** seeded by splitmix64, and normal deviates by
// Marsaglia's polar method; written out so that the same seed draws the same shots with
// any standard library.
class Draws {
public:
    Draws(std::uint64_t seed, std::uint64_t sample) {
        std::uint64_t mix = seed ^ (sample * 0x9E3779B97F4A7C15ULL);
        for (std::uint64_t& word : state_) word = splitmix(mix);
    }

    double normal() {
        if (spare_) {
            const double value = *spare_;
            spare_.reset();
            return value;
        }
        for (;;) {
            const double u = 2 * uniform() - 1;
            const double v = 2 * uniform() - 1;
            const double s = u * u + v * v;
            if (s >= 1 || s == 0) continue;
            const double factor = std::sqrt(-2 * std::log(s) / s);
            spare_ = v * factor;
            return u * factor;
        }
    }

private:
    static std::uint64_t splitmix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    // In [0, 1), 53 random bits.
    double uniform() {
        const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotate(state_[3], 45);
        return static_cast<double>(result >> 11) * 0x1.0p-53;
    }

    std::uint64_t state_[4];
    std::optional<double> spare_;
};

// What the blocks count at each range.
struct Tally {
    std::int64_t hits = 0;
    std::int64_t flown = 0;  // shots that reached the range, whose impacts are summed
    double up = 0;
    double up_squares = 0;
    double side = 0;
    double side_squares = 0;
};

// The nominal shot as the shooter holds it: its come-up and wind hold at any range, in
// inches per yard of range.
struct Hold {
    double up = 0;
    double side = 0;
};

class HoldTable {
public:
    HoldTable(const Shot& shot, double launch_angle) : path_(shot, launch_angle) {}

    std::optional<Hold> at(double range) {
        const std::optional<FlightRow> row = path_.at(range);
        if (!row) return std::nullopt;
        return Hold{-row->path / range, -row->drift / range};
    }

private:
    FlightPath path_;
};

// Everything the blocks share, read only.
struct Sampling {
    const Shot& shot;
    double launch_angle;
    std::span<const double> ranges;  // the figured ones
    std::span<const Hold> holds;     // at each of them
    const Target& target;
    const ShotUncertainty& uncertainty;
    const HitSampling& settings;
};

void fly_block(const Sampling& s, int block, HoldTable& misjudged, std::span<Tally> tallies) {
    const int first = block * block_samples;
    const int last = std::min(first + block_samples, s.settings.samples);
    const ShotUncertainty& u = s.uncertainty;
    for (int sample = first; sample < last; ++sample) {
        Draws draws(s.settings.seed, static_cast<std::uint64_t>(sample));
        Shot shot = s.shot;
        shot.muzzle_velocity += u.velocity * draws.normal();
        shot.coefficient *= 1 + u.coefficient / 100 * draws.normal();
        shot.wind.speed_mph += u.wind * draws.normal();
        shot.wind.direction_deg += u.wind_angle * draws.normal();
        if (!shot_is_valid(shot)) continue;  // a miss everywhere
        FlightPath path(shot, s.launch_angle);
        for (std::size_t k = 0; k < s.ranges.size(); ++k) {
            const double range = s.ranges[k];
            const std::optional<FlightRow> row = path.at(range);
            if (!row) break;  // too slow from here on: misses
            Hold hold = s.holds[k];
            if (u.range > 0) {
                const double estimate = std::max(range + u.range * draws.normal(), nearest_estimate);
                const std::optional<Hold> held = misjudged.at(estimate);
                if (!held) continue;  // no come-up for that range: a miss
                hold = *held;
            }
            const double precision = inches_of_moa(u.precision, range);
            const double up = row->path + hold.up * range + precision * draws.normal();
            const double side = row->drift + hold.side * range + precision * draws.normal();
            Tally& tally = tallies[k];
            tally.hits += within_target(s.target, up, side);
            ++tally.flown;
            tally.up += up;
            tally.up_squares += up * up;
            tally.side += side;
            tally.side_squares += side * side;
        }
    }
}

double deviation(double sum, double squares, std::int64_t count) {
    if (count < 2) return 0;
    const double mean = sum / static_cast<double>(count);
    return std::sqrt(std::max(0.0, squares / static_cast<double>(count) - mean * mean));
}

}  // namespace

bool within_target(const Target& target, double up, double side) {
    if (target.shape == TargetShape::circle) return up * up + side * side <= target.width * target.width / 4;
    return std::abs(up) <= target.height / 2 && std::abs(side) <= target.width / 2;
}

std::optional<std::vector<HitRow>> hit_chance(const Shot& shot, std::span<const double> ranges, const Target& target,
                                              const ShotUncertainty& uncertainty, const HitSampling& settings) {
    if (!shot_is_valid(shot)) return std::nullopt;
    const std::optional<double> launch_angle = solve_zero(shot);
    if (!launch_angle) return std::nullopt;

    // The rows the nominal shot reaches, and its holds there.
    std::vector<HitRow> rows(ranges.size());
    std::vector<double> figured;
    std::vector<Hold> holds;
    std::vector<std::size_t> row_of;
    HoldTable nominal(shot, *launch_angle);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        rows[i].range = ranges[i];
        if (!(ranges[i] > 0)) continue;
        const std::optional<Hold> hold = nominal.at(ranges[i]);
        if (!hold) continue;
        rows[i].figured = true;
        figured.push_back(ranges[i]);
        holds.push_back(*hold);
        row_of.push_back(i);
    }
    // The draws run in increasing range order along each path.
    std::vector<std::size_t> order(figured.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return figured[a] < figured[b]; });
    std::vector<double> sorted_ranges;
    std::vector<Hold> sorted_holds;
    for (const std::size_t k : order) {
        sorted_ranges.push_back(figured[k]);
        sorted_holds.push_back(holds[k]);
    }

    const int samples = std::clamp(settings.samples, fewest_hit_samples, most_hit_samples);
    const HitSampling clamped{samples, settings.seed, settings.threads};
    const Sampling sampling{shot, *launch_angle, sorted_ranges, sorted_holds, target, uncertainty, clamped};
    const int blocks = (samples + block_samples - 1) / block_samples;
    const std::size_t width = sorted_ranges.size();
    std::vector<Tally> block_tallies(static_cast<std::size_t>(blocks) * width);

    std::atomic<int> next_block{0};
    const auto work = [&] {
        HoldTable misjudged(shot, *launch_angle);
        for (int block = next_block++; block < blocks; block = next_block++) {
            fly_block(sampling, block, misjudged,
                      std::span<Tally>(block_tallies).subspan(static_cast<std::size_t>(block) * width, width));
        }
    };
    const unsigned cores = settings.threads > 0 ? settings.threads : std::thread::hardware_concurrency();
    const unsigned threads = std::clamp(std::min(cores, static_cast<unsigned>(blocks)), 1u, most_threads);
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    helpers.clear();  // joins them

    for (std::size_t k = 0; k < width; ++k) {
        Tally total;
        for (int block = 0; block < blocks; ++block) {
            const Tally& part = block_tallies[static_cast<std::size_t>(block) * width + k];
            total.hits += part.hits;
            total.flown += part.flown;
            total.up += part.up;
            total.up_squares += part.up_squares;
            total.side += part.side;
            total.side_squares += part.side_squares;
        }
        HitRow& row = rows[row_of[order[k]]];
        row.hit_pct = 100.0 * static_cast<double>(total.hits) / samples;
        row.spread_v = deviation(total.up, total.up_squares, total.flown);
        row.spread_h = deviation(total.side, total.side_squares, total.flown);
    }
    return rows;
}

}  // namespace quorvan
