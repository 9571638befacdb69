/*
 * Trues a load of the book: solves its velocity or coefficient from typed observations and stores
 * the result, or takes a stored truing off with --untrue. The arguments are sorted first, and the
 * observations and the figure to solve join the card options that book_card_options makes from the
 * load. Those become a card plan, and solving that plan gives the fit. The book is opened once to
 * read the load and again to write, and the write comes after the fit has been accepted, so a
 * refusal before then leaves the stored truing as it was.
 */
#include "session/book_truing.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "book/book_bench.h"
#include "book/book_status.h"
#include "book/book_store.h"
#include "card/card_plan.h"
#include "card/card_planning.h"
#include "card/card_solve_plan.h"
#include "console/printable.h"
#include "session/book_card.h"

namespace quorvan {

namespace {

// "--solve" and "--solve=velocity" both match "--solve", but "--solver" does not, as the character
// after the name must be "=". The size is checked before that character is read.
bool names(std::string_view arg, std::string_view option) {
    return arg == option || (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

// The sign is written for positive values too: 0.5 becomes "+0.50".
std::string signed_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", value);
    return text;
}

std::string value_text(TruedFigure figure, double value) {
    char text[32];
    if (figure == TruedFigure::velocity) {
        std::snprintf(text, sizeof text, "%.1f ft/s", value);
    } else {
        std::snprintf(text, sizeof text, "%.4f", value);
    }
    return text;
}

}  // namespace

int run_book_true(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                  std::ostream& err) {
    const auto refuse = [&](const std::string& message) {
        err << "quorvan book: true: " << printable(message) << "\n";
        return book_status::bad_input;
    };
    // The ID, the observations and what to solve, or --untrue; the card's options for the
    // truing but these come from the load.
    std::vector<std::string_view> words;
    // Options and values are held here as typed, for they are used twice: to tell
    // book_card_options what is already given, and as card arguments themselves.
    std::vector<std::string_view> truing;
    bool untrue = false;
    bool solve = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--untrue") {
            untrue = true;
            continue;
        }
        if (names(arg, "--observed") || names(arg, "--solve")) {
            solve = solve || names(arg, "--solve");
            truing.push_back(arg);
            // Without "=" the next argument is the value, whatever it looks like, and it is
            // skipped so that it is not taken for an ID.
            if (arg.find('=') == std::string_view::npos) {
                if (i + 1 >= args.size()) return refuse(std::string(arg) + " needs a value");
                truing.push_back(args[++i]);
            }
            continue;
        }
        if (arg.starts_with("--")) return refuse("unknown option '" + std::string(arg) + "'");
        words.push_back(arg);
    }
    if (words.empty()) return refuse("needs an ID");
    if (words.size() > 1) return refuse("unknown argument '" + std::string(words[1]) + "'");
    std::int64_t id = 0;
    const std::string_view id_text = words[0];
    const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    // An empty ID needs no test of its own, since from_chars reports an error when there are no
    // digits.
    if (error != std::errc() || end != id_text.data() + id_text.size() || id < 1) {
        return refuse("'" + std::string(id_text) + "' is not an ID");
    }
    if (untrue && !truing.empty()) return refuse("--untrue takes no --observed or --solve");
    // A missing --observed is not caught here but after the solve, when the plan has no fit.
    if (!untrue && !solve) return refuse("--solve velocity or coefficient is needed (or --untrue)");

    auto read = read_book_load(place, id, "book", err);
    if (const int* status = std::get_if<int>(&read)) {
        // read_book_load says nothing when the load is not there, so the message is written here;
        // for its other status it has already given the reason.
        if (*status == book_status::bad_input) return refuse("no load " + std::to_string(id) + " in " + place.path);
        return *status;
    }
    const BookLoad& load = std::get<BookLoad>(read);

    std::optional<BookTruing> kept;
    if (!untrue) {
        // The card of the load as `card --book` flies it, its kept truing left out.
        BookCardOptions made = book_card_options(load, truing, false);
        // These are views into the strings of `made`, which must stay alive and unchanged while
        // `all` is used.
        std::vector<std::string_view> all(made.options.begin(), made.options.end());
        all.insert(all.end(), truing.begin(), truing.end());
        // A load that flies its own curve needs no model; another is solved with G1.
        if (!made.curve && std::find(all.begin(), all.end(), "--model") == all.end()) {
            all.push_back("--model");
            all.push_back("g1");
        }
        CardRequest request;
        if (auto refusal = parse_card_args(all, request)) return refuse(refusal->message);
        // No option in `all` carries the curve, so it is put into the request after parsing.
        request.drag_curve = made.curve;
        // The table reaches the farthest observation.
        for (const Observation& o : request.solve.observed) {
            // Only a farther observation moves the end of the table, so after the loop it lies at
            // the farthest one or where it already was.
            if (o.range > request.to.value_or(default_last_range)) request.to = static_cast<float>(o.range);
        }
        std::variant<CardPlan, Refusal> planned = plan_card(request);
        if (const Refusal* refusal = std::get_if<Refusal>(&planned)) return refuse(refusal->message);
        CardPlan& plan = std::get<CardPlan>(planned);
        if (const std::optional<std::string> unfit = solve_card(plan)) return refuse(*unfit);
        if (!plan.solve.trued) return refuse("--solve needs --observed");
        const TruingFit& fit = *plan.solve.trued;
        kept = BookTruing{fit.solved, fit.before, fit.value, request.solve.observed, fit.residuals_moa};
        if (auto refusal = truing_refusal(*kept)) return refuse(*refusal);
    }
    // The book may have changed since the load was read, so a book or load now gone is reported
    // here and below.
    BookOpening opening = open_book_store(place.path, false);
    if (opening.fault || !opening.store) {
        const BookFault fault = opening.fault.value_or(BookFault{place.path, "the book is gone"});
        err << "quorvan book: " << printable(fault.path) << ": " << printable(fault.reason) << "\n";
        return book_status::unusable;
    }
    BenchOutcome outcome;
    // With --untrue `kept` is empty, and that is what is stored for the load.
    if (auto fault = opening.store->set_truing(id, kept, outcome)) {
        err << "quorvan book: " << printable(fault->path) << ": " << printable(fault->reason) << "\n";
        return book_status::unusable;
    }
    if (outcome.kind != BenchOutcome::Kind::done) return refuse("no load " + std::to_string(id) + " in " + place.path);
    if (!kept) {
        out << "Load " << id << " untrued\n";
        return book_status::done;
    }
    out << "Load " << id << " trued: " << trued_figure_name(kept->solved) << " "
        << value_text(kept->solved, kept->before) << " to " << value_text(kept->solved, kept->value) << "; residuals";
    for (const double residual : kept->residuals_moa) out << " " << signed_text(residual);
    out << " MOA\n";
    return book_status::done;
}

}  // namespace quorvan
