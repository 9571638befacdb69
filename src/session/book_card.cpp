#include "session/book_card.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "book/book_bench.h"
#include "book/book_files.h"
#include "book/book_store.h"
#include "book/shot_string.h"
#include "card/card_command.h"
#include "card/card_plan.h"
#include "card/card_units.h"
#include "console/number_format.h"
#include "console/printable.h"
#include "flight/group_spread.h"
#include "session/load_comparison.h"

namespace quorvan {

namespace {

constexpr std::string_view book_option = "--book";
constexpr int unusable_status = 1;
constexpr int bad_input_status = 2;
// The mean is given to the card to a tenth of a foot per second.
constexpr double velocity_tenths = 10;
constexpr double metres_per_foot = 0.3048;

bool names(std::string_view arg, std::string_view option) {
    return arg == option || (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

bool typed(std::span<const std::string_view> args, std::string_view option) {
    return std::any_of(args.begin(), args.end(), [&](std::string_view arg) { return names(arg, option); });
}

// The newest string of the load (the latest day, then the last kept), or null.
const BookString* newest_string(const BookLoad& load) {
    const BookString* newest = nullptr;
    for (const BookString& string : load.strings) {
        if (newest == nullptr || string.date >= newest->date) newest = &string;
    }
    return newest;
}

bool typed_any(std::span<const std::string_view> args, std::initializer_list<std::string_view> options) {
    return std::any_of(options.begin(), options.end(), [&](std::string_view option) { return typed(args, option); });
}

// Whether the options ask for a metric card: the options the book gives are then in its units.
bool metric_card(std::span<const std::string_view> args) {
    bool metric = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        metric = metric || args[i] == "--units=metric" ||
                 (args[i] == "--units" && i + 1 < args.size() && args[i + 1] == "metric");
    }
    return metric;
}

// A figure of the book (in its own units) as the card's option takes it.
std::string card_figure_text(double value, Quantity quantity, bool metric) {
    return metric ? float_text(in_units(static_cast<float>(value), quantity, Units::metric)) : bench_number_text(value);
}

// An answer of the form (in the program's units) as the card's option takes it: converted
// for a metric card; an answer that is no number goes as it is, for the card to refuse.
std::string card_answer_text(const std::string& answer, Quantity quantity, bool metric) {
    const std::optional<float> value = parse_float(answer);
    return metric && value ? card_figure_text(*value, quantity, metric) : answer;
}

// The number typed for `option` (--to 800 or --to=800), or none.
std::optional<float> typed_number(std::span<const std::string_view> args, std::string_view option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!names(args[i], option)) continue;
        std::string_view text = args[i] == option ? (i + 1 < args.size() ? args[i + 1] : std::string_view())
                                                  : args[i].substr(option.size() + 1);
        float value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size()) return value;
    }
    return std::nullopt;
}

// The text typed for `option` (--model g1 or --model=g1), or none.
std::optional<std::string_view> typed_text(std::span<const std::string_view> args, std::string_view option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!names(args[i], option)) continue;
        if (args[i] != option) return args[i].substr(option.size() + 1);
        if (i + 1 < args.size()) return args[i + 1];
    }
    return std::nullopt;
}

// Whether the card flies the closed form: no drag curve, and no point-mass model typed or
// given (the card's model unless one is asked).
bool flies_closed_form(const BookCardOptions& made, std::span<const std::string_view> rest) {
    if (made.curve || typed_any(rest, {"--drag-file", "--bands"})) return false;
    if (const std::optional<std::string_view> model = typed_text(rest, "--model")) return *model == "closed";
    const auto given = std::find(made.options.begin(), made.options.end(), "--model");
    return given == made.options.end() || given + 1 == made.options.end() || *(given + 1) == "closed";
}

// Takes `option` and its value out of what the book gives; whether it was there.
bool take_out(std::vector<std::string>& options, std::string_view option) {
    const auto given = std::find(options.begin(), options.end(), option);
    if (given == options.end()) return false;
    options.erase(given, given + 1 == options.end() ? given + 1 : given + 2);
    return true;
}

