/*
 * Turns a key into text by its kind: the keyboard buffer's form, or a readable one.
 */
#include "console/keys.h"

namespace quorvan {

std::string pc_text(Key key) {
    switch (key.kind()) {
    case Key::Kind::character:
        return std::string(1, static_cast<char>(key.code()));
    case Key::Kind::scan:
        // The braces build two characters, so the leading 0 counts: Up gives 0, then 72.
        return std::string{'\0', static_cast<char>(key.code())};
    case Key::Kind::no_code:
        return "?";
    case Key::Kind::none:
        break;
    }
    return {};
}

std::string describe(Key key) {
    switch (key.kind()) {
    case Key::Kind::character:
        // Space and codes from 127 up come out as numbers: 32 gives "32".
        if (key.code() > 32 && key.code() < 127) return std::string{'\'', static_cast<char>(key.code()), '\''};
        return std::to_string(key.code());
    case Key::Kind::scan:
        return "scan " + std::to_string(key.code());
    case Key::Kind::no_code:
        return "no code";
    case Key::Kind::none:
        break;
    }
    return "none";
}

}  // namespace quorvan
