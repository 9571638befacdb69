// F on the range card: the card as a PDF written to a file, its path asked on row 23 with
// a default in the current folder (Enter alone keeps it, Escape leaves); what came of it
// stands on row 25 until the next key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "card/card_plan.h"
#include "card/card_view.h"
#include "console/console.h"
#include "console/status_note.h"
#include "load/load_data.h"

namespace quorvan {

inline constexpr std::string_view card_pdf_prompt = "PDF file  >  ";
inline constexpr std::string_view card_pdf_default = "range-card.pdf";

// The card as `quorvan card` would be asked for it: the load as the card works it out,
// its model, air, wind, step and units, its rows to the card's range (the target, or the
// last row on the screen, whichever is further), its clicks, limits and point-blank
// range, on the locale's paper.
CardPlan card_view_plan(const LoadData& load, const CardView& view);

// Writes `bytes` to the file at `path`, opened by the one rule for paths from outside (a
// path the user names, never through a shell), made anew or cut back to nothing; only a
// regular file, never another user's in a shared folder. Why not, when it was not.
std::optional<std::string> write_whole_file(const std::string& path, std::string_view bytes);

// What F said, for row 25: the words before the path and the note about it.
struct CardFileNote {
    std::string lead;
    StatusNote note;
};

// F: asks the path, writes the card's PDF there; none for Escape.
std::optional<CardFileNote> ask_card_pdf(Console& console, const LoadData& load, const CardView& view);

}  // namespace quorvan