std::string count_of(int n, std::string_view one) {
    return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
}

}  // namespace

bool asks_for_book_card(std::span<const std::string_view> args) { return typed(args, book_option); }

BookCardOptions book_card_options(const BookLoad& load, std::span<const std::string_view> rest, bool with_truing) {
    BookCardOptions made;
    std::vector<std::string>& options = made.options;
    const bool metric = metric_card(rest);
    const auto give = [&](std::string_view option, const std::string& value) {
        const bool given = std::find(options.begin(), options.end(), option) != options.end();
        if (given || typed(rest, option) || value.empty()) return;
        options.emplace_back(option);
        options.push_back(value);
    };
    const auto note = [&](const std::string& text) { made.heading += (made.heading.empty() ? "" : "; ") + text; };
    const BookAnswers& a = load.answers;
    const BookFlight& f = load.flight;
    std::optional<double> velocity_temperature = f.velocity_temperature;
    if (const BookString* string = newest_string(load); string != nullptr && !typed(rest, "--velocity")) {
        const ShotStringFigures figures = shot_string_figures(string->velocities);
        const double mean = std::round(figures.mean * velocity_tenths) / velocity_tenths;
        give("--velocity", card_figure_text(mean, Quantity::velocity, metric));
        note(bench_number_text(mean) + " ft/s, mean of " + std::to_string(figures.shots) +
             (figures.shots == 1 ? " shot " : " shots ") + string->date);
        // The string's own powder temperature is the velocity's.
        if (string->powder_temperature) velocity_temperature = string->powder_temperature;
    }
    give("--velocity", card_answer_text(a.velocity, Quantity::velocity, metric));
    give("--zero", card_answer_text(a.zero, Quantity::range, metric));
    give("--sight", card_answer_text(a.sight, Quantity::sight, metric));
    give("--weight", card_answer_text(a.weight, Quantity::weight, metric));
    give("--diameter", a.diameter);
    // The bullet's own curve flies in place of the coefficient, unless another drag is typed.
    if (!f.curve.empty() && !typed_any(rest, {"--drag-file", "--model", "--coefficient", "--type", "--bands"})) {
        made.curve = DragCurve{f.curve, utf8_text(f.curve_name), std::nullopt, std::nullopt, std::nullopt};
        note("its drag curve");
    } else {
        give("--coefficient", float_text(load.coefficient));
    }
    if (f.twist && !typed_any(rest, {"--twist", "--twist-direction"})) {
        give("--twist", card_figure_text(*f.twist, Quantity::twist, metric));
    }
    if (f.length) {
        give("--length", card_figure_text(*f.length, Quantity::bullet_length, metric));
    }
    bool has_sensitivity = f.sensitivity || typed(rest, "--sensitivity");
    if (f.sensitivity) {
        give("--sensitivity", card_figure_text(*f.sensitivity, Quantity::sensitivity, metric));
    } else if (!has_sensitivity) {
        if (const std::optional<SensitivityFit> fit = strings_sensitivity(load.strings)) {
            give("--sensitivity", metric ? card_figure_text(fit->sensitivity, Quantity::sensitivity, metric)
                                         : float_text(static_cast<float>(fit->sensitivity)));
            note("sensitivity of " + count_of(fit->strings, "string"));
            has_sensitivity = true;
        }
    }
    // A velocity's powder temperature means something only beside a sensitivity: without
    // one the velocity flies as it was measured, and the heading says nothing of it.
    if (velocity_temperature && has_sensitivity) {
        give("--velocity-temperature", card_figure_text(*velocity_temperature, Quantity::temperature, metric));
    }
    const BookZeroDay& z = f.zero_day;
    if (z.temperature) give("--zero-temperature", card_figure_text(*z.temperature, Quantity::temperature, metric));
    if (z.pressure && !typed(rest, "--zero-altitude")) {
        give("--zero-pressure", card_figure_text(*z.pressure, Quantity::pressure, metric));
    }
    if (z.altitude && !typed(rest, "--zero-pressure") && !z.pressure) {
        give("--zero-altitude", card_figure_text(*z.altitude, Quantity::altitude, metric));
    }
    if (z.humidity) give("--zero-humidity", bench_number_text(*z.humidity));
    if (z.powder_temperature) {
        give("--zero-powder-temperature", card_figure_text(*z.powder_temperature, Quantity::temperature, metric));
    }
    // The kept truing, solved again from its observations: unless the figure it trued, or
    // other observations, are typed.
    const bool truing_typed = typed_any(rest, {"--observed", "--solve", "--velocity-at"}) ||
                              (load.truing && load.truing->solved == TruedFigure::velocity
                                   ? typed(rest, "--velocity")
                                   : typed_any(rest, {"--coefficient", "--model", "--drag-file", "--type", "--bands"}));
    // The table reaches the farthest observation; a shorter one typed leaves the truing out.
    double farthest = 0;
    if (load.truing) {
        for (const Observation& o : load.truing->observations) farthest = std::max(farthest, o.range);
    }
    const float farthest_shown =
        metric ? in_units(static_cast<float>(farthest), Quantity::range, Units::metric) : static_cast<float>(farthest);
    const std::optional<float> typed_to = typed_number(rest, "--to");
    if (with_truing && load.truing && !truing_typed && made.curve && load.truing->solved == TruedFigure::coefficient) {
        made.warning = "the load's truing is left out: it trued a coefficient, and its drag curve has none";
    } else if (with_truing && load.truing && !truing_typed && typed_to && *typed_to < farthest_shown) {
        made.warning = "the load's truing is left out: its observations reach " + float_text(farthest_shown) +
                       (metric ? " m" : " yd") + ", beyond --to";
    } else if (with_truing && load.truing && !truing_typed) {
        if (!typed(rest, "--to") && farthest_shown > default_last_range) give("--to", float_text(farthest_shown));
        const BookTruing& t = *load.truing;
        for (const Observation& o : t.observations) {
            const double range =
                metric ? in_units(static_cast<float>(o.range), Quantity::range, Units::metric) : o.range;
            const double value = metric && o.unit == ObservedUnit::inches
                                     ? in_units(static_cast<float>(o.value), Quantity::length, Units::metric)
                                     : o.value;
            options.emplace_back("--observed");
            options.push_back((metric ? float_text(static_cast<float>(range)) : bench_number_text(range)) + ":" +
                              (metric && o.unit == ObservedUnit::inches ? float_text(static_cast<float>(value))
                                                                        : bench_number_text(value)) +
                              std::string(observed_unit_word(o.unit)));
        }
        options.emplace_back("--solve");
        options.emplace_back(trued_figure_name(t.solved));
        // The truing takes a point-mass model: G1 where none is typed or flown.
        if (!made.curve && !typed(rest, "--model")) give("--model", "g1");
        note("trued " + std::string(trued_figure_name(t.solved)) + " to " +
             count_of(static_cast<int>(t.observations.size()), "observation"));
    }
    // The twist and the length are the spin's, which the closed form leaves out: the card
    // of such a load stays the closed form's, as it is without them.
    if (flies_closed_form(made, rest)) {
        const bool twist = take_out(options, "--twist");
        const bool length = take_out(options, "--length");
        if (twist || length) {
            made.warning += std::string(made.warning.empty() ? "" : "; ") +
                            "the load's twist and length are left out: the closed form has no spin "
                            "(--model g1 or g7 flies them)";
        }
    }
    return made;
}

