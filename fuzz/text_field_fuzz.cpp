// Fuzzes the text field with whole typed lines.
//
// Checked beyond "no crash":
// - an accepted text is a piece of the line: after the leading blanks, either the
//   text itself, or a double quote and the text;
// - an unquoted text holds no comma and does not end with a space; a quoted text
//   holds no double quote;
// - taking the field again out of an accepted unquoted text, or out of the text
//   put between double quotes (when it holds none), gives the same text;
// - a refused line has something other than blanks after its field.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/fields.h"
#include "fuzz_check.h"

namespace {

using quorvan::fuzz::require;

std::optional<std::string> parse(const std::string& line) {
    try {
        return quorvan::parse_text_field(line);
    } catch (...) {
        require(false, "parse_text_field throws");
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> text = parse(line);

    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) start = line.size();
    const bool quoted = start < line.size() && line[start] == '"';

    if (!text) {
        // The field ends at the closing quote, or at the first comma.
        const std::size_t end = quoted ? line.find('"', start + 1) : line.find(',', start);
        require(end != std::string::npos, "a line is refused only for what follows its field");
        const std::size_t after = quoted ? end + 1 : end;
        require(line.find_first_not_of(" \t", after) != std::string::npos,
                "a refused line has more than blanks after its field");
        return 0;
    }

    if (quoted) {
        require(line.compare(start + 1, text->size(), *text) == 0, "a quoted text is taken from the line");
        require(text->find('"') == std::string::npos, "a quoted text holds no double quote");
    } else {
        require(line.compare(start, text->size(), *text) == 0, "a text is taken from the line");
        require(text->find(',') == std::string::npos, "an unquoted text holds no comma");
        require(text->empty() || text->back() != ' ', "trailing spaces are removed");
        require(parse(*text) == text, "the field of a text is the text");
    }
    if (text->find('"') == std::string::npos) {
        require(parse("\"" + *text + "\"") == text, "a text between double quotes is the text");
    }
    return 0;
}
