// The load book as CSV: a header, then a row for each printed insert of a load (its
// load's columns repeated), or one row with empty insert columns for a load without.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <span>
#include <unordered_map>

#include "book/book_files.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

// Counts the load's and the insert's columns but not the recipe's, so it is also the index of the
// first recipe column in a full row.
constexpr std::size_t column_count = std::size(book_csv_columns);
// load_fields fills indexes 0 to 17, so the insert begins at 18. The two functions and the fixed
// indexes in read_load and read_insert have to change together.
constexpr std::size_t first_insert_column = 18;  // "printed"

// A field quoted when it must be: a comma, a quote or a line end in it.
std::string csv_field(std::string_view text) {
    // An empty text takes this path too and is written as nothing between two commas.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b", which CsvScanner::quoted
        // turns back into a"b.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// ---------------------------------------------------------------- texts a spreadsheet runs

// A spreadsheet takes a cell that begins with one of these as a formula and runs it.
constexpr std::string_view formula_starts = "=+-@\t\r";
constexpr char text_mark = '\'';  // a cell begun with it is text to a spreadsheet

// Compares with the ASCII digits directly, so bytes of a multi-byte UTF-8 character are no digits
// and the locale plays no part.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "-1.5", "+2e3": a number to a spreadsheet as well, never a formula.
bool is_plain_number(std::string_view text) {
    // Steps over one leading sign. An empty text starts at 0 and falls out below for want of
    // digits.
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    std::size_t digits = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) ++digits;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && is_digit(text[at]); ++at) ++digits;
    }
    // Digits on either side of the point count, so "-.5" and "-5." are numbers while "-" and "-."
    // are not.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // Moves past the "e" and then past one sign, so that `exponent` marks where the exponent's
        // digits have to begin.
        if (++at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        const std::size_t exponent = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        // "1e" and "1e+" have no exponent digits and are no numbers.
        if (at == exponent) return false;
    }
    // Anything left over makes it more than a number: "-1+2" stops at the second sign and so still
    // counts as a formula.
    return at == text.size();
}

// Whether a text, its marks taken away, would start a formula.
bool starts_formula(std::string_view text) {
    // Marks already typed are skipped, so "'=x" counts as a formula start as "=x" does. Without
    // this, a typed "'=x" would be written unchanged and lose its own mark on reading.
    const std::size_t first = text.find_first_not_of(text_mark);
    // An empty text, or one of marks alone, finds no first character and starts no formula. The
    // exemption for plain numbers holds only with no mark in front: "-1.5" is written as it is,
    // but a typed "'-1.5" gets a second mark, which reading takes away again.
    return first != std::string_view::npos && formula_starts.find(text[first]) != std::string_view::npos &&
           !(first == 0 && is_plain_number(text));
}

// A text field as a spreadsheet must take it: one mark more before a text that would
// start a formula ("=cmd|' /C calc'!A0" is written "'=cmd|' /C calc'!A0", "'=x" as
// "''=x"), so that reading takes one away and gets the text as typed.
std::string as_text_cell(std::string_view cp437) {
    // The text is converted first, so the test for a formula runs on the characters that will
    // stand in the file, the same ones from_text_cell sees on reading.
    const std::string text = utf8_text(cp437);
    return starts_formula(text) ? text_mark + text : text;
}

// Undoes as_text_cell. The mark goes only when the rest would start a formula: "'=x" becomes "=x"
// and "''=x" becomes "'=x", but "'abc" keeps its mark because writing added none.
std::string from_text_cell(std::string_view cell) {
    if (!cell.empty() && cell[0] == text_mark && starts_formula(cell.substr(1))) cell.remove_prefix(1);
    return std::string(cell);
}

// The load's 18 cells in column order; read_load takes them back by the same indexes. Typed texts
// go through as_text_cell, while the id, time, count and figures are written directly, since their
// readers do not strip a mark.
std::vector<std::string> load_fields(const BookLoad& load) {
    const BookAnswers& a = load.answers;
    return {std::to_string(load.id),
            utc_time_text(load.saved_at),
            std::to_string(load.count),
            as_text_cell(a.cartridge),
            as_text_cell(a.weight),
            as_text_cell(a.diameter),
            as_text_cell(a.velocity),
            as_text_cell(a.sight),
            as_text_cell(a.zero),
            as_text_cell(a.target),
            as_text_cell(a.menu),
            as_text_cell(a.coefficient),
            as_text_cell(load.bullet_type),
            float_text(load.coefficient),
            float_text(load.figures.zero_velocity),
            float_text(load.figures.target_velocity),
            float_text(load.figures.max_path_height),
            float_text(load.figures.target_path)};
}

