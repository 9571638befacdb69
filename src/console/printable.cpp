// Texts from outside, made safe to write to a terminal.
#include "console/printable.h"

namespace quorvan {

namespace {

constexpr char unshown = '?';                    // stands for a byte not shown as it is
constexpr unsigned char first_printable = 32;    // the blank
constexpr unsigned char last_printable = 126;    // '~'
constexpr unsigned char utf8_lead_least = 0xC0;  // a byte that starts a sequence of two or more
constexpr unsigned char utf8_tail_mask = 0xC0;   // the top two bits of a byte that continues one
constexpr unsigned char utf8_tail_bits = 0x80;

bool continues_sequence(char c) { return (static_cast<unsigned char>(c) & utf8_tail_mask) == utf8_tail_bits; }

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= first_printable && code <= last_printable) {
            shown += static_cast<char>(code);
            continue;
        }
        shown += unshown;
        if (code >= utf8_lead_least) {
            while (i + 1 < text.size() && continues_sequence(text[i + 1])) ++i;
        }
    }
    return shown;
}

}  // namespace quorvan
