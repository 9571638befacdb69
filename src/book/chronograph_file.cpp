/*
 * Turns the text of a chronograph's file into velocities in ft/s, or into a sentence saying why it
 * cannot. The text is first cut into trimmed, numbered lines, and the first of them settles the
 * form: if it parses as a number, the whole file is read as one number a line, otherwise the lines
 * are searched for a CSV header. Lines and cells are views into the caller's text, which must stay
 * alive during the call; the result holds its own copies.
 */
#include "book/chronograph_file.h"

#include <optional>

#include "book/book_bench.h"

namespace quorvan {

namespace {

// Exact by definition of the foot: 800 m/s becomes 800 / 0.3048, about 2624.67 ft/s.
constexpr double feet_per_metre = 1 / 0.3048;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Taking '\r' off lets files with CRLF line ends through. One pair of quotes goes, after the outer
// blanks; blanks inside the quotes stay.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    text = text.substr(first, last - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// The cells of a CSV line, split at `separator` (quotes around a cell taken away; a
// chronograph's cells hold no separator).
std::vector<std::string_view> cells_of(std::string_view line, char separator) {
    std::vector<std::string_view> cells;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = line.find(separator, at);
        // Empty cells are kept, so a column's index means the same in the header and in each row:
        // "a,,b" gives three cells, the middle one empty.
        cells.push_back(trimmed(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
        if (end == std::string_view::npos) return cells;
        at = end + 1;
    }
}

struct Line {
    std::size_t number;
    std::string_view text;
};

std::vector<Line> lines_of(std::string_view text) {
    std::vector<Line> lines;
    std::size_t at = 0;
    std::size_t number = 1;
    while (at < text.size()) {
        // A last line without '\n' gives npos, which the minimum turns into the text's end.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        if (!line.empty()) lines.push_back({number, line});
        at = end + 1;
        // Blank lines are dropped but still counted, so a refusal names the line as an editor
        // shows it.
        ++number;
    }
    return lines;
}

std::string refused(const Line& line, std::string_view cell) {
    return "line " + std::to_string(line.number) + ": '" + std::string(cell.substr(0, 40)) + "' is not a velocity";
}

}  // namespace

std::variant<std::vector<double>, std::string> read_chronograph_file(std::string_view text) {
    const std::vector<Line> lines = lines_of(text);
    if (lines.empty()) return std::string("the file holds no velocity");
    std::vector<double> velocities;
    // One number a line.
    if (parse_bench_number(lines.front().text)) {
        for (const Line& line : lines) {
            const std::optional<double> velocity = parse_bench_number(line.text);
            if (!velocity) return refused(line, line.text);
            velocities.push_back(*velocity);
        }
        return velocities;
    }
    // A CSV: the header is the first line with a column of velocities.
    for (std::size_t h = 0; h < lines.size(); ++h) {
        // A semicolon separates only when the header has no comma; the rows below are split the
        // same way.
        const char separator =
            lines[h].text.find(';') != std::string_view::npos && lines[h].text.find(',') == std::string_view::npos
                ? ';'
                : ',';
        const std::vector<std::string_view> header = cells_of(lines[h].text, separator);
        // The header's size stands for "no such column"; the first matching column ends the
        // search.
        std::size_t column = header.size();
        for (std::size_t c = 0; c < header.size() && column == header.size(); ++c) {
            const std::string name = lower(header[c]);
            if (name.find("velocity") != std::string::npos || name.find("speed") != std::string::npos) column = c;
        }
        if (column == header.size()) continue;
        const std::string name = lower(header[column]);
        const bool metric = name.find("m/s") != std::string::npos || name.find("mps") != std::string::npos;
        for (std::size_t r = h + 1; r < lines.size(); ++r) {
            const std::vector<std::string_view> cells = cells_of(lines[r].text, separator);
            // A row without the column (a summary, a note) is no shot.
            if (cells.size() <= column || cells[column].empty()) continue;
            const std::optional<double> velocity = parse_bench_number(cells[column]);
            // One filled cell that is no number refuses the whole file, so no string is kept with
            // a shot silently left out.
            if (!velocity) return refused(lines[r], cells[column]);
            velocities.push_back(metric ? *velocity * feet_per_metre : *velocity);
        }
        if (velocities.empty())
            return std::string("the file's column '") + std::string(header[column]) + "' holds no velocity";
        return velocities;
    }
    return std::string(
        "the file is neither one velocity a line nor a CSV with a column of velocities"
        " (\"velocity\" or \"speed\" in its header)");
}

}  // namespace quorvan
