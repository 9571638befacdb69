// F3 at the entries of a load: the previous load's answer to the same prompt.
#include "session/entry_recall.h"

#include <algorithm>

#include "catalogue/type_selection.h"
#include "insert/ammo_box_insert.h"
#include "session/load_form.h"

namespace quorvan {

const std::string* find_answer(const LoadAnswers& answers, std::string_view prompt) {
    for (const LoadAnswers::Answer& answer : answers.answers) {
        if (answer.prompt == prompt) return &answer.line;
    }
    return nullptr;
}

void remember_answer(LoadAnswers& answers, std::string_view prompt, const std::string& line) {
    for (LoadAnswers::Answer& answer : answers.answers) {
        if (answer.prompt == prompt) {
            answer.line = line;
            return;
        }
    }
    answers.answers.push_back({std::string(prompt), line});
}

void begin_load(EntryAnswers& answers) {
    answers.previous = std::move(answers.current);
    answers.current = LoadAnswers{};
}

bool is_recalled_entry(std::string_view prompt) {
    return is_form_prompt(prompt) || is_type_menu(prompt) || prompt == coefficient_prompt ||
           std::ranges::find(insert_detail_prompts, prompt) != insert_detail_prompts.end();
}

bool EntryRecall::take(Console& console, const Key& key, LineEditor& editor) {
    const std::string* line = recalled_ ? find_answer(answers_.previous, prompt_) : nullptr;
    if (key != recall_key || line == nullptr) return outer_ != nullptr && outer_->take(console, key, editor);
    // As if typed: once a character is refused (the line is full), so is every one after it.
    for (char c : *line) {
        if (feed(editor, char_key(static_cast<std::uint8_t>(c))) == EditOutcome::bell) {
            console.bell();
            break;
        }
    }
    return true;
}

void EntryRecall::begin_entry(Console& console, std::string_view prompt) {
    prompt_ = prompt;
    recalled_ = is_recalled_entry(prompt);
    show_keys(console, recalled_ && find_answer(answers_.previous, prompt) != nullptr);
    if (outer_ != nullptr) outer_->begin_entry(console, prompt);
}

void EntryRecall::accepted(Console& console, std::string_view prompt, const std::string& line) {
    if (is_recalled_entry(prompt)) remember_answer(answers_.current, prompt, line);
    show_keys(console, false);
    if (outer_ != nullptr) outer_->accepted(console, prompt, line);
}

// Row 25's keys are set only while they name F3, and put back to none after: other
// entries' keys are left to whoever set them.
void EntryRecall::show_keys(Console& console, bool shown) {
    if (shown == showing_keys_) return;
    console.set_status_keys(shown ? recall_keys_text : std::string_view{});
    showing_keys_ = shown;
}

}  // namespace quorvan
