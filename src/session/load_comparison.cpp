// Two loads of the book side by side: their cards flown with the options given, their
// chance of a first hit by range in two columns, as text, CSV or JSON.
#include "session/load_comparison.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "book/book_files.h"
#include "book/shot_string.h"
#include "card/card_planning.h"
#include "card/card_solve_plan.h"
#include "card/card_writers.h"
#include "console/fields.h"
#include "console/number_format.h"
#include "console/printable.h"
#include "flight/group_spread.h"

namespace quorvan {

namespace {

// Turns two loads and one set of card options into a table of hit chances. comparison_request vets
// the options, compare_loads plans a card for each load and fills in the spreads its bench gives,
// and write_comparison picks the writer. Row i of the merged ranges is row i of both plans' hits,
// which is what lets the writers walk them by one index. For that, the spreads must be settled and
// the ranges merged before the hits are worked out. A failure at any stage comes back as a Refusal
// in the variant, and no partial comparison is returned.
constexpr int pct_decimals = 1;
constexpr std::string_view no_figure = "-";
constexpr int range_edge = 7;     // the right edge of the text table's range
constexpr int column_width = 10;  // and of each load's column after it

// The load's answer as the entry took it.
std::optional<float> answer_number(const std::string& answer) {
    const NumberField field = parse_number_field(answer);
    // Text the number parser refuses gives no value, and the caller decides whether that matters.
    if (field.refusal != FieldRefusal::none) return std::nullopt;
    return field.value;
}

// The request of the options with the load's answers in it.
std::variant<CardRequest, Refusal> load_request(const BookLoad& load, const CardRequest& options) {
    // Works on a copy, so one load's answers cannot leak into the request of the other.
    CardRequest request = options;
    const BookAnswers& a = load.answers;
    // Pairs each answer with the request member it fills, so one loop converts them all and the
    // first unreadable one refuses the load by its number.
    const std::pair<const std::string*, std::optional<float> CardRequest::*> answers[] = {
        {&a.velocity, &CardRequest::velocity},
        {&a.zero, &CardRequest::zero},
        {&a.sight, &CardRequest::sight},
        {&a.weight, &CardRequest::weight},
    };
    for (const auto& [answer, field] : answers) {
        const std::optional<float> value = answer_number(*answer);
        if (!value) return Refusal{"load " + std::to_string(load.id) + ": '" + shown_text(*answer) + "' is no number"};
        // The book keeps the answers in the program's units; the card takes them in its own.
        request.*field = typed_figure(*value, field, options.units.value_or(Units::imperial));
    }
    // The diameter beside the coefficient is the bullet's, for its spin.
    if (const std::optional<float> diameter = answer_number(a.diameter); diameter && *diameter > 0) {
        // Unlike the four answers above, a diameter that is unreadable or not above zero does not
        // refuse the load; the request keeps what the options gave.
        request.diameter = *diameter;
    }
    // Taken from the load's own coefficient, not parsed from an answer's text.
    request.coefficient = load.coefficient;
    return request;
}

// The figure of a hit row, or none when the row has none.
std::optional<std::string> hit_text(const CardPlan& plan, std::size_t index) {
    // None covers both an index beyond the hits, as when the list is empty, and a row that was not
    // figured. Each writer marks it in its own way: a dash in text, an empty field in CSV, null in
    // JSON.
    const std::vector<HitRow>& hits = plan.solve.hits;
    if (index >= hits.size() || !hits[index].figured) return std::nullopt;
    return rounded(static_cast<float>(hits[index].hit_pct), pct_decimals);
}

// An empty cartridge drops the brackets too: "Load 3 (308 Win)" or just "Load 3".
std::string load_name(const ComparedLoad& compared) {
    const std::string cartridge = shown_text(compared.load.answers.cartridge);
    return "Load " + std::to_string(compared.load.id) + (cartridge.empty() ? "" : " (" + cartridge + ")");
}

// What the card took from the bench, as the headings say it.
std::string bench_words(const BenchSpread& spread) {
    // With both figures from the bench it reads, for example, "the velocity SD pooled from 2
    // strings, the precision from 1 group". It stays empty when the card took nothing from the
    // bench, and the heading then leaves the line out.
    std::string words;
    const auto plural = [](int count, std::string_view one) {
        return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
    };
    if (spread.velocity_sd) words = "the velocity SD pooled from " + plural(spread.strings, "string");
    if (spread.precision) {
        words += (words.empty() ? "" : ", ") + std::string("the precision from ") + plural(spread.groups, "group");
    }
    return words;
}

// The headings of a comparison: the target and the samples once, then each load.
std::vector<std::string> comparison_heading(const LoadComparison& comparison) {
    std::vector<std::string> lines{"Load " + std::to_string(comparison.loads[0].load.id) + " against load " +
                                   std::to_string(comparison.loads[1].load.id)};
    // Must match the start of the line solve_heading writes. The match lifts that line to the top
    // once, from the first load, and keeps it out of each load's own lines; if the wording stopped
    // matching, it would appear under both loads instead.
    constexpr std::string_view target_line = "Chance of a first hit on";
    for (const std::string& line : solve_heading(comparison.loads[0].plan)) {
        if (line.starts_with(target_line)) lines.push_back(line);
    }
    for (const ComparedLoad& compared : comparison.loads) {
        lines.push_back(load_name(compared) + ": " + card_load_line(compared.plan));
        for (const std::string& line : solve_heading(compared.plan)) {
            // Lines already indented keep their own indent; the others get two blanks, so they all
            // sit under the load's name.
            if (!line.starts_with(target_line)) lines.push_back(line.starts_with("  ") ? line : "  " + line);
        }
        const std::string bench = bench_words(compared.from_bench);
        if (!bench.empty()) lines.push_back("  from the book: " + bench);
        if (compared.plan.solve.hits.empty()) lines.push_back("  its zero cannot be reached: no chance worked out");
    }
    return lines;
}

void write_text(std::ostream& out, const LoadComparison& comparison) {
    const CardPlan& plan = comparison.loads[0].plan;
    for (const std::string& line : comparison_heading(comparison)) out << line << "\n";
    out << card_model_line(plan) << "\n\n";
    // The right edges come to 7, 17 and 27 characters, shared by both heading lines and the rows.
    const int first = range_edge + column_width;
    const int second = first + column_width;
    out << right_aligned({{range_edge, "Range"},
                          {first, "Load " + std::to_string(comparison.loads[0].load.id)},
                          {second, "Load " + std::to_string(comparison.loads[1].load.id)}})
        << "\n"
        << right_aligned(
               {{range_edge, std::string(unit_name(Quantity::range, plan.units))}, {first, "Hit %"}, {second, "Hit %"}})
        << "\n";
    for (std::size_t i = 0; i < comparison.ranges.size(); ++i) {
        out << right_aligned({{range_edge, rounded(comparison.ranges[i], 0)},
                              {first, hit_text(comparison.loads[0].plan, i).value_or(std::string(no_figure))},
                              {second, hit_text(comparison.loads[1].plan, i).value_or(std::string(no_figure))}})
            << "\n";
    }
}

void write_csv(std::ostream& out, const LoadComparison& comparison) {
    // The headings go out as lines beginning with "# ", so a reader of the CSV has to skip them
    // before the column names.
    for (const std::string& line : comparison_heading(comparison)) out << "# " << line << "\n";
    // The numbers in hit_pct_1 and hit_pct_2 are positions in the comparison, not the loads'
    // numbers in the book; those are in the headings above.
    out << key_in("range", Quantity::range, comparison.loads[0].plan.units) << ",hit_pct_1,hit_pct_2\n";
    for (std::size_t i = 0; i < comparison.ranges.size(); ++i) {
        // A load without a figure leaves its field empty but keeps the comma, so the columns hold:
        // 300,,41.2 when only the second load has one.
        out << float_text(comparison.ranges[i]) << "," << hit_text(comparison.loads[0].plan, i).value_or("") << ","
            << hit_text(comparison.loads[1].plan, i).value_or("") << "\n";
    }
}

void write_json(std::ostream& out, const LoadComparison& comparison) {
    const CardPlan& plan = comparison.loads[0].plan;
    // The target and the sampling come from the options shared by both loads, so the first plan's
    // setting serves for both.
    const HitSetting& hit = *plan.solve.hit;
    const Units units = plan.units;
    const std::string length_unit(unit_name(Quantity::length, units));
    out << "{\"target\": {\"shape\": \"" << (hit.target.shape == TargetShape::circle ? "circle" : "rectangle")
        << "\", \"" << key_in("width", Quantity::length, units)
        << "\": " << float_text(in_units(static_cast<float>(hit.target.width), Quantity::length, units)) << ", \""
        << key_in("height", Quantity::length, units)
        << "\": " << float_text(in_units(static_cast<float>(hit.target.height), Quantity::length, units))
        << "}, \"samples\": " << hit.sampling.samples << ", \"seed\": " << hit.sampling.seed << ",\n \"loads\": [";
    // Empty before the first element and a comma after it, which avoids a trailing comma; it is
    // reset before the rows for the same reason.
    const char* separator = "";
    for (const ComparedLoad& compared : comparison.loads) {
        // The spreads the hits were worked out with, typed or from the bench. The string and group
        // counts beside them are 0 when the bench did not supply the figure. Precision stays in
        // MOA whatever the units.
        const ShotUncertainty& u = compared.plan.solve.hit->uncertainty;
        out << separator << "\n  {\"id\": " << compared.load.id
            << ", \"cartridge\": " << json_string(compared.load.answers.cartridge) << ", \""
            << key_in("velocity_sd", Quantity::velocity, units)
            << "\": " << float_text(in_units(static_cast<float>(u.velocity), Quantity::velocity, units))
            << ", \"precision_moa\": " << float_text(static_cast<float>(u.precision))
            << ", \"velocity_sd_strings\": " << compared.from_bench.strings
            << ", \"precision_groups\": " << compared.from_bench.groups << "}";
        separator = ",";
    }
    out << "],\n \"rows\": [";
    separator = "";
    const std::string range_key = key_in("range", Quantity::range, units);
    for (std::size_t i = 0; i < comparison.ranges.size(); ++i) {
        out << separator << "\n  {\"" << range_key << "\": " << float_text(comparison.ranges[i]);
        // Writes the loads by position, so hit_pct_1 belongs to the first entry of the loads
        // array. The rounded text goes out unquoted, as a number, or as null.
        for (std::size_t which = 0; which < comparison.loads.size(); ++which) {
            out << ", \"hit_pct_" << which + 1
                << "\": " << hit_text(comparison.loads[which].plan, i).value_or(std::string("null"));
        }
        out << "}";
        separator = ",";
    }
    out << "]}\n";
}

}  // namespace

BenchSpread bench_spread(const BookLoad& load) {
    BenchSpread spread;
    std::vector<ShotStringFigures> strings;
    for (const BookString& string : load.strings) {
        // Strings that are refused or give no deviation are left out before pooling, so the count
        // below covers just those that entered the pooled figure.
        if (refuse_shots(string.velocities)) continue;
        const ShotStringFigures figures = shot_string_figures(string.velocities);
        if (!figures.deviation) continue;
        strings.push_back(figures);
    }
    spread.velocity_sd = pooled_deviation(strings);
    // The count is kept only beside a pooled figure; otherwise it stays 0.
    if (spread.velocity_sd) spread.strings = static_cast<int>(strings.size());
    // Each group's one sigma, weighted by the inverse of its variance: a group of n shots
    // tells sigma within deviation / mean of its extreme spread.
    double weighted = 0;
    double weights = 0;
    for (const BookGroup& group : load.groups) {
        const std::optional<ExtremeSpread> expected = extreme_spread_of(group.shots);
        const std::optional<double> sigma = group_sigma(group_moa(group), group.shots);
        // The deviation must be above zero because the weight divides by its square; the negated
        // test also turns away a NaN.
        if (!expected || !sigma || !(expected->deviation > 0)) continue;
        const double relative = expected->deviation / expected->mean;
        // A relative deviation of 0.5 weighs 1 / 0.25 = 4 and one of 0.25 weighs 16. Two such
        // groups with sigmas of 0.4 and 0.3 give (1.6 + 4.8) / 20 = 0.32, nearer the one that
        // tells more.
        const double weight = 1 / (relative * relative);
        weighted += weight * *sigma;
        weights += weight;
        ++spread.groups;
    }
    // With no usable group the sum of weights is 0, so the division is skipped and precision stays
    // unset.
    if (spread.groups > 0) spread.precision = weighted / weights;
    return spread;
}

// Compares whole names, so a longer option that merely begins like one of these is not caught. The
// caller must cut off any "=value" first.
bool is_load_option(std::string_view name) {
    constexpr std::string_view own[] = {"--velocity", "--zero",        "--coefficient", "--diameter",
                                        "--weight",   "--type",        "--sight",       "--bands",
                                        "--solve",    "--velocity-at", "--observed"};
    return std::find(std::begin(own), std::end(own), name) != std::end(own);
}

std::variant<CardRequest, Refusal> comparison_request(std::span<const std::string_view> options) {
    for (const std::string_view option : options) {
        // Reduces "--zero=100" to "--zero"; without an equals sign, find gives npos and the whole
        // word is kept. This runs before the parser, so a load's own option is refused with its
        // reason and never reaches the request.
        const std::string_view name = option.substr(0, option.find('='));
        if (is_load_option(name)) {
            return Refusal{printable(name) + " is each load's own: the book's answers give it, and truing is a card's"};
        }
    }
    CardRequest typed;
    if (auto refusal = parse_card_args(options, typed)) return *refusal;
    if (typed.format == CardFormat::svg || typed.format == CardFormat::pdf)
        return Refusal{"a comparison is written as text, csv or json"};
    // The later steps read each plan's hit setting without testing it, so a request without a
    // target must stop here.
    if (!typed.solve.target) return Refusal{"a comparison needs --target WxH or --target-circle D"};
    // Filled in before the check below, which reads the model. A model without a drag function
    // passes that check.
    if (!typed.model) typed.model = CardModelKind::g1;
    if (const std::optional<DragFunction>& drag = typed.model->drag();
        drag && asks_own_coefficient(drag_model(*drag))) {
        return Refusal{"the book's coefficients are G1 ones: --model " + std::string(drag_model(*drag).word) +
                       " would fly them as another model's"};
    }
    return typed;
}

std::variant<LoadComparison, Refusal> compare_loads(const BookLoad& first, const BookLoad& second,
                                                    const CardRequest& typed) {
    LoadComparison comparison;
    // The order of the arguments fixes which load is column 1 and which is column 2 in all the
    // outputs.
    const BookLoad* loads[] = {&first, &second};
    for (std::size_t i = 0; i < comparison.loads.size(); ++i) {
        ComparedLoad& compared = comparison.loads[i];
        // Copied in, so the finished comparison does not depend on the caller's loads.
        compared.load = *loads[i];
        auto request = load_request(compared.load, typed);
        if (const Refusal* refusal = std::get_if<Refusal>(&request)) return *refusal;
        auto planned = plan_card(std::get<CardRequest>(request));
        if (Refusal* refusal = std::get_if<Refusal>(&planned)) {
            // The planner's reason gets the load's number here; the refusals of load_request
            // already carry it.
            refusal->message = "load " + std::to_string(compared.load.id) + ": " + refusal->message;
            return *refusal;
        }
        compared.plan = std::move(std::get<CardPlan>(planned));
        // What is typed holds for both loads; what is not, each load's bench gives.
        const BenchSpread bench = bench_spread(compared.load);
        // A reference into the plan, so the assignments below change what work_out_hits will read.
        ShotUncertainty& u = compared.plan.solve.hit->uncertainty;
        // A typed figure wins for both loads. With none typed and none from the bench, the plan
        // keeps the value it was made with. from_bench records only what was taken, so the
        // headings do not credit strings or groups that went unused.
        if (!typed.solve.velocity_sd && bench.velocity_sd) {
            u.velocity = *bench.velocity_sd;
            compared.from_bench.velocity_sd = bench.velocity_sd;
            compared.from_bench.strings = bench.strings;
        }
        if (!typed.solve.group && bench.precision) {
            u.precision = *bench.precision;
            // The precision no longer comes from the plan's own group figure, so that figure is
            // cleared with it.
            compared.plan.solve.hit->group = 0;
            compared.from_bench.precision = bench.precision;
            compared.from_bench.groups = bench.groups;
        }
    }
    const std::vector<float>& a = comparison.loads[0].plan.ranges;
    const std::vector<float>& b = comparison.loads[1].plan.ranges;
    // Both lists must be in ascending order for the union. A range found in both is kept once:
    // 100, 200, 300 with 200, 300, 400 gives 100, 200, 300, 400.
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(comparison.ranges));
    // Comes last because it needs the final spreads and the merged list. Both plans get the same
    // ranges, including those only the other card had, so their rows line up.
    for (ComparedLoad& compared : comparison.loads) work_out_hits(compared.plan, comparison.ranges);
    return comparison;
}

void write_comparison(std::ostream& out, const LoadComparison& comparison) {
    // Both plans were made from the same options, so the first one's format decides. The two
    // drawing formats, refused by comparison_request, would fall through to the text table.
    switch (comparison.loads[0].plan.format) {
    case CardFormat::csv:
        write_csv(out, comparison);
        return;
    case CardFormat::json:
        write_json(out, comparison);
        return;
    case CardFormat::svg:
    case CardFormat::pdf:
    case CardFormat::text:
        break;
    }
    write_text(out, comparison);
}

}  // namespace quorvan
