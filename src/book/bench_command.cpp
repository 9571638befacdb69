/*
 * Runs the bench commands of quorvan book, which show a load, add or remove its strings and
 * groups, change or copy its recipe, and lay out a ladder. run_bench_command binds the book's
 * place and the output streams into a Bench and hands the remaining words to the command's
 * function. That function splits the words, checks the ID and the values given, and reaches the
 * book through Bench, writing only after the values have passed. Helpers return either a value or
 * a Refusal or exit status, and the command ends at the first one that is not a value. Results go
 * to out and complaints to err, and the returned int is the book_status of the run.
 */
#include "book/bench_command.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "book/bench_writers.h"
#include "book/book_files.h"
#include "book/book_status.h"
#include "book/book_store.h"
#include "book/chronograph_file.h"
#include "book/ladder.h"
#include "book/load_book.h"
#include "console/printable.h"
#include "flight/drag_curve.h"
#include "flight/drag_curve_file.h"

namespace quorvan {

const std::string_view bench_usage =
    "       quorvan book show ID [--format text|csv|json]\n"
    "       quorvan book shots ID V1 V2 ... [--date YYYY-MM-DD] [--powder-temperature F]\n"
    "       quorvan book shots ID --file FILE [--date YYYY-MM-DD] [--powder-temperature F]\n"
    "       quorvan book group ID --distance YD --size IN [--shots N] [--date YYYY-MM-DD]\n"
    "       quorvan book recipe ID [RECIPE OPTIONS]\n"
    "       quorvan book copy ID [RECIPE OPTIONS]\n"
    "       quorvan book ladder ID [--format text|csv|json|svg]\n"
    "       quorvan book remove-string ID\n"
    "       quorvan book remove-group ID\n"
    "       quorvan book true ID --observed R:V... --solve velocity|coefficient\n"
    "       quorvan book true ID --untrue\n";

// The raw string keeps its line breaks, so the text starts with a newline and its columns are
// aligned by the spaces typed here.
const std::string_view bench_help = R"help(
The bench: each load keeps its recipe, its chronograph strings and its groups.
  show ID                 the load, its recipe, its strings with their figures (shots,
                          mean, standard deviation, extreme spread, lowest, highest,
                          and the 90 % interval of the deviation) and its groups (size,
                          MOA, MIL); --format csv or json (null where a figure does not
                          exist, as for one shot)
  shots ID V1 V2 ...      adds a string of those velocities (ft/s, 100 to 6000), shot
                          --date (today) at --powder-temperature F; --file FILE reads
                          them from a file: one number a line, or a chronograph's CSV
                          whose header has a column named with "velocity" or "speed"
                          (m/s when that name says m/s or mps)
  group ID                adds a group: --distance YD, --size IN (centre to centre),
                          --shots N (5), --date YYYY-MM-DD (today)
  recipe ID               sets the recipe's fields given: --powder NAME, --charge GR,
                          --primer NAME, --case TEXT, --bullet TEXT, --coal IN (overall
                          length), --cbto IN (base to ogive), --rifle TEXT, --notes TEXT;
                          and what the load flies with: --twist IN (per turn, - for a
                          left twist), --length IN (the bullet's), --drag-file FILE (the
                          bullet's own curve, its points kept), --velocity-temperature F
                          (the powder's when the velocity was measured), --sensitivity
                          FPS_PER_F, the zero's day: --zero-temperature F, --zero-pressure
                          INHG, --zero-humidity PCT, --zero-altitude FT,
                          --zero-powder-temperature F; an empty value clears a field
  copy ID                 a new load with load ID's answers and recipe, the recipe
                          options given changed (a ladder's next charge)
  ladder ID               the loads of load ID's cartridge, bullet and powder by charge:
                          shots, mean, pooled deviation, the widest string's spread,
                          the ft/s gained per grain to the next charge, the smallest
                          group in MOA; --format csv, json or svg (a chart)
  remove-string ID        removes string ID (show's first column)
  remove-group ID         removes group ID
  true ID                 trues the load's card (as card --book flies it, G1 where it
                          has no curve) to --observed RANGE:VALUE (yd, and the come-up
                          that hit in moa or mil, or the path in in; again for more):
                          --solve velocity (while the bullet is above Mach 1.2 there)
                          or coefficient (beyond), and keeps the fit; --untrue drops it
A load is its answers and its recipe (but for the notes): two loads with the same
answers and another charge are two loads. The JSON of --format json and import
gives each load its "recipe" (as show has it), "strings" ({"id", "date",
"powder_temperature_f", "velocities_fps"}) and "groups" ({"id", "date",
"distance_yd", "shots", "size_in"}); a file without them imports as before.
quorvan card --book ID [card options] is the range card of load ID: its answers and
coefficient (or its drag curve), its newest string's mean as the velocity, its twist,
length, powder temperature, sensitivity (typed, or of its strings 10 F apart), zero's
day and truing; an option typed overrides.
)help";

namespace {

// The command's options by name, each once, and its other words in order.
struct Arguments {
    // These are views into the caller's text, so they hold only as long as the args they were read
    // from; the options are copies.
    std::vector<std::string_view> words;
    // The transparent comparison lets find and contains take a string_view without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> options;
};

// The reason a command line is turned down. It is a type of its own so that a variant can tell it
// from an ordinary string, as in file_text, where the other alternative is the file's text.
struct Refusal {
    std::string message;
};

// Splits the words in one pass: those that start with two dashes are options, which need a name in
// `known` and exactly one value, and the rest are kept in order as plain words. The first mistake
// ends the reading. The message does not name the command, so callers put the name in front.
std::variant<Arguments, Refusal> read_arguments(std::span<const std::string_view> args,
                                                std::initializer_list<std::string_view> known) {
    Arguments read;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Only a double dash marks an option, so a plain -8 is kept as a word.
        if (!arg.starts_with("--")) {
            read.words.push_back(arg);
            continue;
        }
        std::string name(arg);
        std::optional<std::string> value;
        // The split is at the first equals sign, so --notes=a=b has the value a=b, and --charge=
        // has an empty value, which differs from having none. It comes before the lookup because
        // `known` holds bare names.
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            return Refusal{"unknown option '" + name + "'"};
        }
        if (!value) {
            if (i + 1 >= args.size()) return Refusal{name + " needs a value"};
            // The next word is taken whatever it looks like, so that --twist -8 works; it also
            // means that an option typed right after a valueless one is swallowed as its value.
            // Advancing i keeps the loop from reading the word again.
            value = std::string(args[++i]);
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated option
        // is caught instead of silently replacing the first.
        if (!read.options.emplace(name, *value).second) return Refusal{name + " is given twice"};
    }
    return read;
}

// Reads a whole number of at least 1. from_chars stops at the first character that does not fit,
// so the end check refuses 12x, and a number too large for 64 bits comes back as an error. Zero is
// refused too, which leaves 0 free to mean no load in remove. The --shots count of group is read
// with this as well.
std::optional<std::int64_t> id_of(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id < 1) return std::nullopt;
    return id;
}

std::optional<double> number_of(std::string_view text) { return parse_bench_number(text); }

// What the commands share: where the book is and where to write. It holds references only, so it
// must not outlive the call of run_bench_command that makes it. The methods that report a problem
// also return the exit status, so a command can return their result directly.
struct Bench {
    const BookPlace& place;
    std::ostream& out;
    std::ostream& err;

    // The message may repeat words typed by the user, so it goes through printable before it
    // reaches the terminal.
    int refuse(const std::string& message) const {
        err << "quorvan book: " << printable(message) << "\n";
        return book_status::bad_input;
    }
    // For a fault of the book itself rather than of the command line, hence a different status
    // from refuse.
    int unusable(const BookFault& fault) const {
        err << "quorvan book: " << printable(fault.path) << ": " << printable(fault.reason) << "\n";
        return book_status::unusable;
    }
    // The store; a missing book is opened only to write (made with its folder) and is
    // otherwise no load.
    std::variant<std::unique_ptr<BookStore>, int> open() const {
        // With an empty path there is nothing to open, and why_none says why no place was found.
        if (place.path.empty()) {
            err << "quorvan book: no load book: " << printable(place.why_none) << "\n";
            return book_status::unusable;
        }
        BookOpening opening = open_book_store(place.path, false);
        if (opening.fault) return unusable(*opening.fault);
        // The pointer can be null without a fault, so callers must test it; load, with_store and
        // remove then answer that the ID is not in the book.
        return std::move(opening.store);
    }
    // Shared by a load missing from the book and a book that is missing altogether, so both read
    // the same to the user.
    int no_load(std::string_view command, std::int64_t id) const {
        return refuse(std::string(command) + ": no load " + std::to_string(id) + " in " + place.path);
    }

    // The load `id` read whole, or the status.
    std::variant<BookLoad, int> load(std::string_view command, std::int64_t id) const {
        auto opened = open();
        if (const int* status = std::get_if<int>(&opened)) return *status;
        const auto& store = std::get<std::unique_ptr<BookStore>>(opened);
        BookLoad load;
        bool found = false;
        // Without a store `found` stays false, so a missing book ends in no_load below. The store
        // is released when this returns, and the load is handed back as a value that does not
        // depend on it.
        if (store) {
            if (auto fault = store->read_load(id, load, found)) return unusable(*fault);
        }
        if (!found) return no_load(command, id);
        return load;
    }

    // Runs `write` on the store of a book that exists.
    template <typename Write>
    int with_store(std::string_view command, std::int64_t id, const Write& write) const {
        auto opened = open();
        if (const int* status = std::get_if<int>(&opened)) return *status;
        const auto& store = std::get<std::unique_ptr<BookStore>>(opened);
        if (!store) return no_load(command, id);
        // The store lives until `write` has returned, so `write` must not keep the reference. Its
        // result becomes the exit status.
        return write(*store);
    }

    // Turns an outcome other than done into its message. Callers must test for done first, because
    // whatever is not not_found is reported as a clash with the load numbered in outcome.other.
    int outcome(std::string_view command, std::int64_t id, const BenchOutcome& outcome) const {
        if (outcome.kind == BenchOutcome::Kind::not_found) return no_load(command, id);
        return refuse(std::string(command) + ": load " + std::to_string(outcome.other) +
                      " has the same answers and this recipe already");
    }
};

// The command's one word, the ID, or the refusal.
std::variant<std::int64_t, Refusal> the_id(std::string_view command, const Arguments& read, std::size_t most = 1) {
    // These messages already carry the command's name, so callers pass them to refuse unchanged,
    // unlike those of read_arguments. The empty case comes first, which also covers shots, whose
    // `most` is then 0.
    if (read.words.empty()) return Refusal{std::string(command) + " needs an ID"};
    // words[most] is the first word too many: with `most` at 1, show 3 4 complains of the 4.
    if (read.words.size() > most)
        return Refusal{std::string(command) + ": unknown argument '" + std::string(read.words[most]) + "'"};
    const auto id = id_of(read.words[0]);
    if (!id) return Refusal{std::string(command) + ": '" + std::string(read.words[0]) + "' is not an ID"};
    return *id;
}

// The recipe with the options given changed, or why not.
std::variant<BookRecipe, Refusal> changed_recipe(BookRecipe recipe, const Arguments& read) {
    // `recipe` is a copy, so a refusal halfway leaves the caller's recipe as it was. An option
    // that matches none of the names below is one of the flight options, which sets neither
    // pointer and is left to changed_flight.
    for (const auto& [name, value] : read.options) {
        std::string* text = nullptr;
        std::optional<double>* number = nullptr;
        if (name == "--powder") text = &recipe.powder;
        if (name == "--primer") text = &recipe.primer;
        if (name == "--case") text = &recipe.cartridge_case;
        if (name == "--bullet") text = &recipe.bullet;
        if (name == "--rifle") text = &recipe.rifle;
        if (name == "--notes") text = &recipe.notes;
        if (name == "--charge") number = &recipe.charge;
        if (name == "--coal") number = &recipe.overall_length;
        if (name == "--cbto") number = &recipe.base_to_ogive;
        if (text != nullptr) {
            // The text is kept in code page 437, so a character that has no place there refuses
            // the change instead of being replaced.
            const std::optional<std::string> cp437 = cp437_text(value);
            if (!cp437) return Refusal{name + ": a character the screen cannot show"};
            *text = *cp437;
        } else if (number != nullptr) {
            // An empty value means clear the field, so it is handled before parsing: --charge=
            // removes the charge, while --charge=abc is refused.
            if (value.empty()) {
                number->reset();
                continue;
            }
            const std::optional<double> parsed = number_of(value);
            if (!parsed) return Refusal{name + " '" + value + "' is not a number"};
            *number = *parsed;
        }
    }
    // The check runs once the options are applied, so it judges the recipe as it would be stored,
    // including the fields that were not given.
    if (auto refusal = recipe_refusal(recipe)) return Refusal{*refusal};
    return recipe;
}

// The recipe options of what the load flies with, beyond the recipe itself.
constexpr std::string_view flight_options[] = {
    "--twist",         "--length",
    "--drag-file",     "--velocity-temperature",
    "--sensitivity",   "--zero-temperature",
    "--zero-pressure", "--zero-humidity",
    "--zero-altitude", "--zero-powder-temperature",
};

// Tells whether the flight needs writing. A new flight option has to be added to flight_options as
// well as to changed_flight and the list in recipe_or_copy, or its value would be parsed and then
// not stored.
bool gives_flight(const Arguments& read) {
    return std::any_of(std::begin(flight_options), std::end(flight_options),
                       [&](std::string_view name) { return read.options.contains(name); });
}

// The flight with the options given changed (the curve read from its file), or why not.
std::variant<BookFlight, Refusal> changed_flight(BookFlight flight, const Arguments& read) {
    // This refers into the local copy of the flight, as do the pointers in the table below, so
    // assigning through them changes what is returned and not the caller's flight.
    BookZeroDay& z = flight.zero_day;
    const std::pair<std::string_view, std::optional<double>*> numbers[] = {
        {"--twist", &flight.twist},
        {"--length", &flight.length},
        {"--velocity-temperature", &flight.velocity_temperature},
        {"--sensitivity", &flight.sensitivity},
        {"--zero-temperature", &z.temperature},
        {"--zero-pressure", &z.pressure},
        {"--zero-humidity", &z.humidity},
        {"--zero-altitude", &z.altitude},
        {"--zero-powder-temperature", &z.powder_temperature},
    };
    // The loop follows the table and not the command line, so of two bad numbers the one listed
    // first is reported. An option not given keeps the stored figure.
    for (const auto& [name, number] : numbers) {
        const auto given = read.options.find(name);
        if (given == read.options.end()) continue;
        if (given->second.empty()) {
            number->reset();
            continue;
        }
        const std::optional<double> parsed = number_of(given->second);
        if (!parsed) return Refusal{std::string(name) + " '" + given->second + "' is not a number"};
        *number = *parsed;
    }
    // A negative twist passes, as it stands for a left twist, and so does a cleared one, which has
    // no value to test.
    if (flight.twist && *flight.twist == 0) return Refusal{"--twist 0: a barrel's twist is no turn of 0 in"};
    if (const auto given = read.options.find("--drag-file"); given != read.options.end()) {
        const std::string& path = given->second;
        // The old curve and its name go first, so an empty --drag-file= leaves the load without a
        // curve, and a new curve cannot keep the former name.
        flight.curve.clear();
        flight.curve_name.clear();
        if (!path.empty()) {
            const DragFileText file = read_drag_file(path);
            if (!file.text) return Refusal{"--drag-file '" + path + "': cannot be read: " + file.error};
            DragCurveReading reading = read_drag_curve(*file.text);
            if (!reading.curve) return Refusal{"--drag-file '" + path + "': " + reading.error};
            // Only the points are moved out; the name is still read from the same curve below.
            flight.curve = std::move(reading.curve->points);
            // A curve of two columns goes by its file's name.
            const std::string& name = reading.curve->name;
            // For curves/a.csv this gives a.csv. Without a slash find_last_of returns npos, and
            // npos + 1 wraps to 0, so the whole path is the name.
            const std::string shown = name.empty() ? path.substr(path.find_last_of('/') + 1) : name;
            const std::optional<std::string> cp437 = cp437_text(shown);
            // A name that code page 437 cannot hold becomes empty rather than refusing the curve,
            // unlike the recipe's texts.
            flight.curve_name = cp437.value_or("");
        }
    }
    // This runs on the whole flight even when no flight option was given, so recipe and copy check
    // the stored flight too.
    if (auto refusal = flight_refusal(flight)) return Refusal{*refusal};
    return flight;
}

// Sets `format` and returns nothing when it is one of `formats`, or returns the message when it is
// not. A missing option counts as text, so the list passed in must contain text. Names are
// compared exactly, so JSON is refused where json is accepted.
std::optional<std::string> format_of(const Arguments& read, std::initializer_list<std::string_view> formats,
                                     std::string& format) {
    const auto given = read.options.find("--format");
    format = given == read.options.end() ? "text" : given->second;
    if (std::find(formats.begin(), formats.end(), format) != formats.end()) return std::nullopt;
    std::string names;
    for (const std::string_view name : formats) names += (names.empty() ? "" : ", ") + std::string(name);
    return "--format '" + format + "': the formats are " + names;
}

// ---------------------------------------------------------------- the commands

int show(const Bench& bench, std::span<const std::string_view> args) {
    auto reading = read_arguments(args, {"--format"});
    if (const auto* r = std::get_if<Refusal>(&reading)) return bench.refuse("show: " + r->message);
    const Arguments& read = std::get<Arguments>(reading);
    auto id = the_id("show", read);
    if (const auto* r = std::get_if<Refusal>(&id)) return bench.refuse(r->message);
    std::string format;
    if (auto wrong = format_of(read, {"text", "csv", "json"}, format)) return bench.refuse("show: " + *wrong);
    auto load = bench.load("show", std::get<std::int64_t>(id));
    if (const int* status = std::get_if<int>(&load)) return *status;
    // The writers fill a buffer that is then sent in one piece, so formatting set on the stream by
    // a writer does not carry over to bench.out.
    std::ostringstream text;
    if (format == "json") {
        write_show_json(text, std::get<BookLoad>(load));
    } else if (format == "csv") {
        write_show_csv(text, std::get<BookLoad>(load));
    } else {
        write_show_text(text, std::get<BookLoad>(load));
    }
    bench.out << text.str();
    return book_status::done;
}

// A file's text, read up to its bound.
std::variant<std::string, Refusal> file_text(const std::string& path) {
    std::ifstream in{path, std::ios::binary};
    if (!in) return Refusal{"--file " + path + ": " + ::strerrordesc_np(errno)};
    // One byte more than the bound is asked for, which tells a file of exactly the bound from a
    // longer one without reading the rest.
    std::string text(most_chronograph_file_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end of a shorter file sets the fail bit but not the bad bit, so only a real
    // read error is refused here.
    if (in.bad()) return Refusal{"--file " + path + ": cannot be read"};
    // gcount is what was actually read; without the cut the text would end in the zero bytes of
    // the buffer.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > most_chronograph_file_bytes) {
        return Refusal{"--file " + path + ": over " + std::to_string(most_chronograph_file_bytes) +
                       " bytes, more than a chronograph's file"};
    }
    return text;
}

int shots(const Bench& bench, std::span<const std::string_view> args) {
    auto reading = read_arguments(args, {"--date", "--powder-temperature", "--file"});
    if (const auto* r = std::get_if<Refusal>(&reading)) return bench.refuse("shots: " + r->message);
    const Arguments& read = std::get<Arguments>(reading);
    const bool from_file = read.options.contains("--file");
    // With --file the ID is the only word allowed. Otherwise the words after it are velocities, so
    // the limit is set to their full count and none is reported as unknown.
    auto id = the_id("shots", read, from_file ? 1 : read.words.size());
    if (const auto* r = std::get_if<Refusal>(&id)) return bench.refuse(r->message);
    BookString string;
    string.date = read.options.contains("--date") ? read.options.find("--date")->second : today_text();
    if (const auto t = read.options.find("--powder-temperature"); t != read.options.end()) {
        string.powder_temperature = number_of(t->second);
        // A missing temperature is a valid string, so a value that failed to parse has to be
        // refused here or it would be stored as if it had not been given.
        if (!string.powder_temperature) {
            return bench.refuse("shots: --powder-temperature '" + t->second + "' is not a number");
        }
    }
    if (from_file) {
        auto text = file_text(read.options.find("--file")->second);
        if (const auto* r = std::get_if<Refusal>(&text)) return bench.refuse("shots: " + r->message);
        auto velocities = read_chronograph_file(std::get<std::string>(text));
        // The string alternative of this variant is the reason for failure, not the file's text.
        if (const auto* why = std::get_if<std::string>(&velocities)) {
            return bench.refuse("shots: " + read.options.find("--file")->second + ": " + *why + "; nothing kept");
        }
        string.velocities = std::get<std::vector<double>>(velocities);
    } else {
        // The first word is the ID, so velocities start at index 1: shots 3 2710 2722 adds 2710
        // and 2722 to load 3. One bad word refuses the whole string, so a typing error cannot
        // leave part of it in the book.
        if (read.words.size() < 2) return bench.refuse("shots: no velocity given");
        for (std::size_t i = 1; i < read.words.size(); ++i) {
            const std::optional<double> velocity = number_of(read.words[i]);
            if (!velocity) {
                return bench.refuse("shots: '" + std::string(read.words[i]) + "' is not a velocity; nothing kept");
            }
            string.velocities.push_back(*velocity);
        }
    }
    // Both ways of giving velocities meet here, and the check comes before the store is opened.
    if (auto refusal = string_refusal(string)) return bench.refuse("shots: " + *refusal + "; nothing kept");
    const std::int64_t load_id = std::get<std::int64_t>(id);
    return bench.with_store("shots", load_id, [&](BookStore& store) {
        // with_store calls this before it returns, so capturing the locals by reference holds. A
        // fault is a failure of the book, while the outcome tells whether the load was there to
        // take the string.
        BenchOutcome outcome;
        if (auto fault = store.add_string(load_id, string, outcome)) return bench.unusable(*fault);
        if (outcome.kind != BenchOutcome::Kind::done) return bench.outcome("shots", load_id, outcome);
        bench.out << terminal_text(string_heading()) << "\n" << terminal_text(string_line(string)) << "\n";
        return book_status::done;
    });
}

int group(const Bench& bench, std::span<const std::string_view> args) {
    auto reading = read_arguments(args, {"--distance", "--size", "--shots", "--date"});
    if (const auto* r = std::get_if<Refusal>(&reading)) return bench.refuse("group: " + r->message);
    const Arguments& read = std::get<Arguments>(reading);
    auto id = the_id("group", read);
    if (const auto* r = std::get_if<Refusal>(&id)) return bench.refuse(r->message);
    BookGroup group;
    group.date = read.options.contains("--date") ? read.options.find("--date")->second : today_text();
    // The count used when --shots is not given; it is set before the options are read so that the
    // option can replace it.
    group.shots = usual_shots_in_a_group;
    // Both options are required, and one loop gives them the same messages; the conditional below
    // picks the field to assign.
    for (const char* needed : {"--distance", "--size"}) {
        const auto given = read.options.find(needed);
        if (given == read.options.end()) return bench.refuse(std::string("group: ") + needed + " is needed");
        const std::optional<double> value = number_of(given->second);
        if (!value) return bench.refuse("group: " + std::string(needed) + " '" + given->second + "' is not a number");
        (std::string_view(needed) == "--distance" ? group.distance : group.size) = *value;
    }
    if (const auto given = read.options.find("--shots"); given != read.options.end()) {
        const auto shots = id_of(given->second);
        // The upper bound is tested on the 64-bit number, before the cast to int below could cut
        // it short.
        if (!shots || *shots > most_shots_in_a_group) {
            return bench.refuse("group: --shots '" + given->second + "' is not " +
                                std::to_string(fewest_shots_in_a_group) + " to " +
                                std::to_string(most_shots_in_a_group));
        }
        group.shots = static_cast<int>(*shots);
    }
    if (auto refusal = group_refusal(group)) return bench.refuse("group: " + *refusal);
    const std::int64_t load_id = std::get<std::int64_t>(id);
    return bench.with_store("group", load_id, [&](BookStore& store) {
        BenchOutcome outcome;
        if (auto fault = store.add_group(load_id, group, outcome)) return bench.unusable(*fault);
        if (outcome.kind != BenchOutcome::Kind::done) return bench.outcome("group", load_id, outcome);
        // MOA and MIL are rounded to two decimals for display only: 1.2345 times 100 rounds to
        // 123, shown as 1.23.
        bench.out << "Group " << group.id << " of load " << load_id << ": " << bench_number_text(group.size)
                  << " in at " << bench_number_text(group.distance) << " yd, "
                  << bench_number_text(std::round(group_moa(group) * 100) / 100) << " MOA, "
                  << bench_number_text(std::round(group_mil(group) * 100) / 100) << " MIL\n";
        return book_status::done;
    });
}

// `recipe` sets the fields given of the load's recipe; `copy` makes a new load of them.
int recipe_or_copy(const Bench& bench, std::span<const std::string_view> args, bool copy) {
    const std::string command = copy ? "copy" : "recipe";
    auto reading = read_arguments(
        args, {"--powder", "--charge", "--primer", "--case", "--bullet", "--coal", "--cbto", "--rifle", "--notes",
               "--twist", "--length", "--drag-file", "--velocity-temperature", "--sensitivity", "--zero-temperature",
               "--zero-pressure", "--zero-humidity", "--zero-altitude", "--zero-powder-temperature"});
    if (const auto* r = std::get_if<Refusal>(&reading)) return bench.refuse(command + ": " + r->message);
    const Arguments& read = std::get<Arguments>(reading);
    auto id = the_id(command, read);
    if (const auto* r = std::get_if<Refusal>(&id)) return bench.refuse(r->message);
    const std::int64_t load_id = std::get<std::int64_t>(id);
    // The stored load is the starting point, so fields without an option keep their values. This
    // opens the book only to read; with_store opens it again for the write once the new recipe and
    // flight have been accepted.
    auto load = bench.load(command, load_id);
    if (const int* status = std::get_if<int>(&load)) return *status;
    auto changed = changed_recipe(std::get<BookLoad>(load).recipe, read);
    if (const auto* r = std::get_if<Refusal>(&changed)) return bench.refuse(command + ": " + r->message);
    const BookRecipe& recipe = std::get<BookRecipe>(changed);
    auto flight = changed_flight(std::get<BookLoad>(load).flight, read);
    if (const auto* r = std::get_if<Refusal>(&flight)) return bench.refuse(command + ": " + r->message);
    // The flight is written only when an option changes it.
    const BookFlight* new_flight = gives_flight(read) ? &std::get<BookFlight>(flight) : nullptr;
    return bench.with_store(command, load_id, [&](BookStore& store) {
        BenchOutcome outcome;
        // Only copy_load fills this in, so the number is printed only in the copy branch and after
        // the outcome is done.
        std::int64_t made = 0;
        std::optional<BookFault> fault =
            copy ? store.copy_load(load_id, recipe, system_clock_now(), made, outcome, new_flight)
                 : store.set_recipe(load_id, recipe, outcome, new_flight);
        if (fault) return bench.unusable(*fault);
        if (outcome.kind != BenchOutcome::Kind::done) return bench.outcome(command, load_id, outcome);
        if (copy) {
            bench.out << "Load " << load_id << " copied as load " << made << "\n";
        } else {
            bench.out << "Recipe of load " << load_id << " set\n";
        }
        return book_status::done;
    });
}

int ladder(const Bench& bench, std::span<const std::string_view> args) {
    auto reading = read_arguments(args, {"--format"});
    if (const auto* r = std::get_if<Refusal>(&reading)) return bench.refuse("ladder: " + r->message);
    const Arguments& read = std::get<Arguments>(reading);
    auto id = the_id("ladder", read);
    if (const auto* r = std::get_if<Refusal>(&id)) return bench.refuse(r->message);
    std::string format;
    if (auto wrong = format_of(read, {"text", "csv", "json", "svg"}, format)) return bench.refuse("ladder: " + *wrong);
    const std::int64_t load_id = std::get<std::int64_t>(id);
    return bench.with_store("ladder", load_id, [&](BookStore& store) {
        std::vector<BookLoad> loads;
        bool found = false;
        if (auto fault = store.read_ladder(load_id, loads, found)) return bench.unusable(*fault);
        if (!found) return bench.no_load("ladder", load_id);
        // The search result is used without a test, so read_ladder must have put load_id itself
        // among the loads whenever it sets `found`. The reference points into `loads`, which must
        // not be changed while it is in use.
        const BookLoad& load =
            *std::find_if(loads.begin(), loads.end(), [&](const BookLoad& l) { return l.id == load_id; });
        const std::vector<LadderStep> steps = ladder_steps(loads);
        std::ostringstream text;
        if (format == "csv") {
            write_ladder_csv(text, steps);
        } else if (format == "json") {
            write_ladder_json(text, load, steps);
        } else if (format == "svg") {
            write_ladder_svg(text, load, steps);
        } else {
            write_ladder_text(text, load, steps);
        }
        bench.out << text.str();
        return book_status::done;
    });
}

// Removes a string or a group by its own ID, not by that of its load. For that reason it opens the
// store itself instead of using with_store, whose message for a missing book would name a load.
int remove(const Bench& bench, std::span<const std::string_view> args, bool string) {
    const std::string command = string ? "remove-string" : "remove-group";
    // The empty list makes read_arguments refuse whatever option is given.
    auto reading = read_arguments(args, {});
    if (const auto* r = std::get_if<Refusal>(&reading)) return bench.refuse(command + ": " + r->message);
    auto id = the_id(command, std::get<Arguments>(reading));
    if (const auto* r = std::get_if<Refusal>(&id)) return bench.refuse(r->message);
    const std::int64_t which = std::get<std::int64_t>(id);
    const std::string what = string ? "string " : "group ";
    auto opened = bench.open();
    if (const int* status = std::get_if<int>(&opened)) return *status;
    const auto& store = std::get<std::unique_ptr<BookStore>>(opened);
    // The store sets this to the load that held the item. It stays 0, which is no valid ID, when
    // the book is missing, so that case and an unknown ID share the refusal below.
    std::int64_t load_id = 0;
    if (store) {
        if (auto fault = string ? store->remove_string(which, load_id) : store->remove_group(which, load_id)) {
            return bench.unusable(*fault);
        }
    }
    if (load_id == 0) return bench.refuse(command + ": no " + what + std::to_string(which) + " in " + bench.place.path);
    bench.out << (string ? "String " : "Group ") << which << " of load " << load_id << " removed\n";
    return book_status::done;
}

}  // namespace

// This list and the dispatch in run_bench_command must change together: a word accepted here but
// not handled there would be run as remove-group.
bool is_bench_command(std::string_view word) {
    constexpr std::string_view words[] = {"show",   "shots",         "group",        "recipe",
                                          "ladder", "remove-string", "remove-group", "copy"};
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

int run_bench_command(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                      std::ostream& err) {
    const Bench bench{place, out, err};
    // args must hold at least the command word, since front needs an element; the commands get the
    // words after it.
    const std::string_view word = args.front();
    const std::span<const std::string_view> rest = args.subspan(1);
    if (word == "show") return show(bench, rest);
    if (word == "shots") return shots(bench, rest);
    if (word == "group") return group(bench, rest);
    if (word == "recipe") return recipe_or_copy(bench, rest, false);
    if (word == "copy") return recipe_or_copy(bench, rest, true);
    if (word == "ladder") return ladder(bench, rest);
    // What is left is taken to be one of the two removals without a further test, so callers must
    // pass only words that is_bench_command accepts.
    return remove(bench, rest, word == "remove-string");
}

}  // namespace quorvan