// A missing value becomes an empty cell, which FieldReader::number reads back as no value, so it
// stays distinct from a written 0.
std::string number_cell(const std::optional<double>& value) { return value ? bench_number_text(*value) : ""; }

// The recipe's cells in the order read_recipe takes them, starting at column_count.
std::vector<std::string> recipe_fields(const BookRecipe& r) {
    return {as_text_cell(r.powder),         number_cell(r.charge),  as_text_cell(r.primer),
            as_text_cell(r.cartridge_case), as_text_cell(r.bullet), number_cell(r.overall_length),
            number_cell(r.base_to_ogive),   as_text_cell(r.rifle),  as_text_cell(r.notes)};
}

// The seven insert cells, indexes 18 to 24 of a row, in the order that read_insert passes them to
// BookInsert.
std::vector<std::string> insert_fields(const BookInsert& insert) {
    return {utc_time_text(insert.printed_at),   as_text_cell(insert.primer_type),
            as_text_cell(insert.primer_maker),  as_text_cell(insert.powder_type),
            as_text_cell(insert.powder_weight), as_text_cell(insert.bullet_configuration),
            as_text_cell(insert.bullet_maker)};
}

// Quoting happens here for each cell, so callers hand over plain texts. The separator is empty
// before the first field and a comma from then on.
void write_row(std::ostream& out, const std::vector<std::string>& fields) {
    const char* separator = "";
    for (const std::string& field : fields) {
        out << separator << csv_field(field);
        separator = ",";
    }
    out << "\n";
}

// ---------------------------------------------------------------- reading

struct CsvRow {
    int line = 0;  // where it begins
    // CsvScanner::row appends to this list, so it has to be empty before each row is read.
    std::vector<std::string> fields;
};

// Reads a CSV text a field at a time (RFC 4180: quoted fields may hold commas, quotes
// doubled and line ends).
class CsvScanner {
public:
    // Keeps a view of the text and no copy; the text has to outlive the scanner.
    explicit CsvScanner(std::string_view text) : text_(text) {}

    // Once the last line end is taken nothing is left, so a text that ends in a line end yields no
    // extra blank row.
    bool done() const { return at_ >= text_.size(); }
    // The line of the next unread character, counted from 1 and including line ends inside quoted
    // fields. Asked before row(), it gives the line where that row begins.
    int line() const { return line_; }

    // The rest of the row's fields, from the start of its first.
    std::optional<BookFileRefusal> row(CsvRow& row) {
        // Each comma promises another field, so "a," gives two fields, the second empty, and an
        // empty line gives one empty field, which is what is_blank looks for.
        for (;;) {
            std::string field;
            if (auto refusal = next_field(field)) return refusal;
            row.fields.push_back(std::move(field));
            if (!take(',')) break;
        }
        // Both takes are optional, so CR LF, LF alone, CR alone and the end of the text each end a
        // row.
        take('\r');
        take('\n');
        ++line_;
        return std::nullopt;
    }

private:
    // False at the end of the text, so callers need no bounds check of their own.
    bool at(char c) const { return at_ < text_.size() && text_[at_] == c; }
    // Moves on only when the next character is `c`; otherwise the position stays for the next
    // test.
    bool take(char c) {
        if (!at(c)) return false;
        ++at_;
        return true;
    }
    bool at_field_end() const { return done() || at(',') || at('\r') || at('\n'); }

    std::optional<BookFileRefusal> next_field(std::string& field) {
        // Only a quote at the very start opens a quoted field. One further on, as in 5" x, is an
        // ordinary character of an unquoted field.
        if (!at('"')) {
            while (!at_field_end()) field += text_[at_++];
            return std::nullopt;
        }
        // quoted() moves line_ on over line ends inside the field, so the opening line is kept
        // here for the message about an unclosed quote.
        const int opened = line_;
        if (!quoted(field)) return BookFileRefusal{"line " + std::to_string(opened) + ": a quote is not closed"};
        // After the closing quote only a comma, a line end or the end of the text may come: "a"b
        // is refused.
        if (!at_field_end()) return BookFileRefusal{"line " + std::to_string(line_) + ": text after a quoted field"};
        return std::nullopt;
    }

