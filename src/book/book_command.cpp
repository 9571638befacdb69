// `quorvan book`: listing, export, import and removal.
#include "book/book_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "book/bench_command.h"
#include "book/book_files.h"
#include "book/book_store.h"
#include "book/load_book.h"
#include "console/number_format.h"
#include "console/printable.h"

namespace quorvan {

namespace {

// Shown at the head of the help and after the message for a wrong command line, so both stay
// alike.
constexpr std::string_view usage_line =
    "Usage: quorvan book [--format text|csv|json]\n"
    "       quorvan book import FILE\n"
    "       quorvan book remove ID\n"
    "       quorvan book compare ID1 ID2 [--format text|csv|json] CARD_OPTIONS\n";

// The bench commands bring their own usage and help texts, put after this one's usage and at the
// very end, so a change to those commands is documented where they are defined.
void write_help(std::ostream& out) {
    out << usage_line << bench_usage << R"help(
The load book: every load the program computed, kept across runs with the inserts
printed for it (a load computed again with the same answers is one load, counted).
Without arguments, the loads as a table, the newest first, in 80 columns (a long
text cut with "...").

  --format text|csv|json  the loads as an aligned table (text, the default), or every
                          load in full, oldest first, as CSV or JSON (UTF-8)
  import FILE             adds the loads of such a CSV or JSON file, all or none; a load
                          with the answers of one in the book merges into it; says
                          how many were new, merged and unchanged
  remove ID               removes load ID (the table's first column) and its inserts
  compare ID1 ID2 ...     the chance of a first hit of two loads by range, side by
                          side: each load's card flown with its answers and the card's
                          options that follow (quorvan card --help), --target WxH or
                          --target-circle D among them; --model g1 unless another is
                          given. A load's velocity SD and group come from its strings
                          and groups when not typed. CSV: range_yd,hit_pct_1,hit_pct_2

CSV: a header, then a row for each printed insert of a load (its load's columns
repeated), one row with the insert's columns empty for a load without:
  id,saved,count,cartridge,weight,diameter,velocity,sight,zero,target,menu,
  coefficient_answer,bullet_type,coefficient,zero_velocity,target_velocity,
  max_path_height,target_path,printed,primer_type,primer_maker,powder_type,
  powder_weight,bullet_configuration,bullet_maker,powder,charge_gr,primer,case,
  bullet,coal_in,cbto_in,rifle,notes (the recipe; a file without them imports too);
  then, each after an empty line and its header, the strings, a row for each shot:
  string_id,load_id,date,powder_temperature_f,velocity_fps, and the groups:
  group_id,load_id,date,distance_yd,shots,size_in, what the loads fly with, a row
  for each point of a drag curve: load_id,twist_in,length_in,
  velocity_temperature_f,sensitivity_fps_per_f,zero_temperature_f,
  zero_pressure_inhg,zero_humidity_pct,zero_altitude_ft,zero_powder_temperature_f,
  curve_name,mach,cd, and the truings, a row for each observation: load_id,solved,
  before,value,range_yd,observed,unit,residual_moa (none when the book has none)
JSON: an array of loads, each {"id", "saved", "count", "answers": {"cartridge",
  "weight", "diameter", "velocity", "sight", "zero", "target", "menu",
  "coefficient"}, "bullet_type", "coefficient", "figures": {"zero_velocity",
  "target_velocity", "max_path_height", "target_path"}, "inserts": [{"printed",
  "primer_type", "primer_maker", "powder_type", "powder_weight",
  "bullet_configuration", "bullet_maker"}]}
The answers are the entries' lines as typed (menu and coefficient empty where the
load did not ask them); saved and printed are UTC times, 2026-12-21T08:15:50Z;
coefficient is the one computed with, the catalogue's or the typed one. In CSV, a
text that a spreadsheet would take as a formula (one that begins with = + - @, a tab
or a CR) has a ' before it, which an import takes away again.

The book is QUORVAN_BOOK when set (set and empty: no book), otherwise
$XDG_DATA_HOME/quorvan/book.sqlite, ~/.local/share/quorvan/book.sqlite when unset.
Status 0 when done, 1 when the book cannot be used, 2 for a wrong command line, a
wrong file or no such load (the book unchanged).
)help";
    out << bench_help;
}

// ---------------------------------------------------------------- the table

// The table fits the 80 columns of a terminal: a text longer than its column is cut
// with "..." (CSV and JSON keep every text whole).
// The largest file an import reads: it is held whole while it is read, so a device that
// never ends (/dev/zero) or a file of another sort is refused before it fills the memory.
constexpr std::size_t most_import_bytes = std::size_t{512} << 20;
// The size limit is tested once for each chunk read, so at most 1 MiB beyond it is ever read
// before the file is refused.
constexpr std::size_t import_chunk = std::size_t{1} << 20;

// Eight columns leave seven gaps of two, 14 in all, so the cells share 66 of the 80.
constexpr std::size_t table_width = 80;
constexpr std::size_t column_gap = 2;
constexpr std::string_view cut_mark = "...";

// The bounds a column sets for itself. fit_in_table may still make it narrower than `widest`.
struct Column {
    std::string_view heading;
    bool right;          // numbers to the right
    std::size_t widest;  // the most a cell takes before it is cut
};
// The cartridge takes the room the others leave.
constexpr std::size_t cartridge_column = 2;
// As wide as the table itself, so in effect no bound: such a column is narrowed by fit_in_table
// when the line would not fit.
constexpr std::size_t any_width = table_width;
// The order is that of the cells in table_row, and cartridge_column is an index into it. Moving a
// column means changing all three.
constexpr Column table_columns[] = {
    {"ID", true, any_width}, {"Saved", false, any_width}, {"Cartridge", false, any_width},
    {"Weight", true, 8},     {"Bullet", false, 10},       {"Velocity", true, 8},
    {"Zero", true, 6},       {"Target", true, 6},
};
constexpr std::size_t table_column_count = std::size(table_columns);

// A cell's text cut to `width` characters of code page 437, "..." at its end.
std::string cut(const std::string& cell, std::size_t width) {
    // With a width of 10, "Full metal jacket" becomes "Full me...": seven characters and the mark.
    // A width of 3 or less has no room for the mark beside any text, so the first characters stand
    // alone. Cutting by bytes is right because the text is still code page 437, one byte a
    // character.
    if (cell.size() <= width) return cell;
    if (width <= cut_mark.size()) return cell.substr(0, width);
    return cell.substr(0, width - cut_mark.size()) + std::string(cut_mark);
}

using TableRow = std::array<std::string, table_column_count>;

TableRow table_row(const BookLoad& load) {
    const BookAnswers& a = load.answers;
    // A load without a named bullet type shows the coefficient it was computed with in that
    // column, after a "C".
    const std::string bullet = load.bullet_type.empty() ? "C " + float_text(load.coefficient) : load.bullet_type;
    // The cells must follow the order of table_columns, since widths and alignment are looked up
    // by position.
    return {std::to_string(load.id),
            local_minute_text(load.saved_at),
            a.cartridge,
            a.weight,
            bullet,
            a.velocity,
            a.zero,
            a.target};
}

using Widths = std::array<std::size_t, table_column_count>;

// Each column as wide as its widest cell up to its bound.
void widen(Widths& widths, const TableRow& row) {
    // Widths only grow, so rows may come in any order. A weight of 12 characters raises its column
    // to 8 and no further, and is cut when written.
    for (std::size_t i = 0; i < table_column_count; ++i) {
        widths[i] = std::max(widths[i], std::min(row[i].size(), table_columns[i].widest));
    }
}

// The cartridge takes what the others leave, and when they leave too little, the widest
// of them gives way.
void fit_in_table(Widths& widths) {
    // The cartridge column keeps at least the nine characters of its heading, so the other columns
    // and the gaps may take 71.
    const std::size_t least_cartridge = table_columns[cartridge_column].heading.size();
    // Everything on a line but the cartridge: the seven gaps and the other seven widths. It is
    // worked out afresh at each call, as the loop below changes the widths.
    const auto others = [&] {
        std::size_t sum = column_gap * (table_column_count - 1);
        for (std::size_t i = 0; i < table_column_count; ++i) sum += i == cartridge_column ? 0 : widths[i];
        return sum;
    };
    // Takes one character at a time from the widest column, the leftmost on a tie. The five
    // columns with bounds take 38 at most, so ID and Saved have 19 between them before anything
    // must give. While the loop runs, the seven widths sum to at least 58, so the widest is 9 or
    // more and cannot fall below 0.
    while (others() + least_cartridge > table_width) {
        std::size_t widest = 0;
        for (std::size_t i = 0; i < table_column_count; ++i) {
            if (i != cartridge_column && widths[i] > widths[widest]) widest = i;
        }
        --widths[widest];
    }
    // The loop has left at least nine columns, so the subtraction cannot wrap round below 0. When
    // the cartridges need less than the room left, the table stays narrower than 80.
    widths[cartridge_column] = std::min(widths[cartridge_column], table_width - others());
}

// Headings as an ordinary row, so they count towards the widths and are cut and aligned like the
// cells below them.
TableRow heading_row() {
    TableRow headings;
    for (std::size_t i = 0; i < table_column_count; ++i) headings[i] = table_columns[i].heading;
    return headings;
}

// The cells in code page 437, aligned by their length, then written in UTF-8.
void write_table_row(std::ostream& out, const TableRow& row, const Widths& widths) {
    std::string line;
    for (std::size_t i = 0; i < table_column_count; ++i) {
        // Cutting first keeps the cell within its width; without it the subtraction for the
        // padding would wrap to a huge count.
        const std::string cell = cut(row[i], widths[i]);
        const std::string pad(widths[i] - cell.size(), ' ');
        line += (i == 0 ? "" : std::string(column_gap, ' ')) + (table_columns[i].right ? pad + cell : cell + pad);
    }
    // Padding after the last text is dropped. In a blank line nothing is found, npos + 1 is 0, and
    // the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    // Conversion comes last because a character may take several bytes in UTF-8, and padding
    // counted in bytes would then be too short.
    out << shown_text(line) << "\n";
}

// ---------------------------------------------------------------- the commands

struct Command {
    // References, not copies: a Command lives within one call of run_book_command, whose arguments
    // outlast it.
    const BookPlace& place;
    std::ostream& out;
    std::ostream& err;

