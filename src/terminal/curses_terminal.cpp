#include "terminal/curses_terminal.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/key_decoder.h"
#include "terminal/narrow_glyphs.h"
#include "terminal/terminal_description.h"

namespace quorvan {

TerminalColour terminal_colour(int pc_colour, int terminal_colours) {
    const int dark = pc_colour & 7;
    const int ansi = (dark & 2) | ((dark & 1) << 2) | ((dark & 4) >> 2);
    if (pc_colour < 8) return {ansi, false};
    if (terminal_colours >= 16) return {ansi + 8, false};
    return {ansi, true};
}

// ---------------------------------------------------------------------------
// Signals: the one piece of process-wide state. Handlers only write the signal's
// number into a pipe, which the key wait watches; a fatal fault puts the terminal's
// modes back before the fault takes its course.
// ---------------------------------------------------------------------------

namespace {

constexpr std::array<int, 4> watched_signals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr std::array<int, 5> fatal_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct SignalState {
    int pipe_read = -1;                           // the key wait polls this end
    volatile sig_atomic_t pipe_write = -1;        // the handlers write here
    std::array<struct sigaction, 65> previous{};  // the actions to put back, by signal
    // For a fatal fault: the modes and the byte string that leave the terminal usable.
    struct termios saved_modes {};          // the terminal's modes before the program
    bool have_modes = false;                // saved_modes is valid
    int tty_fd = -1;                        // where they are set back
    std::array<char, 256> restore_bytes{};  // leave the alternate screen, colours, cursor
    std::size_t restore_length = 0;         // bytes used in restore_bytes
};

SignalState signal_state;

extern "C" void on_watched_signal(int sig) {
    const int saved_errno = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (signal_state.pipe_write >= 0) {
        [[maybe_unused]] const ssize_t n = write(signal_state.pipe_write, &byte, 1);
    }
    errno = saved_errno;
}

extern "C" void on_fatal_signal(int sig) {
    if (signal_state.restore_length > 0) {
        [[maybe_unused]] const ssize_t n =
            write(STDOUT_FILENO, signal_state.restore_bytes.data(), signal_state.restore_length);
    }
    if (signal_state.have_modes) tcsetattr(signal_state.tty_fd, TCSAFLUSH, &signal_state.saved_modes);
    // Hand the fault to whoever had it before (the default, or a sanitizer's report).
    sigaction(sig, &signal_state.previous[static_cast<std::size_t>(sig)], nullptr);
    raise(sig);
}

// A descriptor of the pipe moved above the standard ones: with standard input closed,
// the pipe would take descriptor 0, and the keys would be read from it.
int above_standard_descriptors(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

void install_signals() {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        fds[0] = above_standard_descriptors(fds[0]);
        fds[1] = above_standard_descriptors(fds[1]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
        if (fds[0] >= 0) close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
        throw ProgramEnd{70, "quorvan: cannot create a pipe", false};
    }
    signal_state.pipe_read = fds[0];
    signal_state.pipe_write = fds[1];
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_watched_signal;
    for (int sig : watched_signals) sigaction(sig, &action, &signal_state.previous[static_cast<std::size_t>(sig)]);
    action.sa_handler = on_fatal_signal;
    for (int sig : fatal_signals) sigaction(sig, &action, &signal_state.previous[static_cast<std::size_t>(sig)]);
}

void remove_signals() {
    for (int sig : watched_signals) sigaction(sig, &signal_state.previous[static_cast<std::size_t>(sig)], nullptr);
    for (int sig : fatal_signals) sigaction(sig, &signal_state.previous[static_cast<std::size_t>(sig)], nullptr);
    const int write_end = signal_state.pipe_write;
    signal_state.pipe_write = -1;
    if (write_end >= 0) close(write_end);
    if (signal_state.pipe_read >= 0) close(signal_state.pipe_read);
    signal_state.pipe_read = -1;
    signal_state.restore_length = 0;
    signal_state.have_modes = false;
}

// A string capability of the terminal description, or empty.
std::string capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

void remember_restore_bytes() {
    std::string bytes = capability("rmcup") + capability("sgr0") + capability("cnorm") + capability("rmkx");
    if (bytes.size() > signal_state.restore_bytes.size()) bytes.clear();
    std::memcpy(signal_state.restore_bytes.data(), bytes.data(), bytes.size());
    signal_state.restore_length = bytes.size();
}

// The end of the keys: the pipe or file drained, the terminal gone.
ProgramEnd end_of_input() { return ProgramEnd{1, "quorvan: end of input", false}; }

constexpr std::string_view small_notice = "Enlarge the terminal to 80 x 24";
constexpr int private_key_codes = 0x2000;  // codes for the sequences defined here

bool codeset_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// The terminal's state
// ---------------------------------------------------------------------------

struct CursesTerminal::State {
    SCREEN* screen = nullptr;                             // the library's screen on stdout and stdin
    int in_fd = STDIN_FILENO;                             // where the keys come from
    bool utf8 = false;                                    // the locale's codeset is UTF-8: draw Unicode glyphs
    bool monochrome = false;                              // draw without colours whatever the terminal has
    int colours = 0;                                      // colours the terminal has (0: none)
    std::array<short, 16 * 8> pairs{};                    // colour pair for terminal colours fg * 8 + bg, 0 until made
    short next_pair = 1;                                  // the next free colour pair (pair 0 is 7 on 0)
    KeyDecoder decoder{false, {}};                        // bytes and key codes into keys
    Screen model;                                         // the screen last given to present()
    bool have_model = false;                              // model holds a screen
    std::array<Cell, screen_rows * screen_cols> shown{};  // what the terminal shows now
    bool shown_valid = false;                             // shown matches the terminal
    bool too_small = false;                               // the notice is up instead of the screen
    int lines = 0;                                        // the terminal's size when last laid out
    int columns = 0;
    int empty_reads = 0;  // readable input that gave no byte, in a row

    void draw_cell(int row, int col, const Cell& cell);
    void draw();
    void resized();
    void take_signals();
    short pair_for(int fg, int bg);
};

// The colour pair for PC colours, made when first needed. Every cell gets a pair of its
// own colours, light grey on black included: pair 0 is the user's theme. A terminal of
// 8 colours and 64 pairs has 63 to give, for the 64 combinations; the program uses a
// dozen, and a 64th would fall back to pair 0.
short CursesTerminal::State::pair_for(int fg, int bg) {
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

void CursesTerminal::State::draw_cell(int row, int col, const Cell& cell) {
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
void CursesTerminal::State::draw() {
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

// The terminal changed size: the notice while it is below 80 x 24, else the whole screen.
void CursesTerminal::State::resized() {
    lines = LINES;
    columns = COLS;
    too_small = LINES < window_rows || COLS < screen_cols;
    werase(stdscr);
    clearok(curscr, TRUE);  // the terminal may have reflowed its contents: repaint all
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

// Reads the signals that arrived: a size change is handled here, a terminating signal
// ends the program.
void CursesTerminal::State::take_signals() {
    unsigned char bytes[32];
    int terminating = 0;
    bool size_changed = false;
    for (;;) {
        const ssize_t n = read(signal_state.pipe_read, bytes, sizeof bytes);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == SIGWINCH) {
                size_changed = true;
            } else if (terminating == 0) {
                terminating = bytes[i];
            }
        }
    }
    if (terminating != 0) throw ProgramEnd{128 + terminating, "", false};
    if (size_changed) {
        struct winsize size {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resizeterm(size.ws_row, size.ws_col);
        }
        resized();
    }
}

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

bool no_colour_asked(const char* no_color) { return no_color != nullptr && no_color[0] != '\0'; }

CursesTerminal::CursesTerminal(TerminalOptions options) : state_(std::make_unique<State>()) {
    state_->monochrome = options.monochrome;
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");  // numbers are the program's own business
    state_->utf8 = codeset_is_utf8();

    // Unset, empty or unknown: a generic ANSI terminal.
    const char* term = std::getenv("TERM");
    std::string name = term != nullptr ? term : "";
    TerminalDescription description =
        name.empty() ? TerminalDescription::unknown : check_terminal_description(name.c_str());
    if (description == TerminalDescription::unknown) {
        name = "ansi";
        description = check_terminal_description(name.c_str());
    }
    if (description == TerminalDescription::unknown) {
        throw ProgramEnd{2, "quorvan: no terminal description, not even for ansi", false};
    }
    if (description == TerminalDescription::cannot_place_cursor) {
        throw ProgramEnd{2, "quorvan: the terminal (TERM=" + name + ") cannot place the cursor", false};
    }

    // The library sets the modes of standard error when standard output is no terminal
    // (the screen goes to a file, the keys come from the terminal).
    signal_state.tty_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDERR_FILENO;
    signal_state.have_modes =
        isatty(signal_state.tty_fd) && tcgetattr(signal_state.tty_fd, &signal_state.saved_modes) == 0;
    install_signals();
    SCREEN* screen = newterm(name.c_str(), stdout, stdin);
    if (screen == nullptr) {
        remove_signals();
        throw ProgramEnd{2, "quorvan: cannot start the terminal (TERM=" + name + ")", false};
    }
    state_->screen = screen;
    set_term(screen);
    try {
        start_screen();
    } catch (...) {
        endwin();
        delscreen(screen);
        remove_signals();
        throw;
    }
}

// The modes, colours and keys of the library's screen, and the first paint.
void CursesTerminal::start_screen() {
    if (!isatty(STDOUT_FILENO)) resizeterm(screen_rows, screen_cols);  // output with no size of its own
    remember_restore_bytes();

    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(1);
    if (has_colors() && !state_->monochrome) {
        start_color();
        state_->colours = COLORS;
    }

    // The keys that only the description names, and the sequences it lacks. A sequence
    // of the table means its own key also where the description gives it a fixed key
    // code: the keypad's "\033Oq" is 1, not the lower left key (End) nor F6.
    std::vector<CodeKey> codes;
    for (const CapabilityKey& entry : capability_keys()) {
        const std::string sequence = capability(entry.name.c_str());
        if (sequence.empty()) continue;
        const int code = key_defined(sequence.c_str());
        if (code > 0) codes.push_back({code, entry.key});
    }
    int next_code = private_key_codes;
    for (const SequenceKey& entry : fallback_sequences()) {
        const int code = key_defined(entry.sequence.c_str());
        if (code == 0) {
            if (define_key(entry.sequence.c_str(), next_code) == OK) codes.push_back({next_code++, entry.key});
        } else if (code > 0) {
            codes.push_back({code, entry.key});
        }
    }
    state_->decoder = KeyDecoder(state_->utf8, std::move(codes));
    state_->resized();
}

CursesTerminal::~CursesTerminal() {
    endwin();
    delscreen(state_->screen);
    std::fflush(stdout);  // the restoring bytes go out before anything printed after them
    remove_signals();
}

// ---------------------------------------------------------------------------
// The Terminal operations
// ---------------------------------------------------------------------------

void CursesTerminal::present(const Screen& screen) {
    state_->model = screen;
    state_->have_model = true;
    if (!state_->too_small) state_->draw();
}

void CursesTerminal::bell() { beep(); }

Key CursesTerminal::read_key(bool wait) {
    State& s = *state_;
    for (;;) {
        s.take_signals();
        bool got_input = false;
        for (int code = wgetch(stdscr); code != ERR; code = wgetch(stdscr)) {
            got_input = true;
            if (code == KEY_RESIZE) {  // the library's own notice; handled already if the size is known
                if (LINES != s.lines || COLS != s.columns) s.resized();
                continue;
            }
            Key key = s.decoder.feed(code);
            if (!key.empty()) {
                s.empty_reads = 0;
                return key;
            }
        }
        if (got_input) s.empty_reads = 0;

        std::array<pollfd, 2> fds = {{{s.in_fd, POLLIN, 0}, {signal_state.pipe_read, POLLIN, 0}}};
        const int ready = poll(fds.data(), fds.size(), wait ? -1 : 0);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw end_of_input();
        }
        if (fds[1].revents != 0) continue;  // a signal: taken at the top
        if (fds[0].revents & POLLIN) {
            // Readable, yet the last reads gave nothing: the input is at its end.
            if (!got_input && ++s.empty_reads >= 2) throw end_of_input();
            continue;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw end_of_input();
        if (ready == 0) return Key{};
    }
}

// ---------------------------------------------------------------------------
// Running a program on the terminal
// ---------------------------------------------------------------------------

int run_on_terminal(const std::function<int(Terminal&)>& program, TerminalOptions options) {
    ProgramEnd end{0, "", false};
    try {
        CursesTerminal terminal(options);
        try {
            end.status = program(terminal);
        } catch (const ProgramEnd& e) {
            end = e;
        }
    } catch (const ProgramEnd& e) {
        end = e;
    } catch (const std::exception& e) {
        end = {70, std::string("quorvan: ") + e.what(), false};
    } catch (...) {
        end = {70, "quorvan: unexpected failure", false};
    }
    if (end.show_break) {
        std::fputs("*Break*\n", stdout);
        std::fflush(stdout);
    }
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
    return end.status;
}

}  // namespace quorvan
