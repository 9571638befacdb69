// What a terminal description says about drawing: the strings for moving, erasing,
// repeating, colours and attributes, copied out of the terminal database, so that the
// screen encoder needs nothing else and can run without a terminal.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvan {

// A parameterised string with its parameters filled in, its padding left out (the
// terminals of today need none); empty when `format` is empty.
std::string expand(const std::string& format, int first = 0, int second = 0);

// The same, each expansion worked out once and then looked up: drawing a screen asks for
// the same few moves and colours over and over, and the terminfo library interprets the
// string anew each time. An entry holds its string's text, so that a string changed or
// freed since is worked out again; a copy starts empty.
class ExpansionMemo {
public:
    ExpansionMemo() = default;
    ExpansionMemo(const ExpansionMemo&) {}
    ExpansionMemo& operator=(const ExpansionMemo&) { return *this; }
    ExpansionMemo(ExpansionMemo&&) = default;
    ExpansionMemo& operator=(ExpansionMemo&&) = default;
    ~ExpansionMemo() = default;

    std::string operator()(const std::string& format, int first = 0, int second = 0) const;

private:
    struct Key {
        const std::string* format;
        int first;
        int second;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::string format;  // the string's text when it was expanded
        std::string bytes;
    };
    static constexpr std::size_t most_entries = 4096;  // then it starts again
    mutable std::unordered_map<Key, Entry, KeyHash> entries_;
};

struct TerminalCaps {
    std::string name;  // the description's name, as TERM gives it

    // Flags
    bool auto_margins = false;      // am: writing the last column wraps
    bool eat_newline = false;       // xenl: ...but only at the next character (pending wrap)
    bool erases_in_colour = false;  // bce: erasing fills with the current background
    bool moves_in_colour = false;   // msgr: the cursor may move with attributes set

    int colours = 0;  // colors: 0 when the terminal has none

    // Cursor motion (parameterised strings take zero-based rows and columns)
    std::string cursor_address;   // cup
    std::string column_address;   // hpa
    std::string row_address;      // vpa
    std::string cursor_home;      // home
    std::string carriage_return;  // cr
    std::string cursor_right;     // cuf1
    std::string cursor_left;      // cub1
    std::string parm_right;       // cuf
    std::string parm_left;        // cub
    std::string cursor_normal;    // cnorm

    // Erasing and repeating
    std::string clear_screen;   // clear (also homes the cursor)
    std::string clr_eol;        // el
    std::string repeat_char;    // rep (the character, then how many)
    std::string insert_char;    // ich1
    std::string parm_insert;    // ich
    std::string enter_insert;   // smir
    std::string exit_insert;    // rmir
    std::string enter_am_mode;  // smam
    std::string exit_am_mode;   // rmam

    // Attributes and colours
    std::string exit_attributes;  // sgr0
    std::string enter_bold;       // bold
    std::string enter_reverse;    // rev
    std::string set_foreground;   // setaf
    std::string set_background;   // setab

    // The alternate character set (the line pieces)
    std::string enter_acs;   // smacs
    std::string exit_acs;    // rmacs
    std::string enable_acs;  // enacs
    std::string acs_chars;   // acsc: pairs of a VT100 letter and the terminal's character

    // Start and end of a full-screen program, the bell
    std::string enter_ca_mode;  // smcup
    std::string exit_ca_mode;   // rmcup
    std::string keypad_xmit;    // smkx: the keypad's application mode, which the keys expect
    std::string keypad_local;   // rmkx
    std::string bell;           // bel

    // Other string capabilities asked for by name (the keys' sequences), where present.
    std::map<std::string, std::string> more;

    // The strings above expanded: caps.expand(caps.cursor_address, row, col).
    ExpansionMemo expand;
};

// The description named `name` from the terminal database, or nothing when the host has
// none of that name, with the string capabilities `more_names` too. Leaves the
// library's current terminal as it was.
std::optional<TerminalCaps> load_terminal_caps(const std::string& name,
                                               const std::vector<std::string>& more_names = {});

// `format` without its padding marks ("$<5>", "$<2*/>").
std::string without_padding(const std::string& format);

}  // namespace quorvan
