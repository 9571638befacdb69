// A print item: what one print statement puts out, on the screen or on the printer.
#pragma once

#include <string>
#include <string_view>

namespace quorvan {

struct PrintItem {
    enum class Kind { text, number, picture };
    Kind kind = Kind::text;
    std::string text;          // the text of a text item
    float value = 0;           // the value of a number or picture item
    std::string_view picture;  // the picture of a picture item ("+##.#", "###.#", "####")
};

inline PrintItem text_item(std::string text) { return {PrintItem::Kind::text, std::move(text), 0, {}}; }
inline PrintItem number_item(float value) { return {PrintItem::Kind::number, {}, value, {}}; }
inline PrintItem picture_item(std::string_view picture, float value) {
    return {PrintItem::Kind::picture, {}, value, picture};
}

// The characters the item puts out.
std::string item_text(const PrintItem& item);

// Texts and free-format numbers obey the fit rule; picture fields do not.
inline bool obeys_fit_rule(const PrintItem& item) { return item.kind != PrintItem::Kind::picture; }

// The fit rule: an item longer than the columns left on its line, when the line is not
// empty, is moved whole to the next line (a line end is written first).
inline bool needs_line_end_first(std::size_t item_length, int columns_used, int width) {
    return columns_used > 0 && static_cast<int>(item_length) > width - columns_used;
}

}  // namespace quorvan
