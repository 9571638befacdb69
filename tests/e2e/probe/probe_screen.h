// The screen the terminal probe shows, shared by the probe and the tests that read it back.
//   rows 1 to 4    the codes 0 to 255, 64 to a row, 7 on 0
//   rows 6 to 21   "AbFF/B" in every foreground (one row each, 0 to 15) on every background
//                  (columns 1 + 10 * background), except where the foreground's dark colour
//                  is the background: 56 pairs, which a terminal of 64 pairs can show
//   row 22         the keys read so far as hex bytes, the newest last (14 on 0)
//   row 23         "KEYS n", the number of keys read; the cursor rests at row 23, column 40
//   row 24         "q ends, c breaks, b rings the bell", and from column 50 how the last
//                  wait ended ("WAIT READY", "WAIT OVER", "PAUSE OVER")
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace quorvan::probe {

inline void put(Screen& screen, int row, int col, std::string_view text, Colour fg, Colour bg) {
    for (char ch : text) {
        if (col > screen_cols) break;
        screen.at(row, col++) = {static_cast<std::uint8_t>(ch), fg, bg};
    }
}

// The probe's screen after `count` keys, `history` being their hex bytes, and `said` how
// the last wait ended.
inline Screen probe_screen(std::string_view history = {}, int count = 0, std::string_view said = {}) {
    Screen screen;
    for (int code = 0; code < 256; ++code) {
        screen.at(1 + code / 64, 1 + code % 64) = {static_cast<std::uint8_t>(code), Colour::light_grey, Colour::black};
    }
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            if ((fg & 7) == bg) continue;
            char label[16];
            std::snprintf(label, sizeof label, "Ab%02d/%d", fg, bg);
            put(screen, 6 + fg, 1 + 10 * bg, label, static_cast<Colour>(fg), static_cast<Colour>(bg));
        }
    }
    put(screen, 22, 1, history.size() > 80 ? history.substr(history.size() - 80) : history, Colour::yellow,
        Colour::black);
    put(screen, 23, 1, "KEYS " + std::to_string(count), Colour::light_grey, Colour::black);
    put(screen, 24, 1, "q ends, c breaks, b rings the bell", Colour::light_grey, Colour::black);
    put(screen, 24, 50, said, Colour::light_grey, Colour::black);
    screen.row = 23;
    screen.col = 40;
    return screen;
}

}  // namespace quorvan::probe
