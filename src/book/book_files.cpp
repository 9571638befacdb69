// What the CSV and JSON files share: their texts' code and the checks of a load read.
#include "book/book_files.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "console/cp437.h"
#include "console/fields.h"
#include "console/line_editor.h"
#include "console/printable.h"

namespace quorvan {

namespace {

constexpr unsigned char first_typed = 32;  // below: control codes, which no entry takes
// The one code from 32 up that is refused; codes 128 to 255 are code page 437 characters and pass.
constexpr unsigned char delete_code = 127;

// The next code point of a UTF-8 text from `at`, moving `at` past it; none for a
// malformed sequence.
std::optional<char32_t> next_point(std::string_view text, std::size_t& at) {
    // Read as unsigned, because a plain char may be signed and 0xC3 would then be negative and
    // pass for a code below 0x80.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t point = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte's high bits give the length: 110xxxxx starts two bytes and holds 5 bits of the
    // point, 1110xxxx three bytes and 4 bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29
    // makes 0xE9, an e with an acute accent.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else {
        return std::nullopt;  // four bytes are beyond the code page; the rest is malformed
    }
    // Checked before a following byte is read, so that a text cut off inside a sequence is
    // refused, not read past its end.
    if (at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + static_cast<std::size_t>(i)) & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    }
    // Moved only once the whole sequence has held; after a refusal `at` still stands on its lead
    // byte.
    at += static_cast<std::size_t>(length);
    return point;
}

// A text an entry could have taken: no longer than its line, no control code.
std::optional<std::string> typed_text_reason(std::string_view name, std::string_view text) {
    // The text is in code page 437, a byte to a character, so its size is the number of characters
    // typed.
    if (text.size() > max_line_length) {
        return std::string(name) + " is " + std::to_string(text.size()) + " characters long, over the entry's " +
               std::to_string(max_line_length);
    }
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < first_typed || code == delete_code) return std::string(name) + " holds a control character";
    }
    return std::nullopt;
}

// The length and the control codes are checked first, so the answer quoted in the second reason is
// short and has no control code in it.
std::optional<std::string> number_reason(std::string_view name, const std::string& answer) {
    if (auto reason = typed_text_reason(name, answer)) return reason;
    if (parse_number_field(answer).refusal != FieldRefusal::none) {
        return std::string(name) + " '" + utf8_text(answer) + "' is not a number the entry takes";
    }
    return std::nullopt;
}

}  // namespace

// Takes turns: a run of codes below 0x80 goes through printable() whole, then the codes from 0x80
// up are converted one by one. Either run may be empty but not both, so each round moves `at` and
// the loop ends.
std::string shown_text(std::string_view cp437) {
    std::string shown;
    std::size_t at = 0;
    while (at < cp437.size()) {
        std::size_t end = at;
        while (end < cp437.size() && static_cast<unsigned char>(cp437[end]) < 0x80) ++end;
        shown += printable(cp437.substr(at, end - at));
        for (at = end; at < cp437.size() && static_cast<unsigned char>(cp437[at]) >= 0x80; ++at) {
            shown += utf8_text(cp437.substr(at, 1));
        }
    }
    return shown;
}

// Codes below 0x80 are copied as they are, control codes too, and only the upper half goes through
// the code page's table. A text for a terminal needs shown_text() instead.
std::string utf8_text(std::string_view cp437) {
    std::string text;
    for (char c : cp437) {
        const auto code = static_cast<std::uint8_t>(c);
        text += code < 0x80 ? std::string(1, c) : utf8_of(cp437_to_unicode(code));
    }
    return text;
}

// An empty text gives an empty text, not none. One character that cannot be converted refuses the
// whole text; nothing is replaced or left out.
std::optional<std::string> cp437_text(std::string_view utf8) {
    std::string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> point = next_point(utf8, at);
        if (!point) return std::nullopt;
        if (*point < 0x80) {
            text += static_cast<char>(*point);
            continue;
        }
        const std::optional<std::uint8_t> code = unicode_to_cp437(*point);
        // A point from 0x80 up has to land in the upper half of the code page. A lower code would
        // put a control code or a plain ASCII character in the text where the file had another.
        if (!code || *code < 0x80) return std::nullopt;
        text += static_cast<char>(*code);
    }
    return text;
}

