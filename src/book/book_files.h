// The load book as a file of its own: CSV or JSON, written by `quorvan book --format`
// and read back by `quorvan book import`. Texts are UTF-8 in the file and code page 437
// in the book, as typed.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "book/book_load.h"

namespace quorvan {

// The CSV header's columns, in order: a row for each printed insert of a load, and one
// with the insert's columns empty for a load without inserts.
inline constexpr std::string_view book_csv_columns[] = {
    "id",
    "saved",
    "count",
    "cartridge",
    "weight",
    "diameter",
    "velocity",
    "sight",
    "zero",
    "target",
    "menu",
    "coefficient_answer",
    "bullet_type",
    "coefficient",
    "zero_velocity",
    "target_velocity",
    "max_path_height",
    "target_path",
    "printed",
    "primer_type",
    "primer_maker",
    "powder_type",
    "powder_weight",
    "bullet_configuration",
    "bullet_maker",
};

// The recipe's columns after them (a file of an older program has none).
inline constexpr std::string_view book_csv_recipe_columns[] = {
    "powder", "charge_gr", "primer", "case", "bullet", "coal_in", "cbto_in", "rifle", "notes",
};

// After the loads' rows, the bench's strings and then its groups, each a section of its
// own after an empty line and a header of these columns: a row for each shot of a string
// in the order fired (the string's columns repeated; velocity_fps empty for a string
// without shots), and a row for each group. A book without strings or groups has no such
// section, and a file without them imports too.
inline constexpr std::string_view book_csv_string_columns[] = {
    "string_id", "load_id", "date", "powder_temperature_f", "velocity_fps",
};
inline constexpr std::string_view book_csv_group_columns[] = {
    "group_id", "load_id", "date", "distance_yd", "shots", "size_in",
};
// Then what a load flies with, a row for each point of its drag curve (the flight's
// columns repeated; mach and cd empty for a load without a curve), and its truing, a row
// for each observation (the truing's columns repeated).
inline constexpr std::string_view book_csv_flight_columns[] = {
    "load_id",
    "twist_in",
    "length_in",
    "velocity_temperature_f",
    "sensitivity_fps_per_f",
    "zero_temperature_f",
    "zero_pressure_inhg",
    "zero_humidity_pct",
    "zero_altitude_ft",
    "zero_powder_temperature_f",
    "curve_name",
    "mach",
    "cd",
};
inline constexpr std::string_view book_csv_truing_columns[] = {
    "load_id", "solved", "before", "value", "range_yd", "observed", "unit", "residual_moa",
};

// Writes the loads in the order given.
void write_book_csv(std::ostream& out, const std::vector<BookLoad>& loads);
void write_book_json(std::ostream& out, const std::vector<BookLoad>& loads);
// The same a load at a time, for a book too big to hold: the CSV's header, then each
// load's rows, then each string and each group of every load (`first` for the first of
// its section, which writes the section's header before it); each JSON load with the
// number written before it, then the array's end.
void write_book_csv_header(std::ostream& out);
void write_book_csv_load(std::ostream& out, const BookLoad& load);
void write_book_csv_string(std::ostream& out, std::int64_t load_id, const BookString& string, bool first);
void write_book_csv_group(std::ostream& out, std::int64_t load_id, const BookGroup& group, bool first);
void write_book_csv_flight(std::ostream& out, std::int64_t load_id, const BookFlight& flight, bool first);
void write_book_csv_truing(std::ostream& out, std::int64_t load_id, const BookTruing& truing, bool first);
void write_book_json_load(std::ostream& out, const BookLoad& load, std::size_t written);
void write_book_json_end(std::ostream& out, std::size_t written);

// Why a file was not read: where and what ("line 3: count 'x' is not a whole number").
struct BookFileRefusal {
    std::string message;
};
using BookFileReading = std::variant<std::vector<BookLoad>, BookFileRefusal>;

BookFileReading read_book_csv(std::string_view text);
BookFileReading read_book_json(std::string_view text);
// JSON when its first character that is not a blank is '[', CSV otherwise.
BookFileReading read_book_file(std::string_view text);

// ---------------------------------------------------------------- shared by both

// The UTF-8 text of code page 437 bytes.
std::string utf8_text(std::string_view cp437);
// The code page 437 bytes of a UTF-8 text, or none when it is not UTF-8 or holds a
// character the code page lacks.
std::optional<std::string> cp437_text(std::string_view utf8);
// The UTF-8 text of code page 437 bytes for a terminal: a control code (an escape
// sequence planted by another program) through printable(), which shows it as '?'.
std::string shown_text(std::string_view cp437);
// A JSON string of code page 437 bytes, quoted, in UTF-8.
std::string json_string(std::string_view cp437);

// A load read from a file, checked as the program would have kept it: its answers ones
// the entries take, its figures finite, a count of at least 1. The reason, or none.
std::optional<std::string> check_read_load(const BookLoad& load);
// The loads of a file checked each, and no id or set of answers twice.
std::optional<BookFileRefusal> check_read_loads(const std::vector<BookLoad>& loads);

}  // namespace quorvan
