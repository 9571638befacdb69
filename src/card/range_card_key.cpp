// F2 at the questions that follow a load's results.
#include "card/range_card_key.h"

namespace quorvan {

void RangeCardKeys::offer(Console& console, const LoadData& load) {
    load_ = load;
    view_ = opening_view(load);
    console.set_status_keys(range_card_status_keys);
}

void RangeCardKeys::withdraw(Console& console) {
    if (!load_) return;
    load_.reset();
    if (console.status_line().keys() == range_card_status_keys) console.set_status_keys("");
}

bool RangeCardKeys::take(Console& console, const Key& key, LineEditor& editor) {
    if (key != range_card_key || !load_) return others_ != nullptr && others_->take(console, key, editor);
    // The whole console is kept and given back: the results, the prompt, what was typed
    // into it, the cursor, the colours and row 25.
    const Console::Snapshot before = console.snapshot();
    view_.message.clear();
    run_range_card(console, printer_, *load_, view_);
    console.restore(before);
    return true;
}

void RangeCardKeys::begin_entry(Console& console, std::string_view prompt) {
    if (others_ != nullptr) others_->begin_entry(console, prompt);
}

void RangeCardKeys::accepted(Console& console, std::string_view prompt, const std::string& line) {
    if (others_ != nullptr) others_->accepted(console, prompt, line);
}

}  // namespace quorvan
