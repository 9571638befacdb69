#include "terminal/curses_screen.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "console/terminal.h"
#include "terminal/cp437.h"
#include "terminal/narrow_glyphs.h"

namespace quorvan {

namespace {

constexpr std::string_view small_notice = "Enlarge the terminal to 80 x 24";

}  // namespace

struct CursesScreen::State {
    SCREEN* screen = nullptr;                             // the library's screen on stdout
    bool utf8 = false;                                    // draw Unicode glyphs
    int colours = 0;                                      // colours the terminal has (0: none)
    std::array<short, 16 * 8> pairs{};                    // colour pair for terminal colours fg * 8 + bg, 0 until made
    short next_pair = 1;                                  // the next free colour pair (pair 0 is 7 on 0)
    Screen model;                                         // the screen last given to present()
    bool have_model = false;                              // model holds a screen
    std::array<Cell, screen_rows * screen_cols> shown{};  // what the terminal shows now
    bool shown_valid = false;                             // shown matches the terminal
    bool too_small = false;                               // the notice is up instead of the screen

    void draw_cell(int row, int col, const Cell& cell);
    void draw();
    void lay_out();
    short pair_for(int fg, int bg);
};

// The colour pair for PC colours, made when first needed. Every cell gets a pair of its
// own colours, light grey on black included: pair 0 is the user's theme. A terminal of
// 8 colours and 64 pairs has 63 to give, for the 64 combinations; the program uses a
// dozen, and a 64th would fall back to pair 0.
short CursesScreen::State::pair_for(int fg, int bg) {
    const int fg_colour = terminal_colour(fg, colours).colour;
    const int bg_colour = terminal_colour(bg, colours).colour;
    const std::size_t index = static_cast<std::size_t>(fg_colour * 8 + bg_colour);
    if (pairs[index] != 0) return pairs[index];
    if (next_pair >= COLOR_PAIRS) return 0;  // no pairs left
    const short pair = next_pair++;
    init_pair(pair, static_cast<short>(fg_colour), static_cast<short>(bg_colour));
    pairs[index] = pair;
    return pair;
}

void CursesScreen::State::draw_cell(int row, int col, const Cell& cell) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    const int fg = colour_number(cell.fg) & 15;
    const int bg = colour_number(cell.bg) & 7;
    if (colours > 0) {
        pair = pair_for(fg, bg);
        if (terminal_colour(fg, colours).bold) attributes |= A_BOLD;
    } else {
        if (bg != 0) attributes |= A_REVERSE;  // a monochrome terminal shows light on dark reversed
        if (fg >= 8) attributes |= A_BOLD;
    }
    const char32_t unicode = cp437_to_unicode(cell.code);
    if (utf8 && wcwidth(static_cast<wchar_t>(unicode)) == 1) {
        const wchar_t text[2] = {static_cast<wchar_t>(unicode), L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, attributes, pair, nullptr);
        mvwadd_wch(stdscr, row, col, &wide);
        return;
    }
    const NarrowGlyph narrow = cp437_narrow_glyph(cell.code);
    chtype ch = narrow.line_piece != 0 ? NCURSES_ACS(narrow.line_piece)
                                       : static_cast<chtype>(static_cast<unsigned char>(narrow.ascii));
    mvwaddch(stdscr, row, col, ch | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
}

// Sends the cells that changed since the last present, and the cursor.
void CursesScreen::State::draw() {
    const int rows = LINES < screen_rows ? LINES : screen_rows;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= screen_cols; ++c) {
            const std::size_t i = static_cast<std::size_t>((r - 1) * screen_cols + (c - 1));
            const Cell& cell = model.cells[i];
            if (shown_valid && shown[i] == cell) continue;
            draw_cell(r - 1, c - 1, cell);
            shown[i] = cell;
        }
    }
    shown_valid = true;
    const int row = model.row > rows ? rows : model.row;
    const int col = model.col;  // with a wrap pending the cursor shows in column 80
    wmove(stdscr, row - 1, col - 1);
    wrefresh(stdscr);
}

// Everything again: the notice while the terminal is below 80 x 24, else the whole screen.
void CursesScreen::State::lay_out() {
    too_small = LINES < window_rows || COLS < screen_cols;
    werase(stdscr);
    clearok(curscr, TRUE);  // the terminal may have reflowed or lost its contents: repaint all
    shown_valid = false;
    if (too_small) {
        mvwaddnstr(stdscr, 0, 0, small_notice.data(),
                   static_cast<int>(small_notice.size()) < COLS ? static_cast<int>(small_notice.size()) : COLS);
        wrefresh(stdscr);
    } else if (have_model) {
        draw();
    } else {
        wrefresh(stdscr);
    }
}

CursesScreen::CursesScreen(const std::string& term_name, bool utf8, bool monochrome)
    : state_(std::make_unique<State>()) {
    state_->utf8 = utf8;
    SCREEN* screen = newterm(term_name.c_str(), stdout, stdin);
    if (screen == nullptr) throw ProgramEnd{2, "quorvan: cannot start the terminal (TERM=" + term_name + ")", false};
    state_->screen = screen;
    set_term(screen);
    if (!isatty(STDOUT_FILENO)) resizeterm(screen_rows, screen_cols);  // output with no size of its own
    typeahead(-1);  // keys waiting never hold the drawing back: the library does not read them
    // The library starts in a mode of its own (signals from the keyboard on) and goes back
    // to it after every endwin: raw mode as its own mode keeps it from undoing the program's.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);  // the keypad in application mode
    curs_set(1);
    if (has_colors() && !monochrome) {
        start_color();
        state_->colours = COLORS;
    }
    state_->lay_out();
}

CursesScreen::~CursesScreen() {
    endwin();
    delscreen(state_->screen);
    std::fflush(stdout);  // the restoring bytes go out before anything printed after them
}

void CursesScreen::present(const Screen& screen) {
    state_->model = screen;
    state_->have_model = true;
    if (!state_->too_small) state_->draw();
}

void CursesScreen::bell() { beep(); }

void CursesScreen::size_changed() {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    state_->lay_out();
}

void CursesScreen::suspend() {
    endwin();
    std::fflush(stdout);
}

void CursesScreen::resume() {
    // Left and entered again, so that the terminal is in the alternate screen with the
    // keypad in application mode whatever happened while the program was stopped.
    endwin();
    refresh();
    size_changed();
}

std::string CursesScreen::capability(const char* name) const {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

std::string CursesScreen::restore_bytes() const {
    return capability("rmcup") + capability("sgr0") + capability("cnorm") + capability("rmkx");
}

}  // namespace quorvan
