// F3 at the entries of a load: the previous load's answer to the same entry.
#include "session/entry_recall.h"

namespace quorvan {

bool is_recalled_entry(EntryName name) {
    switch (name) {
    case EntryName::instructions_question:
    case EntryName::insert_question:
    case EntryName::card_wind:
    case EntryName::card_setting:
    case EntryName::load_page:
    case EntryName::another_bullet_question:
        return false;
    default:
        return true;
    }
}

EntryKey recall_entry_key(const EntryLines& previous) {
    return {recall_key, std::string(recall_keys_text), [&previous](const EntryId& entry) -> std::optional<KeyEffect> {
                if (!is_recalled_entry(entry.name)) return std::nullopt;
                const std::string* line = find_line(previous, entry);
                if (line == nullptr) return std::nullopt;
                return KeyEffect{*line, std::nullopt};
            }};
}

}  // namespace quorvan
