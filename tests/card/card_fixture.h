// What the card's tests share: the example load, the rows its card shows for a near
// target on the screen and on paper alike, a run of the card on scripted keys, and one
// run of `quorvan card`.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_command.h"
#include "card/card_screen.h"
#include "printer/device_port.h"
#include "printer/printer.h"
#include "session/session_fixture.h"

namespace quorvan::testing {

// The example load's rows for a target at 50 yards: 25-yard steps to 375 yards, the last
// row on the screen and so the last on paper.
inline const std::string near_rows = text(R"(
    25     3103   1176    -0.4   1.6  0.46 0.024   0.1   0.2  0.07 2.78
    50     3008   1105     0.4  -0.9 -0.25 0.048   0.3   0.5  0.14 2.69  target
    75     2914   1037     1.1  -1.4 -0.40 0.074   0.6   0.8  0.22 2.61
   100     2821    972     1.4  -1.4 -0.40 0.100   1.1   1.0  0.30 2.53
   125     2730    911     1.5  -1.2 -0.34 0.127   1.7   1.3  0.38 2.45
   150     2641    852     1.3  -0.9 -0.25 0.155   2.5   1.6  0.46 2.37
   175     2553    796     0.8  -0.5 -0.13 0.184   3.5   1.9  0.55 2.29
   200     2467    743     0.0   0.0  0.00 0.214   4.6   2.2  0.64 2.21  zero
   225     2382    693    -1.2   0.5  0.15 0.245   5.9   2.5  0.73 2.13
   250     2298    645    -2.8   1.1  0.31 0.277   7.4   2.8  0.83 2.06
   275     2216    600    -4.8   1.7  0.48 0.310   9.2   3.2  0.92 1.98
   300     2136    557    -7.2   2.3  0.67 0.344  11.1   3.5  1.03 1.91
   325     2057    517   -10.2   3.0  0.87 0.380  13.3   3.9  1.13 1.84
   350     1979    478   -13.6   3.7  1.08 0.417  15.7   4.3  1.25 1.77
   375     1903    442   -17.7   4.5  1.31 0.456  18.4   4.7  1.36 1.70
)");

// Row 25 of the card: the keys of its further settings and its list of keys.
inline const std::string card_status_row =
    std::string(8, ' ') + "R rifle  L place  H angle  T truing  K clicks  E limits  F PDF  F1 keys\n";

// A card run on scripted keys, Escape added at the end; the screens are those of its waits.
struct CardRun : ScriptedConsole {
    explicit CardRun(const LoadData& card_load, std::string printer_path = "/dev/null")
        : load(card_load), port(std::move(printer_path)), view(opening_view(card_load)) {}
    LoadData load;
    DevicePort port;
    Printer printer{port};
    CardView view;

    const Screen& run(std::initializer_list<Key> keys = {}) {
        for (const Key& key : keys) terminal.press(key);
        terminal.press(keys::escape);
        run_range_card(console, printer, load, view);
        return terminal.waits.back();
    }
};

// What one run of `quorvan card` gave.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome run(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_card_command(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace quorvan::testing
