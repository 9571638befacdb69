// The chance of a hit on the range card.
#include "card/card_hit_view.h"

#include <algorithm>
#include <span>

#include "card/card_figures.h"

namespace quorvan {

namespace {

// A figure in the program's units as the card shows it: "10 ft/s", "3.048 m/s".
std::string shown(double imperial, Quantity quantity, Units units) {
    return free_text(in_units(static_cast<float>(imperial), quantity, units)) + " " +
           std::string(unit_name(quantity, units));
}

// A circle's diameter is held in the target's width, and its height is not read. For a rectangle
// the unit is written once, after the height.
std::string target_text(const Target& target, Units units) {
    if (target.shape == TargetShape::circle) return shown(target.width, Quantity::length, units) + " circle";
    return free_text(in_units(static_cast<float>(target.width), Quantity::length, units)) + " x " +
           shown(target.height, Quantity::length, units) + " target";
}

// The separator goes in only once the line has text, so none leads or trails.
std::string joined(const std::vector<std::string>& items, std::string_view between) {
    std::string line;
    for (const std::string& item : items) line += (line.empty() ? "" : std::string(between)) + item;
    return line;
}

}  // namespace

CardHitRows::CardHitRows(const LoadData& load, const CardView& view, const std::vector<float>& ranges)
    : hit_(view.hit) {
    // Without a target or a point-mass model shot_ stays unset, and work_out and fill then do
    // nothing: the rows keep the hit figures they had.
    if (!hit_.target || !view.model.kind.point_mass()) return;
    shot_ = point_mass_shot(card_load(load, view), view.model, from_units(view.wind, Quantity::wind, view.units));
    yards_.reserve(ranges.size());
    // The ranges are turned into yards once, in the order given, so an index into yards_ is also
    // the index of the card's row.
    for (const float range : ranges) yards_.push_back(model_range(load, range, view.units));
}

// Works out the first `count` ranges, cut to those there are. A longer count flies them again from
// the first range and replaces worked_; a count already covered returns at once.
void CardHitRows::work_out(std::size_t count) {
    count = std::min(count, yards_.size());
    if (!shot_ || count <= worked_.size()) return;
    const std::span<const double> ranges(yards_.data(), count);
    // When the chance cannot be worked out, `count` default rows take its place, so that fill
    // still has a row at its index and the same count is not tried again.
    worked_ =
        hit_chance(*shot_, ranges, *hit_.target, hit_.uncertainty, hit_.sampling).value_or(std::vector<HitRow>(count));
}

void CardHitRows::fill(std::size_t index, CardRow& row) {
    if (!shot_ || index >= yards_.size()) return;
    // Rows are worked out on demand, with card_table_rows more than the one asked for, so filling
    // the following rows of a screen does not start the sampling again for each.
    if (index >= worked_.size()) work_out(index + 1 + static_cast<std::size_t>(card_table_rows));
    const HitRow& hit = worked_[index];
    // A row the sampling has no figures for leaves the card's row untouched.
    if (!hit.figured) return;
    row.hit_pct = static_cast<float>(hit.hit_pct);
    row.spread_v = static_cast<float>(hit.spread_v);
    row.spread_h = static_cast<float>(hit.spread_h);
}

std::string hit_rule_text(const CardView& view) {
    const std::optional<Target>& target = view.hit.target;
    if (!target) return "No target: G sets one and the shot's uncertainties";
    const std::string what = target_text(*target, view.units);
    // The target is still named, so the user sees it is kept while another model is chosen.
    if (!view.model.kind.point_mass()) return what + ": the chance flies a point-mass model, M chooses one";
    return what + ", " + std::to_string(view.hit.sampling.samples) + " samples, seed " +
           std::to_string(view.hit.sampling.seed);
}

std::string hit_uncertainty_text(const CardView& view, std::size_t room) {
    const CardHit& hit = view.hit;
    if (!hit.target) return {};
    const ShotUncertainty& u = hit.uncertainty;
    const Units units = view.units;
    // Each uncertainty given, with its words and without them.
    std::vector<std::string> worded;
    // Both lists are filled together, so they hold the same figures in the same order and either
    // can make the line.
    std::vector<std::string> bare;
    const auto add = [&](std::string_view words, std::string figure) {
        worded.push_back(std::string(words) + figure);
        bare.push_back(std::move(figure));
    };
    // An uncertainty of 0 counts as not given and is left out.
    if (u.velocity > 0) add("velocity ", shown(u.velocity, Quantity::velocity, units));
    if (u.coefficient > 0) add("coefficient ", free_text(static_cast<float>(u.coefficient)) + " %");
    if (u.wind > 0) add("wind ", shown(u.wind, Quantity::wind, units));
    if (u.wind_angle > 0) add("direction ", free_text(static_cast<float>(u.wind_angle)) + " deg");
    if (u.range > 0) add("range ", shown(u.range, Quantity::range, units));
    std::string group;
    if (hit.group > 0)
        group = "group " + free_text(hit.group) + " MOA of " + std::to_string(hit.group_shots) + " shots";
    if (worded.empty() && group.empty()) {
        return std::string("Nothing uncertain: G sets the shot's uncertainties").substr(0, room);
    }
    // The one-sigma figures with their words where they fit, the group's extreme spread after them.
    const auto line_of = [&](const std::vector<std::string>& figures) {
        const std::string sigma = figures.empty() ? "" : "One sigma " + joined(figures, ", ");
        if (group.empty()) return sigma;
        // With no one-sigma figures the group opens the line and takes a capital: "group 1.5 MOA
        // of 5 shots" becomes "Group 1.5 MOA of 5 shots".
        return sigma.empty() ? "Group" + group.substr(std::string_view("group").size()) : sigma + "; " + group;
    };
    const std::string worded_line = line_of(worded);
    // The words go first when room is short, and only then is the line cut, so the result is never
    // longer than `room`.
    return (worded_line.size() <= room ? worded_line : line_of(bare)).substr(0, room);
}

}  // namespace quorvan