    // For input that is wrong though the command line's form was right: a message without the
    // usage, and status 2. The caller returns the status straight on.
    int refuse(const std::string& message) const {
        err << "quorvan book: " << printable(message) << "\n";
        return book_status::bad_input;
    }
    // For a book that cannot be read or written, status 1, so that a script can tell it from wrong
    // input.
    int unusable(const BookFault& fault) const {
        err << "quorvan book: " << printable(fault.path) << ": " << printable(fault.reason) << "\n";
        return book_status::unusable;
    }
    int no_book() const {
        err << "quorvan book: no load book: " << printable(place.why_none) << "\n";
        return book_status::unusable;
    }
    // The store, opened (and made with its folder when `create`); none with no file.
    std::variant<std::unique_ptr<BookStore>, int> open(bool create) const {
        // Three outcomes to tell apart: an int is the status to return, its message already
        // written; an empty pointer means there is no book file yet, which is no error; otherwise
        // the store is ready for use.
        if (place.path.empty()) return no_book();
        if (create) {
            // The folder has to be there before a file can be made in it, so this comes before the
            // opening.
            if (auto fault = make_book_folder(place)) return unusable(*fault);
        }
        BookOpening opening = open_book_store(place.path, create);
        if (opening.fault) return unusable(*opening.fault);
        // A warning does not stop the command. It goes to the error stream, so CSV or JSON on the
        // output stays unmixed.
        if (opening.warning) {
            err << "quorvan book: warning: " << printable(opening.warning->path) << ": "
                << printable(opening.warning->reason) << "\n";
        }
        return std::move(opening.store);
    }

