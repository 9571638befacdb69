// Two loads of the book side by side: each load's card flown with its own answers and
// the card's options given, and its chance of a first hit at the same ranges. A load's
// velocity SD and group come from its chronograph strings and groups when not typed.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "book/book_load.h"
#include "card/card_plan.h"

namespace quorvan {

// What a load's bench says of its spread: the velocity SD pooled from its strings and
// the rifle's precision from its groups; none where the bench has nothing.
struct BenchSpread {
    std::optional<double> velocity_sd;  // ft/s
    int strings = 0;                    // the strings it was pooled from
    std::optional<double> precision;    // MOA, one sigma per axis
    int groups = 0;                     // the groups it came from
};

// The spread of the load's strings (the pooled SD of those with two shots or more) and
// of its groups of 2 to 30 shots (each group's one sigma, weighted by how closely a group
// of its shots tells it).
BenchSpread bench_spread(const BookLoad& load);

// One load's card with the options, its hits worked out at the comparison's ranges.
struct ComparedLoad {
    BookLoad load;
    CardPlan plan;
    BenchSpread from_bench;  // what of it the card took: a figure typed is taken over it
};

struct LoadComparison {
    std::array<ComparedLoad, 2> loads;
    std::vector<float> ranges;  // the card's units: every range of both cards
};

// The card's options that are each load's own, refused in a comparison.
bool is_load_option(std::string_view name);

// The request of a comparison's options (the card's, but for the load's own; a target
// needed; the G1 model unless another is given), or why not (status 2).
std::variant<CardRequest, Refusal> comparison_request(std::span<const std::string_view> options);

// The two loads' cards with the options typed, their hits worked out at every range of
// both; or why a load cannot be a card (status 2).
std::variant<LoadComparison, Refusal> compare_loads(const BookLoad& first, const BookLoad& second,
                                                    const CardRequest& typed);

// The comparison as the plans' format says: an aligned table, CSV
// (range_yd,hit_pct_1,hit_pct_2) or JSON.
void write_comparison(std::ostream& out, const LoadComparison& comparison);

}  // namespace quorvan