    // A quoted field from its opening quote past its closing one; false when it is not closed.
    bool quoted(std::string& field) {
        // The first step skips the opening quote. For """" the second and third quotes give one
        // quote in the field and the fourth closes it.
        for (++at_; !done(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                // A quote with no second one behind it closes the field. The position moves past
                // it, so next_field sees what follows.
                if (at_ + 1 >= text_.size() || text_[at_ + 1] != '"') {
                    ++at_;
                    return true;
                }
                ++at_;  // a doubled quote stands for one
            }
            // A line end inside quotes belongs to the field, yet it still counts, or later
            // messages would name too early a line.
            if (c == '\n') ++line_;
            field += c;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Reads the fields of one row into `load` (and its insert), or says what is wrong.
struct FieldReader {
    // A reference to the caller's row, which has to stay alive and unchanged while the reader is
    // used.
    const CsvRow& row;
    std::span<const std::string_view> names;  // the row's columns
    std::optional<std::string> wrong;

    // No bounds check: CsvReading::take compares the number of fields with the section's columns
    // before a reader is made.
    const std::string& field(std::size_t index) const { return row.fields[index]; }
    std::string name(std::size_t index) const { return std::string(names[index]); }
    // Keeps the first message and drops later ones, so the reader reports the earliest bad field
    // in reading order.
    void fail(std::size_t index, const std::string& what) {
        if (!wrong) wrong = name(index) + " '" + field(index) + "' " + what;
    }
    // The whole field has to be a number that fits 64 bits: "12x" stops short of the end and
    // fails, as do "+5", " 5" and an empty field.
    std::int64_t whole(std::size_t index) {
        std::int64_t value = 0;
        const std::string& text = field(index);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            fail(index, "is not a whole number");
        return value;
    }
    // Returns 0 on failure, which means nothing until `wrong` has been checked.
    BookTime time(std::size_t index) {
        const std::optional<BookTime> value = parse_utc_time(field(index));
        if (!value) fail(index, "is not a time written as 2026-12-21T08:15:50Z");
        return value.value_or(0);
    }
    float real(std::size_t index) {
        const std::optional<float> value = parse_float(field(index));
        if (!value) fail(index, "is not a number");
        return value.value_or(0);
    }
    // The formula mark is taken away before the conversion to the screen's character set, the
    // reverse of the order in as_text_cell.
    std::string text(std::size_t index) {
        const std::optional<std::string> value = cp437_text(from_text_cell(field(index)));
        if (!value) fail(index, "holds a character the screen cannot show");
        return value.value_or("");
    }
    // A bench number, none when the field is empty.
    std::optional<double> number(std::size_t index) {
        // An empty field is no failure. A caller that gets no value tells "empty" from
        // "unreadable" only by `wrong`.
        if (field(index).empty()) return std::nullopt;
        const std::optional<double> value = parse_bench_number(field(index));
        if (!value) fail(index, "is not a number");
        return value;
    }
};

// Reads indexes 0 to 17, the columns load_fields writes. Bad fields leave their note in the
// reader, so the result counts only after take_load has checked it.
BookLoad read_load(FieldReader& r) {
    BookLoad load;
    load.id = r.whole(0);
    load.saved_at = r.time(1);
    load.count = r.whole(2);
    std::size_t index = 3;
    // The answers fill the columns from 3 on. There have to be nine of them, in the order
    // load_fields writes them, since the bullet type is read from the fixed index 12.
    for (std::string* answer : answers_in_order(load.answers)) *answer = r.text(index++);
    load.bullet_type = r.text(12);
    load.coefficient = r.real(13);
    // Braces evaluate from left to right, so with several bad figures the leftmost one is named.
    load.figures = {r.real(14), r.real(15), r.real(16), r.real(17)};
    return load;
}

// Call it only for a file with recipe columns: in the shorter form the row ends at column_count
// and these indexes would run past it.
BookRecipe read_recipe(FieldReader& r) {
    std::size_t at = column_count;
    BookRecipe recipe;
    recipe.powder = r.text(at++);
    recipe.charge = r.number(at++);
    recipe.primer = r.text(at++);
    recipe.cartridge_case = r.text(at++);
    recipe.bullet = r.text(at++);
    recipe.overall_length = r.number(at++);
    recipe.base_to_ogive = r.number(at++);
    recipe.rifle = r.text(at++);
    recipe.notes = r.text(at++);
    return recipe;
}

// The insert's part of a row, or none when all seven cells are empty, as in the row written for a
// load without inserts.
std::optional<BookInsert> read_insert(FieldReader& r) {
    bool any = false;
    for (std::size_t i = first_insert_column; i < column_count; ++i) any = any || !r.field(i).empty();
    if (!any) return std::nullopt;
    // One filled cell makes it an insert, and then the printed time has to be readable too.
    return BookInsert{r.time(18), r.text(19), r.text(20), r.text(21), r.text(22), r.text(23), r.text(24)};
}

// The columns of the loads' rows as this program writes them: the load's and the
// insert's columns, then the recipe's.
std::vector<std::string_view> full_header() {
    // Used by both the writer and the reader, so the header that is written is the one recognised
    // on import.
    std::vector<std::string_view> header(std::begin(book_csv_columns), std::end(book_csv_columns));
    header.insert(header.end(), std::begin(book_csv_recipe_columns), std::end(book_csv_recipe_columns));
    return header;
}

// The form of std::equal with four iterators compares the lengths too, so a header with a column
// missing or added does not match.
bool is_header(const CsvRow& row, std::span<const std::string_view> columns) {
    return std::equal(row.fields.begin(), row.fields.end(), columns.begin(), columns.end());
}

// An empty line: between the sections, or at the end.
bool is_blank(const CsvRow& row) { return row.fields.size() == 1 && row.fields[0].empty(); }

// The loads of a CSV text as its rows come, one at a time: the loads' rows, then the
// strings' and the groups' sections, each after an empty line.
class CsvReading {
public:
    // Without the recipe the loads' rows have the shorter list of columns, and take() measures
    // each row against the list chosen here.
    explicit CsvReading(bool with_recipe)
        : loads_header_(with_recipe
                            ? full_header()
                            : std::vector<std::string_view>(std::begin(book_csv_columns), std::end(book_csv_columns))),
          with_recipe_(with_recipe) {}

    // Takes the rows after the file's header in file order. It either adds the row to the loads
    // held here or refuses it with its line number; the caller stops at the first refusal.
    std::optional<BookFileRefusal> take(const CsvRow& row) {
        const std::string where = "line " + std::to_string(row.line) + ": ";
        if (is_blank(row)) {
            // Only a flag is set, so several empty lines count as one and empty lines at the end
            // of the file do no harm.
            after_blank_ = true;
            return std::nullopt;
        }
        if (after_blank_) {
            after_blank_ = false;
            // Sections may be left out but come in the order of Section and at most once each.
            // After the groups a strings header no longer passes this test and ends in the refusal
            // below.
            if (section_ < Section::strings && is_header(row, book_csv_string_columns)) {
                begin_section(Section::strings);
                return std::nullopt;
            }
            if (section_ < Section::groups && is_header(row, book_csv_group_columns)) {
                begin_section(Section::groups);
                return std::nullopt;
            }
            if (section_ < Section::flights && is_header(row, book_csv_flight_columns)) {
                begin_section(Section::flights);
                return std::nullopt;
            }
            if (section_ < Section::truings && is_header(row, book_csv_truing_columns)) {
                begin_section(Section::truings);
                return std::nullopt;
            }
            return BookFileRefusal{where +
                                   "not the header of the strings or of the groups after an empty line (nor of the"
                                   " flights or the truings)"};
        }
        // The empty line and the header have been dealt with, so this row holds data of the
        // current section.
        const std::span<const std::string_view> columns = section_columns();
        // This check is what lets the take_ methods use fixed indexes without looking at the row's
        // length.
        if (row.fields.size() != columns.size()) {
            return BookFileRefusal{where + std::to_string(row.fields.size()) + " fields, not " +
                                   std::to_string(columns.size())};
        }
        FieldReader reader{row, columns, std::nullopt};
        std::optional<std::string> wrong = section_ == Section::loads     ? take_load(reader)
                                           : section_ == Section::strings ? take_shot(reader)
                                           : section_ == Section::groups  ? take_group(reader)
                                           : section_ == Section::flights ? take_flight(reader)
                                                                          : take_truing(reader);
        if (wrong) return BookFileRefusal{where + *wrong};
        return std::nullopt;
    }

    // To be called once, after the last row: the loads are checked together and then moved out of
    // this object.
    BookFileReading finish() {
        if (auto refusal = check_read_loads(loads_)) return *refusal;
        return std::move(loads_);
    }

private:
    // The order is the order of the sections in the file, as write_book_csv writes them; take()
    // relies on it with its "<" comparisons.
    enum class Section { loads, strings, groups, flights, truings };

    std::span<const std::string_view> section_columns() const {
        if (section_ == Section::loads) return loads_header_;
        if (section_ == Section::strings) return book_csv_string_columns;
        if (section_ == Section::flights) return book_csv_flight_columns;
        if (section_ == Section::truings) return book_csv_truing_columns;
        return book_csv_group_columns;
    }

    // From the first section on no row is read as a load, so loads_ stops growing. The indexes
    // made here and the pointers kept into loads_ therefore stay valid for the rest of the
    // reading.
    void begin_section(Section section) {
        section_ = section;
        if (index_of_.empty()) {
            for (std::size_t i = 0; i < loads_.size(); ++i) index_of_.emplace(loads_[i].id, i);
        }
        last_string_ = nullptr;
    }

    // A load with three inserts comes as three rows with one id: the first makes the load, and the
    // next two each add an insert to it.
    std::optional<std::string> take_load(FieldReader& reader) {
        BookLoad load = read_load(reader);
        if (with_recipe_) load.recipe = read_recipe(reader);
        const std::optional<BookInsert> insert = read_insert(reader);
        if (reader.wrong) return reader.wrong;
        // The rows of one load follow each other, its columns the same in each.
        if (!loads_.empty() && loads_.back().id == load.id) {
            BookLoad& before = loads_.back();
            // The inserts of the rows before are copied in so that the comparison below finds
            // differences in the other columns alone.
            load.inserts = before.inserts;
            // A repeated row has to bring an insert, and so must the row before have done: a load
            // without inserts has exactly one row.
            if (load != before || !insert || before.inserts.empty()) {
                return "load " + std::to_string(load.id) + " again, not as on the row before";
            }
            before.inserts.push_back(*insert);
            return std::nullopt;
        }
        if (insert) load.inserts.push_back(*insert);
        if (auto reason = check_read_load(load)) return reason;
        loads_.push_back(std::move(load));
        return std::nullopt;
    }

    // The load of the file whose id the row's field `at` gives, or why there is none.
    BookLoad* load_of_row(FieldReader& reader, std::optional<std::string>& wrong, std::size_t at = 1) {
        // The strings and groups have the load's id in their second column, the default here;
        // flights and truings have it first and pass 0. A null result comes with the reason in
        // `wrong`.
        const std::int64_t id = reader.whole(at);
        if (reader.wrong) {
            wrong = reader.wrong;
            return nullptr;
        }
        const auto found = index_of_.find(id);
        if (found == index_of_.end()) {
            wrong = "load_id " + std::to_string(id) + " is no load of the file";
            return nullptr;
        }
        return &loads_[found->second];
    }

    // A shot of a string: the rows of one string follow each other, its columns but the
    // velocity the same in each.
    std::optional<std::string> take_shot(FieldReader& reader) {
        std::optional<std::string> wrong;
        BookLoad* load = load_of_row(reader, wrong);
        if (load == nullptr) return wrong;
        BookString string;
        string.id = reader.whole(0);
        string.date = reader.text(2);
        string.powder_temperature = reader.number(3);
        const std::optional<double> velocity = reader.number(4);
        if (reader.wrong) return reader.wrong;
        // The id of the row before decides whether this is a further shot of that string or the
        // start of a new one.
        if (last_string_ != nullptr && last_string_->id == string.id) {
            // The velocities so far are copied in so that the comparison covers the id, date and
            // powder temperature. The load is compared on its own, as the string does not hold it.
            string.velocities = last_string_->velocities;
            if (string != *last_string_ || last_load_ != load || !velocity || last_string_->velocities.empty()) {
                return "string " + std::to_string(string.id) + " again, not as on the row before";
            }
            last_string_->velocities.push_back(*velocity);
            return std::nullopt;
        }
        // A string without shots has one row with an empty velocity and is kept with no
        // velocities.
        if (velocity) string.velocities.push_back(*velocity);
        // Adding to the vector may move its strings, which would leave the old pointer dangling;
        // it is replaced in the same statement.
        last_string_ = &load->strings.emplace_back(std::move(string));
        last_load_ = load;
        return std::nullopt;
    }

    // One row is one whole group, so nothing is compared with the row before.
    std::optional<std::string> take_group(FieldReader& reader) {
        std::optional<std::string> wrong;
        BookLoad* load = load_of_row(reader, wrong);
        if (load == nullptr) return wrong;
        BookGroup group;
        group.id = reader.whole(0);
        group.date = reader.text(2);
        group.distance = reader.number(3).value_or(0);
        const std::int64_t shots = reader.whole(4);
        // The range is tested on the 64-bit value before the cast, so a huge count cannot wrap
        // into a plausible int. A count outside it, such as -1, becomes 0.
        group.shots = shots >= 0 && shots <= most_shots_in_a_group ? static_cast<int>(shots) : 0;
        group.size = reader.number(5).value_or(0);
        if (reader.wrong) return reader.wrong;
        load->groups.push_back(std::move(group));
        return std::nullopt;
    }

    // A point of a load's curve: the rows of one load follow each other, its columns but
    // the point's the same in each.
    std::optional<std::string> take_flight(FieldReader& reader) {
        std::optional<std::string> wrong;
        BookLoad* load = load_of_row(reader, wrong, 0);
        if (load == nullptr) return wrong;
        BookFlight flight;
        flight.twist = reader.number(1);
        flight.length = reader.number(2);
        flight.velocity_temperature = reader.number(3);
        flight.sensitivity = reader.number(4);
        // The five cells of the zero day, read left to right in the order write_book_csv_flight
        // puts them.
        flight.zero_day = {reader.number(5), reader.number(6), reader.number(7), reader.number(8), reader.number(9)};
        flight.curve_name = reader.text(10);
        const std::optional<double> mach = reader.number(11);
        const std::optional<double> cd = reader.number(12);
        if (reader.wrong) return reader.wrong;
        // Both cells filled make a point and both empty mean a flight without a curve. The later
        // lines test `mach` alone and use `cd` on the strength of this check.
        if (mach.has_value() != cd.has_value()) return std::string("a point of a curve needs its mach and its cd");
        if (load == last_flight_) {
            // The points so far are copied in, so that only the columns repeated on each row can
            // differ.
            flight.curve = load->flight.curve;
            if (flight != load->flight || !mach || load->flight.curve.empty()) {
                return "the flight of load " + std::to_string(load->id) + " again, not as on the row before";
            }
            load->flight.curve.push_back({*mach, *cd});
            return std::nullopt;
        }
        // The row before belonged to another load, so a flight already present means this load's
        // rows are split or repeated.
        if (!load->flight.empty()) return "the flight of load " + std::to_string(load->id) + " is there twice";
        if (mach) flight.curve.push_back({*mach, *cd});
        load->flight = std::move(flight);
        last_flight_ = load;
        return std::nullopt;
    }

    // An observation of a load's truing, the rows of one load following each other.
    std::optional<std::string> take_truing(FieldReader& reader) {
        std::optional<std::string> wrong;
        BookLoad* load = load_of_row(reader, wrong, 0);
        if (load == nullptr) return wrong;
        // The figure's name and the unit are fixed words, so they are looked up as they stand,
        // without the steps for typed texts.
        const std::optional<TruedFigure> solved = trued_figure_of(reader.field(1));
        if (!solved) reader.fail(1, "is not velocity or coefficient");
        const std::optional<double> before = reader.number(2);
        const std::optional<double> value = reader.number(3);
        const std::optional<double> range = reader.number(4);
        const std::optional<double> observed = reader.number(5);
        const std::optional<ObservedUnit> unit = observed_unit_of(reader.field(6));
        if (!unit) reader.fail(6, "is not moa, mil or in");
        const std::optional<double> residual = reader.number(7);
        // Has to come before `solved` and `unit` are dereferenced: each of them missing has set
        // `wrong`. It also means that a number missing below was an empty cell and not an
        // unreadable one.
        if (reader.wrong) return reader.wrong;
        if (!before || !value || !range || !observed || !residual) {
            return std::string("a truing's row needs every figure");
        }
        // Both lists start empty; this row's observation is added at the end, for a new truing and
        // a continued one alike.
        BookTruing truing{*solved, *before, *value, {}, {}};
        if (load == last_truing_) {
            // Both lists are taken over from the load, leaving the solved figure and its values
            // before and after to be compared.
            truing.observations = load->truing->observations;
            truing.residuals_moa = load->truing->residuals_moa;
            if (truing != *load->truing) {
                return "the truing of load " + std::to_string(load->id) + " again, not as on the row before";
            }
        } else if (load->truing) {
            return "the truing of load " + std::to_string(load->id) + " is there twice";
        } else {
            load->truing = truing;
            last_truing_ = load;
        }
        // An observation and its residual are added together, so equal indexes in the two lists
        // belong to the same row.
        load->truing->observations.push_back({*range, *observed, *unit});
        load->truing->residuals_moa.push_back(*residual);
        return std::nullopt;
    }

    std::vector<std::string_view> loads_header_;
    bool with_recipe_;
    std::vector<BookLoad> loads_;
    Section section_ = Section::loads;
    bool after_blank_ = false;
    std::unordered_map<std::int64_t, std::size_t> index_of_;  // the loads by id, from the first section on
    BookString* last_string_ = nullptr;                       // the string of the row before
    BookLoad* last_load_ = nullptr;                           // and its load
    BookLoad* last_flight_ = nullptr;                         // the load of the flight's row before
    BookLoad* last_truing_ = nullptr;                         // and of the truing's
};

}  // namespace

// Writes the long header with the recipe, whatever the loads hold; the short one is accepted on
// reading but not written.
void write_book_csv_header(std::ostream& out) {
    const std::vector<std::string_view> header = full_header();
    write_row(out, std::vector<std::string>(header.begin(), header.end()));
}

void write_book_csv_load(std::ostream& out, const BookLoad& load) {
    const std::vector<std::string> fields = load_fields(load);
    const std::vector<std::string> recipe = recipe_fields(load.recipe);
    // A load without inserts still needs a row, or it would be missing from the file.
    if (load.inserts.empty()) {
        std::vector<std::string> row = fields;
        // Pads the 18 load cells with empty ones up to column_count, so that the recipe begins at
        // the same column as in rows with an insert.
        row.resize(column_count);
        row.insert(row.end(), recipe.begin(), recipe.end());
        write_row(out, row);
    }
    // One row for each insert, with the load's and the recipe's cells the same in each, as
    // take_load demands on reading.
    for (const BookInsert& insert : load.inserts) {
        std::vector<std::string> row = fields;
        for (std::string& field : insert_fields(insert)) row.push_back(std::move(field));
        row.insert(row.end(), recipe.begin(), recipe.end());
        write_row(out, row);
    }
}

namespace {

// The empty line is part of the format: CsvReading::take looks for a section's header only after
// one.
void write_section_header(std::ostream& out, std::span<const std::string_view> columns) {
    out << "\n";
    write_row(out, std::vector<std::string>(columns.begin(), columns.end()));
}

}  // namespace

// `first` is for the first string of the whole file, not of each load: a second header for the
// same section would be refused on reading.
void write_book_csv_string(std::ostream& out, std::int64_t load_id, const BookString& string, bool first) {
    if (first) write_section_header(out, book_csv_string_columns);
    // The last cell is kept for the velocity. Two shots give two rows that differ there alone, and
    // no shots give one row with it empty.
    std::vector<std::string> row = {std::to_string(string.id), std::to_string(load_id), as_text_cell(string.date),
                                    number_cell(string.powder_temperature), ""};
    if (string.velocities.empty()) write_row(out, row);
    for (double velocity : string.velocities) {
        row.back() = bench_number_text(velocity);
        write_row(out, row);
    }
}

// `first` asks for the section's header, as with the strings; the cells are in the order
// take_group reads them.
void write_book_csv_group(std::ostream& out, std::int64_t load_id, const BookGroup& group, bool first) {
    if (first) write_section_header(out, book_csv_group_columns);
    write_row(out, {std::to_string(group.id), std::to_string(load_id), as_text_cell(group.date),
                    bench_number_text(group.distance), std::to_string(group.shots), bench_number_text(group.size)});
}

void write_book_csv_flight(std::ostream& out, std::int64_t load_id, const BookFlight& f, bool first) {
    if (first) write_section_header(out, book_csv_flight_columns);
    const BookZeroDay& z = f.zero_day;
    std::vector<std::string> row = {std::to_string(load_id),
                                    number_cell(f.twist),
                                    number_cell(f.length),
                                    number_cell(f.velocity_temperature),
                                    number_cell(f.sensitivity),
                                    number_cell(z.temperature),
                                    number_cell(z.pressure),
                                    number_cell(z.humidity),
                                    number_cell(z.altitude),
                                    number_cell(z.powder_temperature),
                                    as_text_cell(f.curve_name),
                                    "",
                                    ""};
    if (f.curve.empty()) write_row(out, row);
    for (const DragPoint& point : f.curve) {
        // The last two of the 13 cells are the point's, indexes 11 and 12 in take_flight. The
        // cells before them repeat on each row.
        row[row.size() - 2] = bench_number_text(point.mach);
        row.back() = bench_number_text(point.cd);
        write_row(out, row);
    }
}

void write_book_csv_truing(std::ostream& out, std::int64_t load_id, const BookTruing& t, bool first) {
    if (first) write_section_header(out, book_csv_truing_columns);
    // One row for each observation, the truing's own figures repeated, so that take_truing can
    // gather them again.
    for (std::size_t i = 0; i < t.observations.size(); ++i) {
        const Observation& o = t.observations[i];
        write_row(out, {std::to_string(load_id), std::string(trued_figure_name(t.solved)), bench_number_text(t.before),
                        bench_number_text(t.value), bench_number_text(o.range), bench_number_text(o.value),
                        std::string(observed_unit_word(o.unit)),
                        bench_number_text(i < t.residuals_moa.size() ? t.residuals_moa[i] : 0)});
    }
}

// The sections follow the order of CsvReading::Section; written in another order, the file would
// be refused on import. A section without entries is left out, header and all.
void write_book_csv(std::ostream& out, const std::vector<BookLoad>& loads) {
    write_book_csv_header(out);
    for (const BookLoad& load : loads) write_book_csv_load(out, load);
    // Carried across all the loads, so the header comes with the first string found, even if the
    // first loads have none.
    bool first = true;
    for (const BookLoad& load : loads) {
        for (const BookString& string : load.strings) {
            write_book_csv_string(out, load.id, string, first);
            first = false;
        }
    }
    first = true;
    for (const BookLoad& load : loads) {
        for (const BookGroup& group : load.groups) {
            write_book_csv_group(out, load.id, group, first);
            first = false;
        }
    }
    first = true;
    for (const BookLoad& load : loads) {
        if (load.flight.empty()) continue;
        write_book_csv_flight(out, load.id, load.flight, first);
        first = false;
    }
    first = true;
    for (const BookLoad& load : loads) {
        if (!load.truing) continue;
        write_book_csv_truing(out, load.id, *load.truing, first);
        first = false;
    }
}

// The text is read a row at a time, each row taken into its load as it comes: only the
// loads are held, never every row's fields at once.
BookFileReading read_book_csv(std::string_view text) {
    CsvScanner scanner(text);
    CsvRow row;
    // An empty text leaves the row without fields; it matches neither header and gets the refusal
    // below.
    if (!scanner.done()) {
        row.line = scanner.line();
        if (auto refusal = scanner.row(row)) return *refusal;
    }
    // The header of this program, or of one before the recipe.
    const bool with_recipe = is_header(row, full_header());
    if (!with_recipe && !is_header(row, book_csv_columns)) {
        return BookFileRefusal{"line 1: not the header of a load book's CSV (see quorvan book --help)"};
    }
    CsvReading reading(with_recipe);
    while (!scanner.done()) {
        row.line = scanner.line();
        // The same row object is used again, and the scanner appends to it, so the fields of the
        // row before have to go first.
        row.fields.clear();
        if (auto refusal = scanner.row(row)) return *refusal;
        if (auto refusal = reading.take(row)) return *refusal;
    }
    // Reached when each row has been accepted; the loads as a whole can still be refused here.
    return reading.finish();
}

}  // namespace quorvan
