// Entries by name and the lines they accepted.
#include "console/entry.h"

#include <array>

namespace quorvan {

namespace {

// In the order of EntryName.
constexpr std::array<std::string_view, 21> labels = {
    "instructions_question",
    "cartridge",
    "bullet_weight",
    "bullet_diameter",
    "muzzle_velocity",
    "sight_height",
    "zero_range",
    "target_range",
    "type_menu",
    "coefficient",
    "insert_question",
    "primer_type",
    "primer_maker",
    "powder_type",
    "powder_weight",
    "bullet_configuration",
    "bullet_maker",
    "card_wind",
    "card_setting",
    "load_page",
    "another_bullet_question",
};
static_assert(labels.size() == static_cast<std::size_t>(EntryName::another_bullet_question) + 1);

}  // namespace

std::string_view entry_label(EntryName name) { return labels[static_cast<std::size_t>(name)]; }

const std::string* find_line(const EntryLines& lines, const EntryId& entry) {
    for (const auto& [id, line] : lines.lines) {
        if (id == entry) return &line;
    }
    return nullptr;
}

void keep_line(EntryLines& lines, const EntryId& entry, const std::string& line) {
    for (auto& [id, kept] : lines.lines) {
        if (id == entry) {
            kept = line;
            return;
        }
    }
    lines.lines.emplace_back(entry, line);
}

}  // namespace quorvan
