#include "session/book_card.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_bench.h"
#include "book/book_store.h"
#include "book/shot_string.h"
#include "card/card_command.h"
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

}  // namespace

bool asks_for_book_card(std::span<const std::string_view> args) { return typed(args, book_option); }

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
    if (place.path.empty()) {
        err << "quorvan card: no load book: " << printable(place.why_none) << "\n";
        return unusable_status;
    }
    BookOpening opening = open_book_store(place.path, false);
    if (opening.fault) {
        err << "quorvan card: " << printable(opening.fault->path) << ": " << printable(opening.fault->reason) << "\n";
        return unusable_status;
    }
    BookLoad load;
    bool found = false;
    if (opening.store) {
        if (auto fault = opening.store->read_load(id, load, found)) {
            err << "quorvan card: " << printable(fault->path) << ": " << printable(fault->reason) << "\n";
            return unusable_status;
        }
    }
    if (!found) return refuse("--book: no load " + std::to_string(id) + " in " + place.path);

    // The load's answers as the card's options, where none is typed.
    const BookAnswers& a = load.answers;
    std::vector<std::string> options;
    const auto give = [&](std::string_view option, const std::string& value) {
        const bool given = std::find(options.begin(), options.end(), option) != options.end();
        if (given || typed(rest, option) || value.empty()) return;
        options.emplace_back(option);
        options.push_back(value);
    };
    std::string heading;
    if (const BookString* string = newest_string(load); string != nullptr && !typed(rest, "--velocity")) {
        const ShotStringFigures figures = shot_string_figures(string->velocities);
        const double mean = std::round(figures.mean * velocity_tenths) / velocity_tenths;
        give("--velocity", bench_number_text(mean));
        heading = bench_number_text(mean) + " ft/s, mean of " + std::to_string(figures.shots) +
                  (figures.shots == 1 ? " shot " : " shots ") + string->date;
    }
    give("--velocity", a.velocity);
    give("--zero", a.zero);
    give("--sight", a.sight);
    give("--weight", a.weight);
    give("--diameter", a.diameter);
    give("--coefficient", float_text(load.coefficient));
    // With a target, the hit chance's spread from the load's strings and groups where
    // none is typed: the velocity SD pooled, the groups' one sigma as that of 5-shot groups.
    if (typed(rest, "--target") || typed(rest, "--target-circle")) {
        const BenchSpread spread = bench_spread(load);
        const auto count = [](int n, std::string_view one) {
            return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
        };
        if (spread.velocity_sd && !typed(rest, "--velocity-sd")) {
            bool metric = false;  // the SD in the card's units
            for (std::size_t i = 0; i < rest.size(); ++i) {
                metric = metric || rest[i] == "--units=metric" ||
                         (rest[i] == "--units" && i + 1 < rest.size() && rest[i + 1] == "metric");
            }
            give("--velocity-sd", bench_number_text(*spread.velocity_sd * (metric ? metres_per_foot : 1)));
            heading += (heading.empty() ? "" : "; ") + std::string("velocity SD of ") +
                       count(spread.strings, "string") + " pooled";
        }
        if (spread.precision && !typed(rest, "--group") && !typed(rest, "--group-shots")) {
            give("--group", bench_number_text(*spread.precision * extreme_spread_of(default_group_shots)->mean));
            give("--group-shots", std::to_string(default_group_shots));
            heading += (heading.empty() ? "" : "; ") + std::string("precision of ") + count(spread.groups, "group");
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
    const int status = run_card_command(all, card, err);
    if (status != card_status::bad_input && text) {
        out << "Load " << load.id << " of the book: " << printable(a.cartridge);
        if (!heading.empty()) out << "; " << heading;
        out << "\n";
    }
    out << card.str();
    return status;
}

}  // namespace quorvan
