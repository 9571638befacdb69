// F2 at the questions that follow a load's results: the load's range card, then the
// screen given back cell for cell, the question going on as if F2 had not been pressed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "card/card_screen.h"
#include "console/console.h"
#include "load/load_data.h"
#include "printer/printer.h"

namespace quorvan {

inline constexpr Key range_card_key = scan_key(scan::f1 + 1);  // F2
inline constexpr std::string_view range_card_status_keys = "F2 range card";

// Offered to the entries of the session; F2 opens the card only while a load's results
// stand, and every other key goes to the keys offered before (if any).
class RangeCardKeys final : public EntryKeys {
public:
    explicit RangeCardKeys(Printer& printer, EntryKeys* others = nullptr) : printer_(printer), others_(others) {}

    // From now on F2 opens the card of `load`, whose results stand; row 25 says so.
    void offer(Console& console, const LoadData& load);
    // F2 is refused again; row 25 forgets it.
    void withdraw(Console& console);
    bool offered() const { return load_.has_value(); }

    bool take(Console& console, const Key& key, LineEditor& editor) override;
    // The entries are told on to the keys offered before.
    void begin_entry(Console& console, std::string_view prompt) override;
    void accepted(Console& console, std::string_view prompt, const std::string& line) override;

private:
    Printer& printer_;              // where P prints the card
    EntryKeys* others_;             // the keys offered before, or none
    std::optional<LoadData> load_;  // the load whose results stand, or none
    CardView view_;                 // the card's step, wind and scroll, kept for the load
};

}  // namespace quorvan