    // The table in two readings of the book, one for the columns' widths, one to write
    // the rows: a load at a time, whatever the book's size.
    int list_table(BookStore* store) const {
        // The headings are measured first, so no column starts out narrower than its title, up to
        // its bound.
        Widths widths{};
        widen(widths, heading_row());
        std::size_t count = 0;
        if (store != nullptr) {
            const auto fault = store->each_load(BookOrder::newest_first, [&](const BookLoad& load) {
                widen(widths, table_row(load));
                ++count;
            });
            if (fault) return unusable(*fault);
        }
        // Reached both without a book file and with a book that holds no loads; either way it is a
        // success and no headings are written.
        if (count == 0) {
            out << "No loads are kept in " << printable(place.path) << ".\n";
            return book_status::done;
        }
        // Must come after the last row is measured and before the first is written, since every
        // line uses the same widths.
        fit_in_table(widths);
        write_table_row(out, heading_row(), widths);
        // The widths are fixed by now. A cell longer than the first reading found is cut to its
        // column, so the lines stay aligned even then.
        const auto fault = store->each_load(
            BookOrder::newest_first, [&](const BookLoad& load) { write_table_row(out, table_row(load), widths); });
        if (fault) return unusable(*fault);
        return book_status::done;
    }

    // The format has been checked by run_book_command: whatever is neither "text" nor "csv" is
    // written as JSON here.
    int list(std::string_view format) const {
        // Listing never makes a book: without a file the store is empty, and each format below has
        // its own answer to that.
        auto opened = open(false);
        if (const int* status = std::get_if<int>(&opened)) return *status;
        // A plain pointer for the calls below; `opened` keeps the ownership and lives to the end
        // of the function.
        BookStore* store = std::get<std::unique_ptr<BookStore>>(opened).get();
        if (format == "text") return list_table(store);
        // In full, oldest first: the order they were kept in and are imported in.
        if (format == "csv") {
            // The header comes before the test for a store, so an absent book still gives a CSV
            // file with its columns named.
            write_book_csv_header(out);
            if (store == nullptr) return book_status::done;
            // One flag for each section after the loads. std::exchange hands the writer true for
            // the section's first item and false from then on, so the section's heading is written
            // once, and not at all for a section without items.
            bool first_string = true;
            bool first_group = true;
            bool first_flight = true;
            bool first_truing = true;
            const auto fault = store->each_in_sections(
                {[&](const BookLoad& load) { write_book_csv_load(out, load); },
                 [&](std::int64_t load_id, const BookString& string) {
                     write_book_csv_string(out, load_id, string, std::exchange(first_string, false));
                 },
                 [&](std::int64_t load_id, const BookGroup& group) {
                     write_book_csv_group(out, load_id, group, std::exchange(first_group, false));
                 },
                 [&](std::int64_t load_id, const BookFlight& flight) {
                     write_book_csv_flight(out, load_id, flight, std::exchange(first_flight, false));
                 },
                 [&](std::int64_t load_id, const BookTruing& truing) {
                     write_book_csv_truing(out, load_id, truing, std::exchange(first_truing, false));
                 }});
            // Rows are written as they are read, so after a fault part of the output is already
            // out; the status is what tells that it is incomplete.
            return fault ? unusable(*fault) : book_status::done;
        }
        // The number of loads written so far tells the JSON writer whether a load is the first.
        // The end is written from the same count, 0 for an empty or absent book.
        std::size_t written = 0;
        if (store != nullptr) {
            const auto fault = store->each_load(BookOrder::oldest_first, [&](const BookLoad& load) {
                write_book_json_load(out, load, written);
                ++written;
            });
            // Returns before the end is written, so output broken off by a fault does not pass for
            // a complete array.
            if (fault) return unusable(*fault);
        }
        write_book_json_end(out, written);
        return book_status::done;
    }

