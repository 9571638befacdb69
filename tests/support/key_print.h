// Keys as test reports show them: "'a'", "13", "scan 75", "no code".
#pragma once

#include <ostream>
#include <string>

#include "console/keys.h"

namespace quorvan {

// Space, control codes and codes above 126 come out as bare numbers, so Enter reads 13 rather than
// an unprintable glyph between quotes.
inline std::string describe(Key key) {
    switch (key.kind()) {
    case Key::Kind::character:
        if (key.code() > ' ' && key.code() < 127) return std::string{'\'', static_cast<char>(key.code()), '\''};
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

// GoogleTest finds this overload by argument-dependent lookup, so it stays in the namespace of
// Key.
inline void PrintTo(Key key, std::ostream* out) { *out << describe(key); }

}  // namespace quorvan
