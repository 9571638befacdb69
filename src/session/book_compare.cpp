// `quorvan book compare`: the two loads read from the book, compared, written.
#include "session/book_compare.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "book/book_store.h"
#include "console/printable.h"
#include "session/load_comparison.h"

namespace quorvan {

namespace {

// The book's statuses, as `quorvan book` gives them.
constexpr int done_status = 0;
constexpr int unusable_status = 1;
constexpr int bad_input_status = 2;

constexpr std::string_view compare_usage =
    "Usage: quorvan book compare ID1 ID2 [--format text|csv|json] CARD_OPTIONS\n";
// The whole text must be the number: for "12a" from_chars stops at the "a", so `end` falls short
// and there is no ID. "0" and "-3" parse but are below 1, and a number too large for 64 bits comes
// back as an error.
std::optional<std::int64_t> load_id(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id < 1) return std::nullopt;
    return id;
}

}  // namespace

int run_book_compare(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                     std::ostream& err) {
    const auto refuse = [&](const std::string& message) {
        err << "quorvan book compare: " << printable(message) << "\n";
        return bad_input_status;
    };
    if (args.size() < 2) {
        err << "quorvan book compare: two loads' IDs are needed (see quorvan book)\n" << compare_usage;
        return bad_input_status;
    }
    const std::optional<std::int64_t> ids[] = {load_id(args[0]), load_id(args[1])};
    // Both IDs are parsed before either is judged, and the first wrong one is the one named.
    for (std::size_t i = 0; i < 2; ++i) {
        if (!ids[i]) return refuse("'" + std::string(args[i]) + "' is not a load's ID (see quorvan book)");
    }
    // The options are checked before the book is opened: a wrong line touches nothing.
    const auto typed = comparison_request(args.subspan(2));
    if (const Refusal* refusal = std::get_if<Refusal>(&typed)) return refuse(refusal->message);
    if (place.path.empty()) {
        err << "quorvan book compare: no load book: " << printable(place.why_none) << "\n";
        return unusable_status;
    }
    BookOpening opening = open_book_store(place.path, false);
    if (opening.fault) {
        err << "quorvan book compare: " << printable(opening.fault->path) << ": " << printable(opening.fault->reason)
            << "\n";
        return unusable_status;
    }
    BookLoad loads[2];
    for (std::size_t i = 0; i < 2; ++i) {
        bool found = false;
        // An opening can have neither a fault nor a store. `found` then stays false, and the first
        // ID is refused as a load the book does not hold, with status 2 and not 1.
        if (opening.store) {
            if (auto fault = opening.store->read_load(*ids[i], loads[i], found)) {
                err << "quorvan book compare: " << printable(fault->path) << ": " << printable(fault->reason) << "\n";
                return unusable_status;
            }
        }
        if (!found) return refuse("no load " + std::to_string(*ids[i]) + " in " + place.path);
    }
    // A Refusal in `typed` has already returned, so the CardRequest can be taken out here. The
    // comparison can still refuse, now that it has both loads.
    auto compared = compare_loads(loads[0], loads[1], std::get<CardRequest>(typed));
    if (const Refusal* refusal = std::get_if<Refusal>(&compared)) return refuse(refusal->message);
    // This is the first write to `out`: a refused or failed comparison leaves standard output
    // empty and speaks on `err` alone.
    write_comparison(out, std::get<LoadComparison>(compared));
    return done_status;
}

}  // namespace quorvan