    // The file is read and understood in full before the book is opened, so a wrong file neither
    // makes a book nor changes one.
    int import(std::string_view file) const {
        std::ifstream in{std::string(file), std::ios::binary};
        if (!in) return refuse("import: " + std::string(file) + ": " + ::strerrordesc_np(errno));
        // Read into room the size of the file, once: the text is held only the once.
        const std::string too_large = "import: " + std::string(file) + ": larger than " +
                                      std::to_string(most_import_bytes >> 20) + " MB; nothing imported";
        std::string text;
        // Seeking to the end tells the size, which refuses a large file before any of it is read
        // and lets the text be reserved in one piece. Where no size is told, as for /dev/zero, the
        // count in the reading loop sets the limit.
        if (in.seekg(0, std::ios::end); in.tellg() > 0) {
            if (static_cast<std::size_t>(in.tellg()) > most_import_bytes) return refuse(too_large);
            text.reserve(static_cast<std::size_t>(in.tellg()));
        }
        // A failed seek would leave the stream in a state in which the next seek does nothing, so
        // the state is cleared before going back to the start.
        in.clear();
        in.seekg(0);
        std::vector<char> chunk(import_chunk);
        // The last read usually comes up short and makes the stream false while still holding
        // bytes; gcount() keeps them. A file of 1.5 MiB gives one full chunk, then 524,288 bytes,
        // then 0, which ends the loop.
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
            // Tested before appending, so the text held never passes the limit, even if the file
            // has grown since it was measured.
            if (text.size() + static_cast<std::size_t>(in.gcount()) > most_import_bytes) return refuse(too_large);
            text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        }
        // A read error ends the loop just as the end of the file does. Without this test, the part
        // read so far would be taken for the whole file.
        if (in.bad()) return refuse("import: " + std::string(file) + ": cannot be read");
        BookFileReading reading = read_book_file(text);
        if (const auto* refusal = std::get_if<BookFileRefusal>(&reading)) {
            return refuse("import: " + std::string(file) + ": " + refusal->message + "; nothing imported");
        }
        const std::vector<BookLoad>& loads = std::get<std::vector<BookLoad>>(reading);
        // The one command here that may make the book and its folder, and it does so once there is
        // something valid to import.
        auto opened = open(true);
        if (const int* status = std::get_if<int>(&opened)) return *status;
        BookImportCounts counts;
        if (auto fault = std::get<std::unique_ptr<BookStore>>(opened)->import_loads(loads, &counts)) {
            return unusable(*fault);
        }
        out << "Imported into " << printable(place.path) << ": " << counts.added
            << (counts.added == 1 ? " new load, " : " new loads, ") << counts.merged << " merged, " << counts.unchanged
            << " unchanged\n";
        return book_status::done;
    }

