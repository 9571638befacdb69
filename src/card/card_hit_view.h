// The chance of a hit on the range card: worked out for the rows its hit view and its
// paper show, and the words that say what it is the chance of.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "card/card_row.h"
#include "card/card_view.h"
#include "flight/point_mass.h"
#include "load/load_data.h"

namespace quorvan {

// The chance of a hit at a card's ranges (in its units, nearest first), worked out when a
// row first asks for it: the shots are flown to that row and a page beyond, and again
// further when a row past them is asked for. A row's figures depend only on the ranges up
// to it, so rows worked out further give the nearer ones the same figures, and the paper
// the screen's.
class CardHitRows {
public:
    CardHitRows(const LoadData& load, const CardView& view, const std::vector<float>& ranges);

    // Whether the card works a chance out: a target set on a point-mass card.
    bool figured() const { return shot_.has_value(); }

    // The chance at the first `count` ranges worked out at once (the paper's rows).
    void work_out(std::size_t count);

    // The chance and the spread at ranges[index] into `row`, where the shots reach it.
    void fill(std::size_t index, CardRow& row);

private:
    std::optional<Shot> shot_;
    CardHit hit_;
    std::vector<double> yards_;
    std::vector<HitRow> worked_;  // the rows of the first ranges, once worked out
};

// The hit view's words in the rule: the target, the samples and the seed; or how to set a
// target; or what the chance needs.
std::string hit_rule_text(const CardView& view);

// The uncertainties the chance is worked out with, in at most `room` columns: "One sigma
// velocity 10 ft/s, wind 2 mph; group 1 MOA of 5 shots". Empty without a target.
std::string hit_uncertainty_text(const CardView& view, std::size_t room);

}  // namespace quorvan
