// A real terminal for end-to-end tests: a private tmux server running one command in
// one pane, keys sent by name or as literal text, and the pane read back cell by cell
// with its colours as PC colour numbers.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace quorvan::testing {

// ---------------------------------------------------------------------------
// Running commands
// ---------------------------------------------------------------------------

struct CommandResult {
    int status = -1;     // exit status, or 128 + signal
    std::string output;  // standard output (standard error too when asked)
};

// Runs `argv` (looked up in PATH) to its end; `input` goes to its standard input.
CommandResult run_command(const std::vector<std::string>& argv, std::string_view input = {}, bool with_stderr = false);

// `text` quoted for /bin/sh.
std::string shell_quote(std::string_view text);

// A /bin/sh command line that runs `command` (itself a shell command) between two
// readings of the terminal's modes, `folder`/before and `folder`/after, and writes its
// exit status to `folder`/status; no core file is left. The pane's process then lives
// on until the session ends: tmux drops what a pane wrote last when its process ends
// before tmux has read it ("*Break*", "quorvan: end of input"), so the end of the
// command is told by recorded_status, and the pane still shows all it wrote.
std::string recorded_command(const std::string& folder, const std::string& command);

// Waits until the recorded command of `folder` has ended (both readings of the modes
// taken); its exit status, or nothing at the deadline.
std::optional<int> recorded_status(const std::string& folder, std::chrono::milliseconds timeout);

// The children of a process, from /proc.
std::vector<int> child_pids(int pid);

// ---------------------------------------------------------------------------
// A pane read back
// ---------------------------------------------------------------------------

inline constexpr int default_colour = -1;  // the terminal's own colour (no colour set)
inline constexpr int other_colour = -2;    // a colour outside the 16 PC colours

// One cell of the pane: its character and its colours as PC numbers (PC 1 is blue).
struct PaneCell {
    std::string glyph = " ";  // the character, UTF-8
    int fg = default_colour;  // 0 to 15, or default_colour / other_colour
    int bg = default_colour;  // 0 to 7 (8 to 15 for a bright background), or as fg
    bool reverse = false;     // drawn in reverse video (fg and bg above are as seen)
};

struct PaneScreen {
    std::vector<std::vector<PaneCell>> rows;  // rows[0] is row 1
    int cursor_row = 1;                       // counted from 1
    int cursor_col = 1;

    const PaneCell& at(int row, int col) const {
        return rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
    }
    // The glyphs of a row, trailing spaces kept.
    std::string row_text(int row) const;
    // The whole pane as text, rows separated by line feeds.
    std::string text() const;
    bool contains(std::string_view text) const { return this->text().find(text) != std::string::npos; }
    // Row `row` (from 1) starts with `text`.
    bool row_starts_with(int row, std::string_view text) const;
};

// Parses `capture-pane -p -e` output (colour changes carry over from line to line) into
// a pane of `width` x `height` cells; missing cells are spaces in the default colours.
// Bold on a dark foreground reads as its bright colour, as a PC shows it; line pieces of
// the alternate character set read as their Unicode lines.
PaneScreen parse_capture(std::string_view capture, int width, int height);

inline constexpr std::uint8_t unknown_code = 0xFE;                 // in to_screen: no code page 437 glyph
inline constexpr Colour no_pc_colour = static_cast<Colour>(0xFF);  // in to_screen: not a PC colour

// The pane as the program's screen: glyphs back to their codes (a space is 32), colours
// as PC numbers; cells off the pane are spaces in no colour.
Screen to_screen(const PaneScreen& pane);

// The cells of rows `first_row` to `last_row` that differ between two screens, one line
// each (at most `limit`), and the cursor if it differs; empty when they agree.
std::string screen_differences(const Screen& expected, const Screen& actual, int first_row = 1,
                               int last_row = screen_rows, bool check_cursor = true, int limit = 12);

// ---------------------------------------------------------------------------
// The tmux session
// ---------------------------------------------------------------------------

using namespace std::chrono_literals;

class TmuxSession {
public:
    // Starts `command` (a /bin/sh command line) in a new pane of `width` x `height`. The
    // pane stays after the command ends, so its screen and exit status can be read. The
    // server ends with the session, or with the test process if that ends first.
    explicit TmuxSession(const std::string& command, int width = 80, int height = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Keys by tmux name ("Home", "C-Left", "Escape", "F1", "BTab", "Enter").
    void send_keys(const std::vector<std::string>& names);
    // Literal text, each character as typed.
    void send_text(std::string_view text);
    void resize(int width, int height);

    PaneScreen capture() const;
    // The pane's text with the lines scrolled off the top (tmux scrolls a line off when
    // it notes the end of the pane's command), without colours.
    std::string all_text() const;
    // Polls the pane until `ready` holds or the deadline passes; returns the last pane
    // read, and whether it was ready.
    bool wait_until(const std::function<bool(const PaneScreen&)>& ready, std::chrono::milliseconds timeout = 10s,
                    PaneScreen* last = nullptr) const;
    bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 10s) const;
    // Polls the pane's text with its history (all_text) until it holds `text`.
    bool wait_for_all_text(std::string_view text, std::chrono::milliseconds timeout = 10s) const;

    // The pane's first process.
    int pane_pid() const;
    // Waits for the pane's command to end; its exit status, or nothing at the deadline.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = 10s) const;

    // The private server's socket name (tmux -L NAME).
    const std::string& socket_name() const { return socket_; }

    // One tmux command on this session's server; its output.
    std::string tmux(std::vector<std::string> arguments) const;

private:
    std::string socket_;  // the private server's socket name
    int watchdog_;        // the pipe whose end makes the watchdog kill the server, or -1
    int width_;           // the pane's size
    int height_;
};

}  // namespace quorvan::testing
