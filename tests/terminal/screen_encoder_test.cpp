// The screen encoder's bytes replayed through a terminal emulator: every screen of a run
// (the title, a form with refusals, the results in both layouts, the insert's screens
// and a printer fault, a resize) must read back cell for cell, glyph and colour, under
// every description tried, with and without UTF-8, and the emulator must act on every
// sequence sent.
#include "terminal/screen_encoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "printer/device_port.h"
#include "session/session.h"
#include "support/emulated_terminal.h"
#include "support/script_terminal.h"
#include "terminal/narrow_glyphs.h"
#include "terminal/terminal_caps.h"

namespace quorvan {
namespace {

using testing::EmulatedCell;
using testing::EmulatedTerminal;

// ---------------------------------------------------------------- the screens of a run

// Keeps every screen presented, as the real terminal is given them.
class RecordingTerminal : public testing::ScriptTerminal {
public:
    void present(const Screen& screen) override {
        ScriptTerminal::present(screen);
        presented.push_back(screen);
    }
    std::vector<Screen> presented;
};

// The title; a velocity refused; a weight refused with "Redo from start"; the example
// road in the far layout; the near layout, its insert and the printer out of paper,
// one retry, and the keys run out at the fault's notice.
const std::string run_keys =
    "n\r"
    "30-06\r150\r.308\r900\r1.5\r200\r300\r"
    "y\r"
    "223 Rem\rabc\r55\r.224\r3200\r1.5\r200\r300\r8\r.25\r"
    "n\ry\r"
    "b\r55\r.224\r3200\r1.5\r200\r50\r8\r.25\r"
    "y\rNo. 210\rFederal\rH335\r26.7\rFMJ\rSierra\r ";

const std::vector<Screen>& run_screens() {
    static const std::vector<Screen> screens = [] {
        RecordingTerminal terminal;
        terminal.keep_waits = false;
        terminal.type(run_keys);
        Console console(terminal);
        DevicePort out_of_paper("/dev/full");
        try {
            run_session(console, out_of_paper);
        } catch (const ProgramEnd&) {
            // the keys ran out at the printer's notice
        }
        return terminal.presented;
    }();
    return screens;
}

// ---------------------------------------------------------------- what must read back

struct Description {
    const char* term;
    bool utf8;
    bool monochrome = false;  // colours turned off by the program
    bool repeat_unicode = true;
};

void PrintTo(const Description& d, std::ostream* os) { *os << d.term << (d.utf8 ? " UTF-8" : " C"); }

TerminalCaps caps_of(const char* term) {
    std::optional<TerminalCaps> caps = load_terminal_caps(term);
    if (!caps) ADD_FAILURE() << "no description " << term;
    return caps.value_or(TerminalCaps{});
}

testing::ReadBack read_back(const Description& d, const TerminalCaps& caps) { return {caps, d.utf8, d.monochrome}; }

bool all_ascii(const std::string& bytes) {
    for (char ch : bytes) {
        if (static_cast<unsigned char>(ch) > 127) return false;
    }
    return true;
}

ScreenEncoder encoder_for(const Description& d, const TerminalCaps& caps) {
    EncoderOptions options;
    options.utf8 = d.utf8;
    options.monochrome = d.monochrome;
    options.repeat_unicode = d.repeat_unicode;
    return ScreenEncoder(caps, options);
}

// ---------------------------------------------------------------- every screen of a run

class EncoderReadBack : public ::testing::TestWithParam<Description> {};

TEST_P(EncoderReadBack, EveryScreenOfARunAndAResizeReadBackCellForCell) {
    const Description& d = GetParam();
    const TerminalCaps caps = caps_of(d.term);
    ScreenEncoder encoder = encoder_for(d, caps);
    EmulatedTerminal emulator(screen_rows, screen_cols, d.utf8);
    const std::vector<Screen>& screens = run_screens();
    ASSERT_GT(screens.size(), 100u);
    emulator.feed(encoder.start_bytes());
    std::size_t index = 0;
    for (const Screen& screen : screens) {
        const std::string bytes = encoder.encode(screen);
        if (!d.utf8) {
            ASSERT_TRUE(all_ascii(bytes)) << "a byte above 127 at screen " << index;
        }
        emulator.feed(bytes);
        const std::string wrong = testing::read_back_differences(emulator, screen, read_back(d, caps));
        ASSERT_EQ(wrong, "") << "screen " << index << " of the run:\n" << wrong;
        ++index;
    }
    EXPECT_EQ(testing::unhandled_sequences(emulator), "");

    // A resize to 80 x 24: rows 1 to 24; below that the notice alone; then all of it.
    const Screen& last = screens.back();
    encoder.set_size(24, 80);
    emulator.resize(24, 80);
    emulator.feed(encoder.encode(last));
    EXPECT_EQ(testing::read_back_differences(emulator, last, read_back(d, caps), 24), "");
    encoder.set_size(20, 60);
    emulator.resize(20, 60);
    emulator.feed(encoder.notice("Enlarge the terminal to 80 x 24"));
    EXPECT_EQ(emulator.row_text(1), "Enlarge the terminal to 80 x 24");
    for (int r = 2; r <= 20; ++r) EXPECT_EQ(emulator.row_text(r), "") << "row " << r;
    encoder.set_size(25, 80);
    emulator.resize(25, 80);
    emulator.feed(encoder.encode(last));
    EXPECT_EQ(testing::read_back_differences(emulator, last, read_back(d, caps)), "");
    emulator.feed(encoder.end_bytes());
    EXPECT_EQ(testing::unhandled_sequences(emulator), "");
}

INSTANTIATE_TEST_SUITE_P(Descriptions, EncoderReadBack,
                         ::testing::Values(Description{"xterm-256color", true}, Description{"tmux-256color", true},
                                           Description{"screen", true}, Description{"linux", true},
                                           Description{"vt100", true}, Description{"ansi", true, false, false},
                                           Description{"xterm-256color", true, true},
                                           Description{"xterm-256color", false}, Description{"tmux-256color", false},
                                           Description{"screen", false}, Description{"linux", false},
                                           Description{"vt100", false}, Description{"ansi", false}),
                         [](const ::testing::TestParamInfo<Description>& p) {
                             std::string name = p.param.term;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name + (p.param.utf8 ? "_utf8" : "_no_utf8") +
                                    (p.param.monochrome ? "_monochrome" : "");
                         });

// ---------------------------------------------------------------- few bytes

// A typed character's echo is the character itself, the cursor already in place and the
// pen right; a screen that has not changed sends nothing.
TEST_P(EncoderReadBack, AnEchoIsItsGlyphAndNoChangeSendsNothing) {
    const Description& d = GetParam();
    ScreenEncoder encoder = encoder_for(d, caps_of(d.term));
    const std::vector<Screen>& screens = run_screens();
    int echoes = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const std::string bytes = encoder.encode(screens[i]);
        if (i == 0) continue;
        const Screen& before = screens[i - 1];
        const Screen& after = screens[i];
        int changed = 0;
        for (std::size_t c = 0; c < after.cells.size(); ++c) changed += before.cells[c] == after.cells[c] ? 0 : 1;
        if (changed == 0 && before.row == after.row && before.col == after.col) {
            EXPECT_EQ(bytes, "") << "screen " << i;
        }
        const bool echo = changed == 1 && after.row == before.row && after.col == before.col + 1 &&
                          after.at(before.row, before.col).code != ' ';
        if (!echo) continue;
        ++echoes;
        EXPECT_LE(bytes.size(), 4u) << "screen " << i;
        const std::uint8_t code = after.at(before.row, before.col).code;
        if (code > ' ' && code < 127) {
            EXPECT_EQ(bytes, std::string(1, static_cast<char>(code))) << "screen " << i;
        } else if (d.utf8) {
            EXPECT_EQ(bytes, utf8_of(cp437_to_unicode(code))) << "screen " << i;
        }
    }
    EXPECT_GT(echoes, 50);
}

// A terminal without colours (vt100), or colours turned off: reverse video where the PC
// shows a light background (the form, 0 on 7), normal video on black (the title).
TEST(EncoderWithoutColours, ReverseVideoWhereThePcShowsLightBackgrounds) {
    for (const Description& d : {Description{"vt100", true}, Description{"xterm-256color", true, true}}) {
        const TerminalCaps caps = caps_of(d.term);
        ScreenEncoder encoder = encoder_for(d, caps);
        EmulatedTerminal emulator(screen_rows, screen_cols, true);
        const std::vector<Screen>& screens = run_screens();
        emulator.feed(encoder.start_bytes() + encoder.encode(screens.front()));
        EXPECT_EQ(screens.front().at(1, 1).bg, Colour::black);
        for (int c = 1; c <= screen_cols; ++c) EXPECT_FALSE(emulator.at(1, c).reverse) << d.term << " title col " << c;
        for (const Screen& screen : screens) {
            emulator.feed(encoder.encode(screen));
            if (screen.at(1, 1).bg == Colour::light_grey && screen.at(1, 30).code != ' ')
                break;  // the first form's first prompt
        }
        EXPECT_EQ(emulator.row_text(1), std::string(29, ' ') + "CARTRIDGE") << d.term;
        for (int c = 1; c <= screen_cols; ++c) EXPECT_TRUE(emulator.at(1, c).reverse) << d.term << " form col " << c;
        for (int r = 1; r <= screen_rows; ++r) {
            for (int c = 1; c <= screen_cols; ++c) {
                EXPECT_EQ(emulator.at(r, c).fg, -1) << d.term << " row " << r << " col " << c;
                EXPECT_EQ(emulator.at(r, c).bg, -1) << d.term << " row " << r << " col " << c;
            }
        }
    }
}

}  // namespace
}  // namespace quorvan
