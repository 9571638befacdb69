// The expected extreme spread of n shots from a circular normal distribution has no
// closed form beyond two shots (sqrt(pi) sigma, from the Rayleigh distance of two): these
// figures were worked out by sampling 20 million groups of each count, so each mean is
// within 0.0003 sigma and each deviation within 0.0002. A test samples them again.
#include "flight/group_spread.h"

#include <iterator>

namespace quorvan {

namespace {

// shots, mean extreme spread, its standard deviation; in sigmas per axis.
constexpr ExtremeSpread extreme_spreads[] = {
    {2, 1.7725, 0.9265},  // sqrt(pi) and sqrt(4 - pi): the distance of two shots
    {3, 2.4085, 0.8921},  {4, 2.7938, 0.8559},  {5, 3.0658, 0.8269},  {6, 3.2749, 0.8033},  {7, 3.4440, 0.7840},
    {8, 3.5852, 0.7678},  {9, 3.7062, 0.7538},  {10, 3.8115, 0.7414}, {11, 3.9051, 0.7309}, {12, 3.9885, 0.7213},
    {13, 4.0641, 0.7127}, {14, 4.1327, 0.7047}, {15, 4.1961, 0.6975}, {16, 4.2547, 0.6910}, {17, 4.3088, 0.6850},
    {18, 4.3592, 0.6794}, {19, 4.4067, 0.6744}, {20, 4.4514, 0.6694}, {21, 4.4932, 0.6649}, {22, 4.5329, 0.6607},
    {23, 4.5707, 0.6568}, {24, 4.6065, 0.6529}, {25, 4.6405, 0.6492}, {26, 4.6734, 0.6456}, {27, 4.7042, 0.6425},
    {28, 4.7343, 0.6396}, {29, 4.7627, 0.6364}, {30, 4.7900, 0.6336},
};

static_assert(std::size(extreme_spreads) == most_group_shots - fewest_group_shots + 1);

}  // namespace

std::optional<ExtremeSpread> extreme_spread_of(int shots) {
    if (shots < fewest_group_shots || shots > most_group_shots) return std::nullopt;
    return extreme_spreads[shots - fewest_group_shots];
}

std::optional<double> group_sigma(double extreme_spread, int shots) {
    const std::optional<ExtremeSpread> spread = extreme_spread_of(shots);
    if (!spread) return std::nullopt;
    return extreme_spread / spread->mean;
}

}  // namespace quorvan
