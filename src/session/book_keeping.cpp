// The session's side of the load book.
#include "session/book_keeping.h"

#include <utility>

#include "catalogue/bullet_catalogue.h"
#include "catalogue/type_selection.h"

namespace quorvan {

namespace {

// The first line kept under the name wins. An entry with no line gives an empty string, the same
// as one accepted empty, so callers cannot tell the two apart.
std::string line_of(const EntryLines& lines, EntryName name) {
    for (const auto& [entry, line] : lines.lines) {
        if (entry.name == name) return line;
    }
    return {};
}

// The type menu that the load's weight and diameter lead to, or null.
const WeightEntry* menu_of(float diameter, float weight) {
    // A diameter the catalogue does not have ends the search here, since the weight is looked up
    // inside the diameter's entry.
    const DiameterEntry* entry = find_diameter(diameter);
    return entry != nullptr ? find_weight_entry(*entry, weight) : nullptr;
}

}  // namespace

BookLoad book_load_of(const LoadData& load, const TrajectoryResult& result, const EntryLines& accepted) {
    BookLoad kept;
    // The values are matched to the fields of BookAnswers by position. All of them are strings, so
    // two in the wrong order would still compile and be kept under each other's names.
    kept.answers = {line_of(accepted, EntryName::cartridge),       line_of(accepted, EntryName::bullet_weight),
                    line_of(accepted, EntryName::bullet_diameter), line_of(accepted, EntryName::muzzle_velocity),
                    line_of(accepted, EntryName::sight_height),    line_of(accepted, EntryName::zero_range),
                    line_of(accepted, EntryName::target_range),    line_of(accepted, EntryName::type_menu),
                    line_of(accepted, EntryName::coefficient)};
    // The menu's choice when the coefficient is the catalogue's, not a typed one.
    if (const auto type = catalogued_type(load.bullet_diameter, load.bullet_weight, load.bullet_type_choice)) {
        kept.bullet_type = *type;
    }
    // The number itself is kept however it was chosen, while the answers above hold just the line
    // of the coefficient entry, which is empty when that entry has none.
    kept.coefficient = load.ballistic_coefficient;
    kept.figures = {result.zero_velocity, result.target_velocity, result.max_path_height, result.target_path};
    return kept;
}

BookInsert book_insert_of(const EntryLines& accepted) {
    // These go by position too: 0 fills the first field, then the six lines follow in the order
    // the fields are declared.
    return {0,
            line_of(accepted, EntryName::primer_type),
            line_of(accepted, EntryName::primer_maker),
            line_of(accepted, EntryName::powder_type),
            line_of(accepted, EntryName::powder_weight),
            line_of(accepted, EntryName::bullet_configuration),
            line_of(accepted, EntryName::bullet_maker)};
}

EntryLines entry_lines_of(const BookLoad& load) {
    const BookAnswers& a = load.answers;
    EntryLines lines;
    // The pointers look into `load`, which outlives this table, so no answer is copied to build
    // it.
    const std::pair<EntryName, const std::string*> form[] = {
        {EntryName::cartridge, &a.cartridge},      {EntryName::bullet_weight, &a.weight},
        {EntryName::bullet_diameter, &a.diameter}, {EntryName::muzzle_velocity, &a.velocity},
        {EntryName::sight_height, &a.sight},       {EntryName::zero_range, &a.zero},
        {EntryName::target_range, &a.target},
    };
    for (const auto& [name, line] : form) keep_line(lines, name, *line);
    // Which type menu entry the answer belongs to is not stored with it. It is found again from
    // the diameter and weight as typed, and without such a menu the menu answer is dropped.
    const float diameter = parse_number_field(a.diameter).value;
    const float weight = parse_number_field(a.weight).value;
    if (const WeightEntry* menu = menu_of(diameter, weight)) keep_line(lines, type_menu_entry(*menu), a.menu);
    // An empty coefficient line means none was typed, so no line is kept for it; the seven above
    // are passed on even when empty.
    if (!a.coefficient.empty()) keep_line(lines, EntryName::coefficient, a.coefficient);
    return lines;
}

void keep_insert_lines(EntryLines& lines, const BookInsert& insert) {
    const std::pair<EntryName, const std::string*> details[] = {
        {EntryName::primer_type, &insert.primer_type},
        {EntryName::primer_maker, &insert.primer_maker},
        {EntryName::powder_type, &insert.powder_type},
        {EntryName::powder_weight, &insert.powder_weight},
        {EntryName::bullet_configuration, &insert.bullet_configuration},
        {EntryName::bullet_maker, &insert.bullet_maker},
    };
    // These are added to whatever `lines` already holds.
    for (const auto& [name, line] : details) keep_line(lines, name, *line);
}

void show_book_fault(Console& console, LoadBook& book) {
    // With no fault to take, the status row is left as it stands.
    if (std::optional<BookFault> fault = book.take_fault())
        console.set_status(book_fault_lead_of(*fault), book_fault_note(*fault));
}

}  // namespace quorvan
