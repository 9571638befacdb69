// NO_COLOR: the real binary in tmux draws the screen as on a terminal without colours,
// light grey backgrounds in reverse video, and sends not one colour sequence. Its bytes
// are read back raw, through `script`, which sits between the pane and the program.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "printer/device_port.h"
#include "session/entry_recall.h"
#include "session/session.h"
#include "support/example_load.h"
#include "support/screen_text.h"
#include "support/script_terminal.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"
#include "terminal/host_terminal.h"

namespace quorvan::testing {
namespace {

// The glyphs the session shows on a scripted console for `keys`, F3 where `keys` has
// a form feed: the screen the real program must show, colours aside.
std::string model_glyphs(const std::string& keys) {
    ScriptTerminal terminal;
    terminal.keep_waits = false;
    for (char c : keys) {
        if (c == '\f') {
            terminal.press(recall_key);
        } else {
            terminal.type(std::string(1, c));
        }
    }
    Console console(terminal);
    DevicePort port("/dev/null");
    try {
        run_session(console, port);
    } catch (const ProgramEnd&) {}
    return glyph_rows(terminal.shown);
}

// The parameters of every SGR sequence (ESC [ ... m) in `bytes`, one list for each.
std::vector<std::vector<int>> sgr_sequences(const std::string& bytes) {
    std::vector<std::vector<int>> found;
    for (std::size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
        std::size_t j = i + 2;
        while (j < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';' || bytes[j] == ':')) {
            ++j;
        }
        if (j >= bytes.size() || bytes[j] != 'm') continue;
        std::vector<int> params;
        int value = 0;
        for (std::size_t k = i + 2; k <= j; ++k) {
            if (k == j || bytes[k] == ';' || bytes[k] == ':') {
                params.push_back(value);
                value = 0;
            } else {
                value = value * 10 + (bytes[k] - '0');
            }
        }
        found.push_back(params);
    }
    return found;
}

// Foreground and background colours, standard, bright and extended (38, 48), and the
// terminal's own (39, 49).
bool is_colour_parameter(int p) { return (p >= 30 && p <= 49) || (p >= 90 && p <= 107); }

TEST(NoColour, AskedWhenSetAndNotEmpty) {
    EXPECT_FALSE(no_colour_asked(nullptr));
    EXPECT_FALSE(no_colour_asked(""));
    for (const char* value : {"1", "0", "no", " "}) EXPECT_TRUE(no_colour_asked(value)) << '"' << value << '"';
}

TEST(NoColour, TheResultsInReverseVideoAndNotOneColourSequenceSent) {
    TempFolder folder;
    const std::string typescript = folder.path("typescript");
    const std::string program =
        "env TERM=tmux-256color LC_ALL=C.UTF-8 NO_COLOR=1 QUORVAN_PRINTER=/dev/null " + shell_quote(QUORVAN_BINARY);
    TmuxSession tmux("script -qfec " + shell_quote(program) + " " + shell_quote(typescript));
    ASSERT_TRUE(tmux.wait_for_text("Do you need instructions")) << tmux.capture().text();
    PaneScreen pane = tmux.capture();
    EXPECT_FALSE(pane.at(4, 10).reverse) << "the title is light on black: plain";

    std::string keys = "n\r" + example_road;
    tmux.send_text(keys);
    const auto shows_model = [&](const PaneScreen& p) { return glyph_rows(to_screen(p)) == model_glyphs(keys); };
    EXPECT_TRUE(tmux.wait_until(shows_model, 15s, &pane)) << pane.text() << "\n" << model_glyphs(keys);
    // The results: every cell of rows 1 to 24 lies on light grey, every one is reversed,
    // with the terminal's own colours and no others.
    int plain = 0;
    int coloured = 0;
    for (int r = 1; r <= 24; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const PaneCell& cell = pane.at(r, c);
            plain += cell.reverse ? 0 : 1;
            coloured += cell.fg == default_colour && cell.bg == default_colour ? 0 : 1;
        }
    }
    EXPECT_EQ(plain, 0) << pane.text();
    EXPECT_EQ(coloured, 0);

    // F3 in the real terminal, and row 25 naming it in reverse video.
    keys += "n\ry\r\f\r";
    tmux.send_text("n\ry\r");
    tmux.send_keys({"F3", "Enter"});
    EXPECT_TRUE(tmux.wait_until(shows_model, 15s, &pane)) << pane.text() << "\n" << model_glyphs(keys);
    EXPECT_TRUE(pane.row_starts_with(1, "                             CARTRIDGE  223 Rem")) << pane.text();
    EXPECT_TRUE(pane.row_text(25).find("F3 last load's value") != std::string::npos) << pane.text();
    EXPECT_TRUE(pane.at(25, 60).reverse);

    tmux.send_text("\r\r\r\r\r\rn\r");  // six empty entries, refused; no other bullet
    // The pane may be dead before tmux has its status: script's closing line tells it.
    ASSERT_TRUE(tmux.wait_for_exit(15s).has_value()) << tmux.capture().text();

    const std::string sent = read_file(typescript);
    ASSERT_NE(sent.find("BULLET WEIGHT"), std::string::npos) << "the program's output was recorded";
    EXPECT_NE(sent.find("COMMAND_EXIT_CODE=\"0\""), std::string::npos) << "exit status 0";
    std::set<int> colours;  // the colour parameters sent
    int reversed = 0;
    for (const std::vector<int>& params : sgr_sequences(sent)) {
        for (int p : params) {
            if (is_colour_parameter(p)) colours.insert(p);
            reversed += p == 7 ? 1 : 0;
        }
    }
    EXPECT_EQ(colours, std::set<int>{}) << "colour parameters sent";
    EXPECT_GT(reversed, 0) << "reverse video was sent";
}

}  // namespace
}  // namespace quorvan::testing
