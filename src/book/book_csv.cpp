// The load book as CSV: a header, then a row for each printed insert of a load (its
// load's columns repeated), or one row with empty insert columns for a load without.
#include <charconv>
#include <iterator>

#include "book/book_files.h"
#include "console/number_format.h"

namespace quorvan {

namespace {

constexpr std::size_t column_count = std::size(book_csv_columns);
constexpr std::size_t first_insert_column = 18;  // "printed"

// A field quoted when it must be: a comma, a quote or a line end in it.
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// ---------------------------------------------------------------- texts a spreadsheet runs

// A spreadsheet takes a cell that begins with one of these as a formula and runs it.
constexpr std::string_view formula_starts = "=+-@\t\r";
constexpr char text_mark = '\'';  // a cell begun with it is text to a spreadsheet

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "-1.5", "+2e3": a number to a spreadsheet as well, never a formula.
bool is_plain_number(std::string_view text) {
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    std::size_t digits = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) ++digits;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && is_digit(text[at]); ++at) ++digits;
    }
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        if (++at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        const std::size_t exponent = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        if (at == exponent) return false;
    }
    return at == text.size();
}

// Whether a text, its marks taken away, would start a formula.
bool starts_formula(std::string_view text) {
    const std::size_t first = text.find_first_not_of(text_mark);
    return first != std::string_view::npos && formula_starts.find(text[first]) != std::string_view::npos &&
           !(first == 0 && is_plain_number(text));
}

// A text field as a spreadsheet must take it: one mark more before a text that would
// start a formula ("=cmd|' /C calc'!A0" is written "'=cmd|' /C calc'!A0", "'=x" as
// "''=x"), so that reading takes one away and gets the text as typed.
std::string as_text_cell(std::string_view cp437) {
    const std::string text = utf8_text(cp437);
    return starts_formula(text) ? text_mark + text : text;
}

std::string from_text_cell(std::string_view cell) {
    if (!cell.empty() && cell[0] == text_mark && starts_formula(cell.substr(1))) cell.remove_prefix(1);
    return std::string(cell);
}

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

std::string number_cell(const std::optional<double>& value) { return value ? bench_number_text(*value) : ""; }

std::vector<std::string> recipe_fields(const BookRecipe& r) {
    return {as_text_cell(r.powder),         number_cell(r.charge),  as_text_cell(r.primer),
            as_text_cell(r.cartridge_case), as_text_cell(r.bullet), number_cell(r.overall_length),
            number_cell(r.base_to_ogive),   as_text_cell(r.rifle),  as_text_cell(r.notes)};
}

std::vector<std::string> insert_fields(const BookInsert& insert) {
    return {utc_time_text(insert.printed_at),   as_text_cell(insert.primer_type),
            as_text_cell(insert.primer_maker),  as_text_cell(insert.powder_type),
            as_text_cell(insert.powder_weight), as_text_cell(insert.bullet_configuration),
            as_text_cell(insert.bullet_maker)};
}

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
    std::vector<std::string> fields;
};

// Reads a CSV text a field at a time (RFC 4180: quoted fields may hold commas, quotes
// doubled and line ends).
class CsvScanner {
public:
    explicit CsvScanner(std::string_view text) : text_(text) {}

    bool done() const { return at_ >= text_.size(); }
    int line() const { return line_; }

    // The rest of the row's fields, from the start of its first.
    std::optional<BookFileRefusal> row(CsvRow& row) {
        for (;;) {
            std::string field;
            if (auto refusal = next_field(field)) return refusal;
            row.fields.push_back(std::move(field));
            if (!take(',')) break;
        }
        take('\r');
        take('\n');
        ++line_;
        return std::nullopt;
    }

private:
    bool at(char c) const { return at_ < text_.size() && text_[at_] == c; }
    bool take(char c) {
        if (!at(c)) return false;
        ++at_;
        return true;
    }
    bool at_field_end() const { return done() || at(',') || at('\r') || at('\n'); }

    std::optional<BookFileRefusal> next_field(std::string& field) {
        if (!at('"')) {
            while (!at_field_end()) field += text_[at_++];
            return std::nullopt;
        }
        const int opened = line_;
        if (!quoted(field)) return BookFileRefusal{"line " + std::to_string(opened) + ": a quote is not closed"};
        if (!at_field_end()) return BookFileRefusal{"line " + std::to_string(line_) + ": text after a quoted field"};
        return std::nullopt;
    }

