// F3 at an entry of a load types what the same prompt accepted in the load before, as
// it was typed: a refused load is typed again with a few keys, one entry corrected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace quorvan {

// Row 25's keys while an entry with an earlier answer is being typed.
inline constexpr std::string_view recall_keys_text = "F3 last load's value";
inline const Key recall_key = scan_key(scan::f1 + 2);  // F3

// The lines that the entries of one load accepted, as typed, by their prompts.
struct LoadAnswers {
    struct Answer {
        std::string prompt;  // the prompt the entry was asked with
        std::string line;    // the line it accepted, before the field was taken out of it
    };
    std::vector<Answer> answers;  // in the order accepted, one for each prompt
};

// The line that `prompt` accepted, or null when it was not asked or not accepted.
const std::string* find_answer(const LoadAnswers& answers, std::string_view prompt);

// Keeps `line` as the answer of `prompt`, in place of an earlier one.
void remember_answer(LoadAnswers& answers, std::string_view prompt, const std::string& line);

// The answers F3 brings back, and those of the load in hand, which take their place at
// the next load.
struct EntryAnswers {
    LoadAnswers previous;  // what the previous load of the run accepted
    LoadAnswers current;   // what the load in hand has accepted so far
};

// A new load begins: the load in hand's answers become the ones F3 brings back.
void begin_load(EntryAnswers& answers);

// Whether the entry asked with `prompt` is one whose answer F3 brings back: the seven
// entries of the form, the type menus, the coefficient prompt and the six details of
// the insert. The yes/no questions are not.
bool is_recalled_entry(std::string_view prompt);

// The keys of the entries of a load. F3 types the previous load's answer to the same
// prompt at the cursor as if typed, under the line editor's rules (insert or overwrite,
// 255 characters); with no earlier answer, the key goes on to the line editor, which
// refuses it with the bell. Row 25 names F3 while such an answer is there to recall.
// Keys it does not use, and the entries, go on to the keys offered before it.
class EntryRecall final : public EntryKeys {
public:
    EntryRecall(EntryAnswers& answers, EntryKeys* outer) : answers_(answers), outer_(outer) {}

    bool take(Console& console, const Key& key, LineEditor& editor) override;
    void begin_entry(Console& console, std::string_view prompt) override;
    void accepted(Console& console, std::string_view prompt, const std::string& line) override;

private:
    void show_keys(Console& console, bool shown);

    EntryAnswers& answers_;
    EntryKeys* outer_;           // the keys offered before these, or null
    std::string prompt_;         // the prompt of the entry in hand
    bool recalled_ = false;      // the entry in hand is one whose answer F3 brings back
    bool showing_keys_ = false;  // row 25 names F3
};

}  // namespace quorvan