    int remove(std::string_view id_text) const {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
        // The whole text must be one number from 1 up: "12x" stops before its end, "0" is below 1,
        // and a number too large for 64 bits comes back as an error.
        if (id_text.empty() || error != std::errc() || end != id_text.data() + id_text.size() || id < 1) {
            return refuse("remove: '" + std::string(id_text) + "' is not a load's ID (see quorvan book)");
        }
        auto opened = open(false);
        if (const int* status = std::get_if<int>(&opened)) return *status;
        const std::unique_ptr<BookStore>& store = std::get<std::unique_ptr<BookStore>>(opened);
        bool removed = false;
        if (store) {
            if (auto fault = store->remove_load(id, removed)) return unusable(*fault);
        }
        // A book without that load and no book file at all end in the same refusal, since
        // `removed` stays false in both cases.
        if (!removed) return refuse("remove: no load " + std::to_string(id) + " in " + place.path);
        out << "Load " << id << " removed from " << printable(place.path) << "\n";
        return book_status::done;
    }
};

}  // namespace

int run_book_command(std::span<const std::string_view> args, const BookPlace& place, std::ostream& out,
                     std::ostream& err) {
    const Command command{place, out, err};
    // Asking for help wins wherever it stands among the arguments, bench commands included, and
    // needs no usable book.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        write_help(out);
        return book_status::done;
    }
    // For a command line of the wrong form: unlike Command::refuse, it adds the usage after the
    // message. The status is the same.
    const auto wrong = [&](const std::string& message) {
        err << "quorvan book: " << printable(message) << "\n" << usage_line;
        return book_status::bad_input;
    };
    if (args.empty()) return command.list("text");
    const std::string_view first = args[0];
    // Handed on with all its arguments, its own name first. This comes before the checks below,
    // which know nothing of the options such a command takes.
    if (is_bench_command(first)) return run_bench_command(args, place, out, err);
    if (first == "import" || first == "remove") {
        if (args.size() != 2) return wrong(std::string(first) + " takes one argument");
        return first == "import" ? command.import(args[1]) : command.remove(args[1]);
    }
    std::string_view format;
    // Two spellings are taken, "--format csv" as two arguments and "--format=csv" as one. The
    // later branches are there to name what is wrong with the rest.
    if (first == "--format" && args.size() == 2) {
        format = args[1];
    } else if (first.starts_with("--format=") && args.size() == 1) {
        format = first.substr(std::string_view("--format=").size());
    } else if (first == "--format" && args.size() == 1) {
        return wrong("--format needs a value");
    } else if (first.starts_with("--format") && args.size() > 1) {
        // Names the first argument too many: the third after "--format csv", the second after
        // "--format=csv". A bare "--format" with one or two arguments was dealt with above, so
        // here there are at least three and index 2 exists.
        return wrong("unknown argument '" + std::string(args[first == "--format" ? 2 : 1]) + "'");
    } else {
        return wrong("unknown argument '" + std::string(first) + "'");
    }
    // An empty value, as in "--format=", is refused here as well. Command::list relies on this
    // test, as it does none of its own.
    if (format != "text" && format != "csv" && format != "json") {
        return wrong("--format '" + std::string(format) + "': the formats are text, csv and json");
    }
    return command.list(format);
}

}  // namespace quorvan
