// `quorvan card`: the range card of one load on standard output, no screen.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "flight/drag_curve.h"

namespace quorvan {

// Exit statuses of the command.
namespace card_status {
inline constexpr int done = 0;       // the whole table was written
inline constexpr int cut_short = 1;  // the table stops before a range beyond the model's reach
inline constexpr int unfit = 1;      // no value trues the model to the observations; nothing written
inline constexpr int bad_input = 2;  // nothing written to standard output; the reason on standard error
}  // namespace card_status

// The options after "card", e.g. {"--velocity", "2600", "--zero=100", "--coefficient", ".365"},
// and a bullet's own curve given by its points in place of --drag-file's. Writes the
// table to `out` and messages to `err`; returns the exit status.
int run_card_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                     const std::optional<DragCurve>& curve = std::nullopt);

}  // namespace quorvan
