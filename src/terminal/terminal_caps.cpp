// Kept apart: the terminfo header defines capability names as macros.
#include "terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
// Its capability macros share names with the record's fields.
#undef cursor_address
#undef column_address
#undef row_address
#undef cursor_home
#undef carriage_return
#undef cursor_right
#undef cursor_left
#undef cursor_normal
#undef clear_screen
#undef clr_eol
#undef repeat_char
#undef set_foreground
#undef set_background
#undef acs_chars
#undef enter_ca_mode
#undef exit_ca_mode
#undef bell
#undef keypad_xmit
#undef keypad_local
#undef enter_am_mode
#undef exit_am_mode

#include <cctype>

namespace quorvan {

namespace {

// tigetstr gives null for a capability the description lacks and -1 for a name that is not a
// string capability. Both become an empty string here, so callers test only for empty. The result
// is a copy, which outlives the library's terminal entry.
std::string string_cap(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return without_padding(value);
}

// tigetflag gives 0 for an absent flag and -1 for a name that is not a flag, so only a positive
// answer counts as set.
bool flag_cap(const char* name) { return tigetflag(name) > 0; }

}  // namespace

std::string without_padding(const std::string& format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // In "a$<5>b" the mark opens at index 1, `end` runs from 3 to the '>' at 4, and `i` is set
        // to 4. The loop's own step then goes on to 'b', leaving "ab".
        if (format[i] == '$' && i + 1 < format.size() && format[i + 1] == '<') {
            std::size_t end = i + 2;
            while (end < format.size() && (std::isdigit(static_cast<unsigned char>(format[end])) ||
                                           format[end] == '.' || format[end] == '*' || format[end] == '/')) {
                ++end;
            }
            // A mark with no closing '>', or with other characters inside, is ordinary text: the
            // '$' is copied and the scan goes on at the '<'.
            if (end < format.size() && format[end] == '>') {
                i = end;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string expand(const std::string& format, int first, int second) {
    if (format.empty()) return {};
    // tiparm returns a buffer the library owns and uses again at its next call, so the result is
    // copied at once.
    const char* out = tiparm(format.c_str(), first, second);
    return out == nullptr ? std::string{} : without_padding(out);
}

// Hashes the address of the format and not its text, which keeps a lookup cheap however long the
// string. The parameters are mixed in one after the other, so that swapped ones, such as row 3
// column 7 and row 7 column 3, tend to hash apart.
std::size_t ExpansionMemo::KeyHash::operator()(const Key& key) const {
    constexpr std::size_t mix = 0x9e3779b97f4a7c15ULL;
    std::size_t hash = std::hash<const void*>{}(key.format);
    hash ^= static_cast<std::size_t>(static_cast<unsigned>(key.first)) + mix + (hash << 6) + (hash >> 2);
    hash ^= static_cast<std::size_t>(static_cast<unsigned>(key.second)) + mix + (hash << 6) + (hash >> 2);
    return hash;
}

std::string ExpansionMemo::operator()(const std::string& format, int first, int second) const {
    const Key key{&format, first, second};
    if (const auto found = entries_.find(key); found != entries_.end()) {
        // Equal addresses do not prove equal text, so the text is compared before the stored bytes
        // are used. A stale entry is overwritten in place and the table does not grow.
        if (found->second.format == format) return found->second.bytes;
        found->second = {format, quorvan::expand(format, first, second)};
        return found->second.bytes;
    }
    // Reached only on a miss. Emptying the whole table bounds its memory without tracking use, and
    // earlier results stay valid because they were returned by value.
    if (entries_.size() >= most_entries) entries_.clear();
    return entries_.emplace(key, Entry{format, quorvan::expand(format, first, second)}).first->second.bytes;
}

std::optional<TerminalCaps> load_terminal_caps(const std::string& name, const std::vector<std::string>& more_names) {
    TERMINAL* const previous = cur_term;
    int error = 0;
    // With `error` supplied, setupterm reports a failure by its return value; given a null pointer
    // it would print a message and exit the program.
    if (setupterm(name.c_str(), -1, &error) != OK) {
        set_curterm(previous);
        return std::nullopt;
    }
    TerminalCaps caps;
    caps.name = name;
    caps.auto_margins = flag_cap("am");
    caps.eat_newline = flag_cap("xenl");
    caps.erases_in_colour = flag_cap("bce");
    caps.moves_in_colour = flag_cap("msgr");
    // tigetnum answers with a negative number when the capability is absent, which becomes 0 here.
    const int colours = tigetnum("colors");
    caps.colours = colours > 0 ? colours : 0;

    caps.cursor_address = string_cap("cup");
    caps.column_address = string_cap("hpa");
    caps.row_address = string_cap("vpa");
    caps.cursor_home = string_cap("home");
    caps.carriage_return = string_cap("cr");
    caps.cursor_right = string_cap("cuf1");
    caps.cursor_left = string_cap("cub1");
    caps.parm_right = string_cap("cuf");
    caps.parm_left = string_cap("cub");
    caps.cursor_normal = string_cap("cnorm");

    caps.clear_screen = string_cap("clear");
    caps.clr_eol = string_cap("el");
    caps.repeat_char = string_cap("rep");
    caps.insert_char = string_cap("ich1");
    caps.parm_insert = string_cap("ich");
    caps.enter_insert = string_cap("smir");
    caps.exit_insert = string_cap("rmir");
    caps.enter_am_mode = string_cap("smam");
    caps.exit_am_mode = string_cap("rmam");

    caps.exit_attributes = string_cap("sgr0");
    caps.enter_bold = string_cap("bold");
    caps.enter_reverse = string_cap("rev");
    caps.set_foreground = string_cap("setaf");
    caps.set_background = string_cap("setab");

    caps.enter_acs = string_cap("smacs");
    caps.exit_acs = string_cap("rmacs");
    caps.enable_acs = string_cap("enacs");
    caps.acs_chars = string_cap("acsc");

    caps.enter_ca_mode = string_cap("smcup");
    caps.exit_ca_mode = string_cap("rmcup");
    caps.keypad_xmit = string_cap("smkx");
    caps.keypad_local = string_cap("rmkx");
    caps.bell = string_cap("bel");
    for (const std::string& more : more_names) {
        char* value = tigetstr(more.c_str());
        // Stored as the database gives it, padding marks included, unlike the fields above. An
        // absent name gets no entry.
        if (value != nullptr && value != reinterpret_cast<char*>(-1)) caps.more[more] = value;
    }

    // The earlier terminal is made current again before the loaded one is freed, so the library is
    // never left pointing at freed memory. By now every string has been copied into `caps`.
    TERMINAL* const loaded = set_curterm(previous);
    del_curterm(loaded);
    return caps;
}

}  // namespace quorvan