    // A quoted field from its opening quote past its closing one; false when it is not closed.
    bool quoted(std::string& field) {
        for (++at_; !done(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                if (at_ + 1 >= text_.size() || text_[at_ + 1] != '"') {
                    ++at_;
                    return true;
                }
                ++at_;  // a doubled quote stands for one
            }
            if (c == '\n') ++line_;
            field += c;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// The rows of a CSV text; a quote left open refuses the text.
std::variant<std::vector<CsvRow>, BookFileRefusal> csv_rows(std::string_view text) {
    std::vector<CsvRow> rows;
    CsvScanner scanner(text);
    while (!scanner.done()) {
        CsvRow row{scanner.line(), {}};
        if (auto refusal = scanner.row(row)) return *refusal;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads the fields of one row into `load` (and its insert), or says what is wrong.
struct FieldReader {
    const CsvRow& row;
    std::optional<std::string> wrong;

    const std::string& field(std::size_t index) const { return row.fields[index]; }
    std::string name(std::size_t index) const {
        return std::string(index < column_count ? book_csv_columns[index]
                                                : book_csv_recipe_columns[index - column_count]);
    }
    void fail(std::size_t index, const std::string& what) {
        if (!wrong) wrong = name(index) + " '" + field(index) + "' " + what;
    }
    std::int64_t whole(std::size_t index) {
        std::int64_t value = 0;
        const std::string& text = field(index);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            fail(index, "is not a whole number");
        return value;
    }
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
    std::string text(std::size_t index) {
        const std::optional<std::string> value = cp437_text(from_text_cell(field(index)));
        if (!value) fail(index, "holds a character the screen cannot show");
        return value.value_or("");
    }
};

BookLoad read_load(FieldReader& r) {
    BookLoad load;
    load.id = r.whole(0);
    load.saved_at = r.time(1);
    load.count = r.whole(2);
    std::size_t index = 3;
    for (std::string* answer : answers_in_order(load.answers)) *answer = r.text(index++);
    load.bullet_type = r.text(12);
    load.coefficient = r.real(13);
    load.figures = {r.real(14), r.real(15), r.real(16), r.real(17)};
    return load;
}

BookRecipe read_recipe(FieldReader& r) {
    std::size_t at = column_count;
    const auto number = [&](std::size_t index) -> std::optional<double> {
        if (r.field(index).empty()) return std::nullopt;
        const std::optional<double> value = parse_bench_number(r.field(index));
        if (!value) r.fail(index, "is not a number");
        return value;
    };
    BookRecipe recipe;
    recipe.powder = r.text(at++);
    recipe.charge = number(at++);
    recipe.primer = r.text(at++);
    recipe.cartridge_case = r.text(at++);
    recipe.bullet = r.text(at++);
    recipe.overall_length = number(at++);
    recipe.base_to_ogive = number(at++);
    recipe.rifle = r.text(at++);
    recipe.notes = r.text(at++);
    return recipe;
}

std::optional<BookInsert> read_insert(FieldReader& r) {
    bool any = false;
    for (std::size_t i = first_insert_column; i < column_count; ++i) any = any || !r.field(i).empty();
    if (!any) return std::nullopt;
    return BookInsert{r.time(18), r.text(19), r.text(20), r.text(21), r.text(22), r.text(23), r.text(24)};
}

}  // namespace

// The header as this program writes it: the load's and the insert's columns, then the recipe's.
std::vector<std::string> full_header() {
    std::vector<std::string> header(std::begin(book_csv_columns), std::end(book_csv_columns));
    header.insert(header.end(), std::begin(book_csv_recipe_columns), std::end(book_csv_recipe_columns));
    return header;
}

void write_book_csv_header(std::ostream& out) { write_row(out, full_header()); }

void write_book_csv_load(std::ostream& out, const BookLoad& load) {
    const std::vector<std::string> fields = load_fields(load);
    const std::vector<std::string> recipe = recipe_fields(load.recipe);
    if (load.inserts.empty()) {
        std::vector<std::string> row = fields;
        row.resize(column_count);
        row.insert(row.end(), recipe.begin(), recipe.end());
        write_row(out, row);
    }
    for (const BookInsert& insert : load.inserts) {
        std::vector<std::string> row = fields;
        for (std::string& field : insert_fields(insert)) row.push_back(std::move(field));
        row.insert(row.end(), recipe.begin(), recipe.end());
        write_row(out, row);
    }
}

void write_book_csv(std::ostream& out, const std::vector<BookLoad>& loads) {
    write_book_csv_header(out);
    for (const BookLoad& load : loads) write_book_csv_load(out, load);
}

BookFileReading read_book_csv(std::string_view text) {
    auto parsed = csv_rows(text);
    if (auto* refusal = std::get_if<BookFileRefusal>(&parsed)) return *refusal;
    const std::vector<CsvRow>& rows = std::get<std::vector<CsvRow>>(parsed);
    // The header of this program, or of one before the recipe.
    const std::vector<std::string> header_before(std::begin(book_csv_columns), std::end(book_csv_columns));
    const bool with_recipe = !rows.empty() && rows[0].fields == full_header();
    if (rows.empty() || (!with_recipe && rows[0].fields != header_before)) {
        return BookFileRefusal{"line 1: not the header of a load book's CSV (see quorvan book --help)"};
    }
    const std::size_t fields_a_row = with_recipe ? full_header().size() : column_count;
    std::vector<BookLoad> loads;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const CsvRow& row = rows[i];
        const std::string where = "line " + std::to_string(row.line) + ": ";
        if (row.fields.size() != fields_a_row) {
            return BookFileRefusal{where + std::to_string(row.fields.size()) + " fields, not " +
                                   std::to_string(fields_a_row)};
        }
        FieldReader reader{row, std::nullopt};
        BookLoad load = read_load(reader);
        if (with_recipe) load.recipe = read_recipe(reader);
        const std::optional<BookInsert> insert = read_insert(reader);
        if (reader.wrong) return BookFileRefusal{where + *reader.wrong};
        // The rows of one load follow each other, its columns the same in each.
        if (!loads.empty() && loads.back().id == load.id) {
            BookLoad& before = loads.back();
            load.inserts = before.inserts;
            if (load != before || !insert || before.inserts.empty()) {
                return BookFileRefusal{where + "load " + std::to_string(load.id) + " again, not as on the row before"};
            }
            before.inserts.push_back(*insert);
            continue;
        }
        if (insert) load.inserts.push_back(*insert);
        if (auto reason = check_read_load(load)) return BookFileRefusal{where + *reason};
        loads.push_back(std::move(load));
    }
    if (auto refusal = check_read_loads(loads)) return *refusal;
    return loads;
}

}  // namespace quorvan
