// F2 at the questions that follow a load's results.
#include "card/range_card_key.h"

namespace quorvan {

EntryKey range_card_entry_key() {
    return {range_card_key, std::string(range_card_status_keys), [](const EntryId& entry) -> std::optional<KeyEffect> {
                // At other entries the empty answer means that F2 has no effect from here, so the
                // key can be offered without ending an unrelated question.
                if (entry.name != EntryName::insert_question && entry.name != EntryName::another_bullet_question) {
                    return std::nullopt;
                }
                return KeyEffect{{}, ScreenRequest::range_card};
            }};
}

void open_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view) {
    // Cleared before the card runs, so a message from an earlier visit isn't shown again.
    view.message.clear();
    run_range_card(console, printer, load, view);
}

}  // namespace quorvan
