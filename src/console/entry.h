// Entries by name: which entry the user is answering, the lines entries accepted, and
// the keys an entry takes beside its line editor's (F2 the range card, F3 the last
// load's answer, F4 the load book).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/keys.h"

namespace quorvan {

// Every entry the user answers.
enum class EntryName : std::uint8_t {
    instructions_question,  // "Do you need instructions (Y/N)"
    cartridge,              // the seven entries of the form, in order
    bullet_weight,
    bullet_diameter,
    muzzle_velocity,
    sight_height,
    zero_range,
    target_range,
    type_menu,    // the bullet type menu of a weight entry
    coefficient,  // the coefficient prompt
    insert_question,
    primer_type,  // the six details of the insert, in order
    primer_maker,
    powder_type,
    powder_weight,
    bullet_configuration,
    bullet_maker,
    card_wind,     // the range card's crosswind
    card_setting,  // the range card's other settings: model, air, wind direction, velocity
    load_page,     // the entries of a load's page in the book: shots, a group, the recipe
    another_bullet_question,
};

// An entry's identity: its name and, for a type menu, the choices it offers (the
// catalogue's type names, "Spitzer, Other"); two menus are one entry when they offer the
// same choices.
struct EntryId {
    EntryName name;
    std::string choices;  // empty but at a type menu
    EntryId(EntryName entry, std::string offered = {}) : name(entry), choices(std::move(offered)) {}
    friend bool operator==(const EntryId&, const EntryId&) = default;
};

// The lines entries accepted, exactly as typed (before the field was taken out of them),
// one for each entry, in the order first accepted.
struct EntryLines {
    std::vector<std::pair<EntryId, std::string>> lines;
};

// The line `entry` accepted, or null.
const std::string* find_line(const EntryLines& lines, const EntryId& entry);

// Keeps `line` as the line of `entry`, in place of an earlier one.
void keep_line(EntryLines& lines, const EntryId& entry, const std::string& line);

// The screens an entry's keys may ask for. The entry then ends, the caller runs the
// screen, and the entry asked again goes on exactly as it was. A new screen is a value
// here and a case in the session's runner.
enum class ScreenRequest : std::uint8_t {
    range_card,  // the range card of the load whose results stand
    load_book,   // the load book, from the cartridge entry
};

// What an entry came to: its answer, or a screen one of its keys asked for.
template <class Answer>
using Entered = std::variant<Answer, ScreenRequest>;

// Runs the screen an entry asked for, between two turns of the entry.
using ScreenRunner = std::function<void(ScreenRequest)>;

// The answer of the entry that `ask` asks, running every screen asked for meanwhile
// through `run` and asking again, until the entry is answered.
template <class Ask>
auto answered(const ScreenRunner& run, Ask ask) {
    for (;;) {
        auto entered = ask();
        if (entered.index() == 0) return std::get<0>(std::move(entered));
        run(std::get<ScreenRequest>(entered));
    }
}

// What a key does at an entry: it types a text at the cursor as if keyed, or ends the
// entry asking for a screen.
struct KeyEffect {
    std::string typed;                     // typed under the line editor's rules
    std::optional<ScreenRequest> request;  // when set, the entry ends with it
};

// A key entries take before their line editor, with its words for row 25.
struct EntryKey {
    Key key;           // F2, F3, F4
    std::string hint;  // row 25's keys while it applies ("F2 range card")
    // What it does at an entry, or nothing where it does not apply (the key then goes on
    // to the line editor, which refuses a function key with the bell).
    std::function<std::optional<KeyEffect>(const EntryId&)> effect;
};

}  // namespace quorvan
