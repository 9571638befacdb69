/*
 * Turns screens into lines of text for comparison, by glyph or by colour pair, and UTF-8 text into
 * code page 437 codes. Both row functions walk the given rows over the full width and cut the
 * blank or paper cells at the end, so an expected screen can leave them out. Colours also get a
 * printer for failure messages.
 */
#include "support/screen_text.h"

#include "console/cp437.h"

namespace quorvan {

void PrintTo(Colour colour, std::ostream* out) {
    static constexpr const char* names[] = {
        "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light_grey",
        "dark_grey", "light_blue", "light_green", "light_cyan", "light_red", "light_magenta", "yellow", "white"};
    const int number = colour_number(colour);
    // A number of 16 or more would run past the sixteen names, so it is printed as it is.
    if (number < 16) {
        *out << "Colour::" << names[number];
    } else {
        *out << "Colour " << number;
    }
}

}  // namespace quorvan

namespace quorvan::testing {

char colour_char(Colour fg, Colour bg) {
    if (bg == Colour::light_grey) {
        switch (fg) {
        case Colour::black:
            return '.';
        case Colour::blue:
            return 'b';
        case Colour::green:
            return 'g';
        case Colour::red:
            return 'r';
        case Colour::light_grey:
            return 'W';
        case Colour::yellow:
            return 'y';
        default:
            return '?';
        }
    }
    if (bg == Colour::blue && fg == Colour::white) return 's';
    if (bg == Colour::black && fg == Colour::light_grey) return 'w';
    if (bg == Colour::black && fg == Colour::black) return 'k';
    return '?';
}

std::string glyph_rows(const Screen& screen, int first_row, int last_row) {
    std::string out;
    for (int r = first_row; r <= last_row; ++r) {
        std::string row;
        for (int c = 1; c <= screen_cols; ++c) row += utf8_of(cp437_to_unicode(screen.at(r, c).code));
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased and an empty line remains.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
    }
    return out;
}

std::string colour_rows(const Screen& screen, char paper, int first_row, int last_row) {
    std::string out;
    for (int r = first_row; r <= last_row; ++r) {
        std::string row;
        for (int c = 1; c <= screen_cols; ++c) row += colour_char(screen.at(r, c).fg, screen.at(r, c).bg);
        row.erase(row.find_last_not_of(paper) + 1);
        out += row + "\n";
    }
    return out;
}

std::string cp437_of(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t point = lead;
        std::size_t len = 1;
        if (lead >= 0xE0) {
            len = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xC0) {
            len = 2;
            point = lead & 0x1F;
        }
        // Each continuation byte adds six bits: ☼ is E2 98 BC, so point goes from 2 to 0x98 and
        // then to 0x263C. The second test stops at a text that ends inside a sequence.
        for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        const auto code = unicode_to_cp437(point);
        out += static_cast<char>(code ? *code : '?');
    }
    return out;
}

}  // namespace quorvan::testing