// Stops at the first reason it finds. The reason does not say which load it is about;
// check_read_loads() puts the id before it.
std::optional<std::string> check_read_load(const BookLoad& load) {
    if (load.id < 1) return "id " + std::to_string(load.id) + " is not 1 or more";
    if (load.count < 1) return "count " + std::to_string(load.count) + " is not 1 or more";
    const BookAnswers& a = load.answers;
    if (auto reason = typed_text_reason("cartridge", a.cartridge)) return reason;
    if (!parse_text_field(a.cartridge))
        return "cartridge '" + utf8_text(a.cartridge) + "' is not a text the entry takes";
    // The names are the CSV's columns and serve the message only. The typed coefficient is
    // "coefficient_answer" here, to tell it from the load's own coefficient.
    const std::pair<std::string_view, const std::string*> numbers[] = {
        {"weight", &a.weight},     {"diameter", &a.diameter},
        {"velocity", &a.velocity}, {"sight", &a.sight},
        {"zero", &a.zero},         {"target", &a.target},
        {"menu", &a.menu},         {"coefficient_answer", &a.coefficient},
    };
    for (const auto& [name, answer] : numbers) {
        if (auto reason = number_reason(name, *answer)) return reason;
    }
    // Only the length and the control codes count for this text, so an empty one passes.
    if (auto reason = typed_text_reason("bullet_type", load.bullet_type)) return reason;
    for (const BookInsert& insert : load.inserts) {
        const std::pair<std::string_view, const std::string*> texts[] = {
            {"primer_type", &insert.primer_type},   {"primer_maker", &insert.primer_maker},
            {"powder_type", &insert.powder_type},   {"bullet_configuration", &insert.bullet_configuration},
            {"bullet_maker", &insert.bullet_maker},
        };
        for (const auto& [name, text] : texts) {
            if (auto reason = typed_text_reason(name, *text)) return reason;
        }
        // Kept as text like the others, but it must also parse as a number, as the answers above
        // do.
        if (auto reason = number_reason("powder_weight", insert.powder_weight)) return reason;
    }
    if (auto reason = recipe_refusal(load.recipe)) return reason;
    if (auto reason = flight_refusal(load.flight)) return reason;
    if (load.truing) {
        if (auto reason = truing_refusal(*load.truing)) return "the truing: " + *reason;
    }
    for (const BookString& string : load.strings) {
        if (auto reason = string_refusal(string)) return "a string: " + *reason;
    }
    for (const BookGroup& group : load.groups) {
        if (auto reason = group_refusal(group)) return "a group: " + *reason;
    }
    return std::nullopt;
}

// Goes through the loads in the file's order and returns the first refusal. The maps of ids serve
// as sets: emplace() tells whether the id was new.
std::optional<BookFileRefusal> check_read_loads(const std::vector<BookLoad>& loads) {
    std::map<std::int64_t, bool> ids;
    // Outside the loop over the loads, so that an id used again in another load is refused too.
    // Strings and groups are kept apart: a string 3 and a group 3 may stand together.
    std::map<std::int64_t, bool> string_ids;
    std::map<std::int64_t, bool> group_ids;
    std::unordered_map<std::string, std::int64_t> answers;
    for (const BookLoad& load : loads) {
        if (auto reason = check_read_load(load))
            return BookFileRefusal{"load " + std::to_string(load.id) + ": " + *reason};
        if (!ids.emplace(load.id, true).second)
            return BookFileRefusal{"load " + std::to_string(load.id) + " is there twice"};
        // A string's or group's id is its own in the file, as the book keeps it.
        for (const BookString& string : load.strings) {
            if (!string_ids.emplace(string.id, true).second)
                return BookFileRefusal{"string " + std::to_string(string.id) + " is there twice"};
        }
        for (const BookGroup& group : load.groups) {
            if (!group_ids.emplace(group.id, true).second)
                return BookFileRefusal{"group " + std::to_string(group.id) + " is there twice"};
        }
        const BookAnswers& a = load.answers;
        // The answers and the recipe but for its notes make a load.
        const BookRecipe& r = load.recipe;
        // No value becomes an empty part, so two loads that both lack a charge agree on it.
        const auto number = [](const std::optional<double>& value) {
            return value ? bench_number_text(*value) : std::string();
        };
        // These need names because `parts` holds only views: a view of a temporary string would
        // dangle.
        const std::string charge = number(r.charge);
        const std::string length = number(r.overall_length);
        const std::string to_ogive = number(r.base_to_ogive);
        const std::string_view parts[] = {a.cartridge,      a.weight, a.diameter,    a.velocity, a.sight, a.zero,
                                          a.target,         a.menu,   a.coefficient, r.powder,   charge,  r.primer,
                                          r.cartridge_case, r.bullet, length,        to_ogive,   r.rifle};
        // One text of them all, each part's length before it: a load's key in a hundred
        // bytes or so, where a list of the parts took some six hundred.
        std::string key;
        // The lengths keep the parts apart: "ab" and "c" give "2:ab1:c", "a" and "bc" give
        // "1:a2:bc", where the bare texts would both be "abc".
        for (std::string_view part : parts) key += std::to_string(part.size()) + ":" + std::string(part);
        // When the key is there already emplace() leaves its entry alone, so at->second is the id
        // of the earlier load.
        if (const auto [at, added] = answers.emplace(std::move(key), load.id); !added) {
            return BookFileRefusal{"loads " + std::to_string(at->second) + " and " + std::to_string(load.id) +
                                   " have the same answers and recipe"};
        }
    }
    return std::nullopt;
}

// Only the first character that is not blank decides. An empty or blank text, or one that starts
// with '{', goes to the CSV reader.
BookFileReading read_book_file(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '[') return read_book_json(text);
    return read_book_csv(text);
}

}  // namespace quorvan