std::variant<BookLoad, int> read_book_load(const BookPlace& place, std::int64_t id, std::string_view command,
                                           std::ostream& err) {
    if (place.path.empty()) {
        err << "quorvan " << command << ": no load book: " << printable(place.why_none) << "\n";
        return unusable_status;
    }
    BookOpening opening = open_book_store(place.path, false);
    if (opening.fault) {
        err << "quorvan " << command << ": " << printable(opening.fault->path) << ": "
            << printable(opening.fault->reason) << "\n";
        return unusable_status;
    }
    BookLoad load;
    bool found = false;
    if (opening.store) {
        if (auto fault = opening.store->read_load(id, load, found)) {
            err << "quorvan " << command << ": " << printable(fault->path) << ": " << printable(fault->reason) << "\n";
            return unusable_status;
        }
    }
    if (!found) return bad_input_status;
    return load;
}

int run_book_card(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                  std::ostream& err) {
    const auto refuse = [&](const std::string& message) {
        err << "quorvan card: " << printable(message) << "\n";
        return bad_input_status;
    };
    // The card's options but --book and its value.
    std::vector<std::string_view> rest;
    std::string_view id_text;
    bool seen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!names(args[i], book_option)) {
            rest.push_back(args[i]);
            continue;
        }
        if (seen) return refuse("--book is given twice");
        seen = true;
        if (args[i] == book_option) {
            if (i + 1 >= args.size()) return refuse("--book needs a load's ID");
            id_text = args[++i];
        } else {
            id_text = args[i].substr(book_option.size() + 1);
        }
    }
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    if (id_text.empty() || error != std::errc() || end != id_text.data() + id_text.size() || id < 1) {
        return refuse("--book '" + std::string(id_text) + "' is not a load's ID (see quorvan book)");
    }
    auto read = read_book_load(place, id, "card", err);
    if (const int* status = std::get_if<int>(&read)) {
        if (*status == bad_input_status) return refuse("--book: no load " + std::to_string(id) + " in " + place.path);
        return *status;
    }
    const BookLoad& load = std::get<BookLoad>(read);
    const BookAnswers& a = load.answers;
    BookCardOptions made = book_card_options(load, rest, true);
    std::vector<std::string>& options = made.options;
    std::string& heading = made.heading;
    const auto give = [&](std::string_view option, const std::string& value) {
        const bool given = std::find(options.begin(), options.end(), option) != options.end();
        if (given || typed(rest, option) || value.empty()) return;
        options.emplace_back(option);
        options.push_back(value);
    };
    // With a target, the hit chance's spread from the load's strings and groups where
    // none is typed: the velocity SD pooled, the groups' one sigma as that of 5-shot groups.
    if (typed(rest, "--target") || typed(rest, "--target-circle")) {
        const BenchSpread spread = bench_spread(load);
        if (spread.velocity_sd && !typed(rest, "--velocity-sd")) {
            give("--velocity-sd", bench_number_text(*spread.velocity_sd * (metric_card(rest) ? metres_per_foot : 1)));
            heading += (heading.empty() ? "" : "; ") + std::string("velocity SD of ") +
                       count_of(spread.strings, "string") + " pooled";
        }
        if (spread.precision && !typed(rest, "--group") && !typed(rest, "--group-shots")) {
            give("--group", bench_number_text(*spread.precision * extreme_spread_of(default_group_shots)->mean));
            give("--group-shots", std::to_string(default_group_shots));
            heading += (heading.empty() ? "" : "; ") + std::string("precision of ") + count_of(spread.groups, "group");
        }
    }
    std::vector<std::string_view> all(options.begin(), options.end());
    all.insert(all.end(), rest.begin(), rest.end());
    // The heading goes before the text's table only: CSV, JSON and SVG stay as the card
    // writes them.
    const auto format =
        std::find_if(rest.begin(), rest.end(), [](std::string_view arg) { return names(arg, "--format"); });
    const bool text = format == rest.end() || (*format == "--format" ? format + 1 != rest.end() && format[1] == "text"
                                                                     : *format == "--format=text");
    std::ostringstream card;
    if (!made.warning.empty()) err << "quorvan card: " << made.warning << "\n";
    const int status = run_card_command(all, card, err, made.curve);
    if (status != card_status::bad_input && text) {
        out << "Load " << load.id << " of the book: " << printable(a.cartridge);
        if (!heading.empty()) out << "; " << heading;
        out << "\n";
    }
    out << card.str();
    return status;
}

}  // namespace quorvan
