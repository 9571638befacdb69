/*
 * Runs programs inside a tmux server of the test's own and reads their screens back as cells with
 * glyphs and PC colours. Each session operation starts a tmux client through run_command, which
 * feeds and collects a child's pipes; the captured text goes through parse_capture to a PaneScreen
 * and, for comparison with a model, through to_screen to a Screen. The waiting calls repeat such a
 * request every 10 ms until it succeeds or the deadline passes. Every server has its own socket
 * name and a watchdog process that removes it if the test dies before the destructor runs.
 */
#include "support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/cp437.h"
#include "support/temp_folder.h"

extern char** environ;

namespace quorvan::testing {

// ---------------------------------------------------------------------------
// Running commands
// ---------------------------------------------------------------------------

namespace {

// write(2) to a child's pipe: a child that went away without reading it (a program that
// refuses its terminal at once) is EPIPE, never the SIGPIPE that would end the test
// itself. The signal is held back in this thread only, and taken if it came.
ssize_t write_to_child(int fd, std::string_view bytes) {
    sigset_t pipe_signal;
    sigset_t before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // Blocking has to come before the write: a SIGPIPE raised by it then stays pending instead of
    // being delivered.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    // The calls that follow may change errno, so the write's own value is kept and put back for
    // the caller.
    const int error = errno;
    if (written < 0 && error == EPIPE) {
        const timespec no_wait{};
        // The pending signal is consumed before the old mask returns, since unblocking it would
        // deliver it. The zero timeout keeps this from waiting when none is pending.
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

}  // namespace

CommandResult run_command(const std::vector<std::string>& argv, std::string_view input, bool with_stderr) {
    int to_child[2];
    int from_child[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies that dup2 makes on 0
    // to 2 lose the flag and are all it gets.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    if (with_stderr) posix_spawn_file_actions_adddup2(&actions, from_child[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends: while it held the writing end of the output, the read
    // below would never see the end of it.
    close(to_child[0]);
    close(from_child[1]);
    if (failed != 0) {
        close(to_child[1]);
        close(from_child[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // Feed the input and collect the output side by side, so neither pipe fills up.
    std::size_t written = 0;
    int in_fd = to_child[1];
    // With no input the pipe is closed at once, so a child that reads finds the end instead of
    // waiting.
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        // A blocking write larger than the pipe's room would hold this loop while the child waits
        // for its output to be read.
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    CommandResult result;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{from_child[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
        poll(fds, in_fd >= 0 ? 2 : 1, -1);
        // An error here means that the child closed its input; the write then fails, and the input
        // is dropped while output is still collected.
        if (in_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write_to_child(in_fd, input.substr(written));
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        // A hang-up can come with data still in the pipe, so reading goes on until read returns 0.
        // That needs every holder of the writing end to close it, including processes the child
        // left running.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(from_child[0], buffer, sizeof buffer);
            if (n <= 0) break;
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (in_fd >= 0) close(in_fd);
    close(from_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as a shell does: SIGTERM, 15, gives 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (char ch : text) {
        if (ch == '\'') {
            // Nothing can be escaped inside single quotes, so the quote closes the string, adds an
            // escaped quote and opens it again: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += ch;
        }
    }
    return quoted + "'";
}

// The terminal settings are saved before and after the command, with its status in between, and
// the sleep keeps the pane alive for reading. `folder` enters the script unquoted, so its path
// must hold no spaces or shell characters.
std::string recorded_command(const std::string& folder, const std::string& command) {
    return "sh -c " + shell_quote("ulimit -c 0; stty -g > " + folder + "/before; " + command + "; echo $? > " + folder +
                                  "/status; stty -g > " + folder + "/after; exec sleep infinity");
}

std::optional<int> recorded_status(const std::string& folder, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // `after` is the last file the script fills, so once it has content the status is complete.
    while (read_file(folder + "/after").empty()) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    const std::string status = read_file(folder + "/status");
    if (status.empty()) return std::nullopt;
    return std::stoi(status);
}

std::vector<int> child_pids(int pid) {
    std::vector<int> children;
    // The file lists the children of one thread, here the main one, whose id equals the pid. If it
    // cannot be opened the result is empty.
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = 0;
    while (file >> child) children.push_back(child);
    return children;
}

// ---------------------------------------------------------------------------
// Reading a pane back
// ---------------------------------------------------------------------------

namespace {

// A PC colour number for an ANSI colour number 0 to 15: bits 0 and 2 swap.
int pc_from_ansi(int ansi) {
    // Red is 1 in ANSI and 4 on a PC, and blue the reverse. ANSI 3 becomes 6, and bright red 9
    // becomes 4 + 8 = 12.
    const int dark = ansi & 7;
    const int pc = (dark & 2) | ((dark & 1) << 2) | ((dark & 4) >> 2);
    return ansi >= 8 ? pc + 8 : pc;
}

// The SGR state as the capture sets it.
struct Rendition {
    int fg = default_colour;  // ANSI 0 to 15, or default_colour / other_colour
    int bg = default_colour;
    bool bold = false;
    bool reverse = false;
};

void apply_sgr(Rendition& r, const std::vector<int>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        // A sequence without parameters arrives as a single 0 and so resets too.
        if (p == 0) {
            r = Rendition{};
        } else if (p == 1) {
            r.bold = true;
        } else if (p == 22) {
            r.bold = false;
        } else if (p == 7) {
            r.reverse = true;
        } else if (p == 27) {
            r.reverse = false;
        } else if (p >= 30 && p <= 37) {
            r.fg = p - 30;
        } else if (p >= 90 && p <= 97) {
            r.fg = p - 90 + 8;
        } else if (p >= 40 && p <= 47) {
            r.bg = p - 40;
        } else if (p >= 100 && p <= 107) {
            r.bg = p - 100 + 8;
        } else if (p == 39) {
            r.fg = default_colour;
        } else if (p == 49) {
            r.bg = default_colour;
        } else if (p == 38 || p == 48) {
            // 38;5;n names a palette entry and 38;2;r;g;b a direct colour. Their operands are
            // skipped here, or the 1 in 38;5;1 would be taken for bold. Entries from 16 up and
            // direct colours have no PC number and become other_colour.
            int colour = other_colour;
            if (i + 2 < params.size() && params[i + 1] == 5) {
                colour = params[i + 2] < 16 ? params[i + 2] : other_colour;
                i += 2;
            } else if (i + 4 < params.size() && params[i + 1] == 2) {
                i += 4;
            }
            (p == 38 ? r.fg : r.bg) = colour;
        }
    }
}

PaneCell cell_for(const Rendition& r, std::string glyph) {
    int fg = r.fg;
    int bg = r.bg;
    // The swap comes before the bold step, so bold brightens the colour that ends up in front:
    // bold ANSI red, 1, becomes 4 and then 12. Negative values are marks, not colours, and pass
    // through unchanged.
    if (r.reverse) std::swap(fg, bg);
    PaneCell cell;
    cell.glyph = std::move(glyph);
    cell.fg = fg >= 0 ? pc_from_ansi(fg) : fg;
    cell.bg = bg >= 0 ? pc_from_ansi(bg) : bg;
    if (r.bold && cell.fg >= 0 && cell.fg < 8) cell.fg += 8;
    cell.reverse = r.reverse;
    return cell;
}

// The Unicode line for a letter of the alternate character set.
std::string line_piece_glyph(const std::string& letter) {
    // The two tables run in step, so their order must match: q at index 0 gives ─ and x at index 1
    // gives │. Any other glyph passes through unchanged.
    static const std::string letters = "qxlkmjtuvwna";
    static const char* const lines[] = {"─", "│", "┌", "┐", "└", "┘", "├", "┤", "┴", "┬", "┼", "▒"};
    const std::size_t at = letter.size() == 1 ? letters.find(letter[0]) : std::string::npos;
    return at == std::string::npos ? letter : lines[at];
}

std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    // A stray continuation byte counts as one too, so the parser always moves forward.
    return 1;
}

}  // namespace

PaneScreen parse_capture(std::string_view capture, int width, int height) {
    PaneScreen pane;
    pane.rows.assign(static_cast<std::size_t>(height), std::vector<PaneCell>(static_cast<std::size_t>(width)));
    // The rendition carries over line ends: a colour set on one row holds on the next until a
    // sequence changes it.
    Rendition rendition;
    bool line_pieces = false;  // between SO and SI: the alternate character set
    int row = 0;
    int col = 0;
    std::size_t i = 0;
    while (i < capture.size() && row < height) {
        const unsigned char ch = static_cast<unsigned char>(capture[i]);
        if (ch == '\n') {
            ++row;
            col = 0;
            ++i;
        } else if (ch == '\016' || ch == '\017') {
            line_pieces = ch == '\016';
            ++i;
        } else if (ch == '\033' && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t j = i + 2;
            std::vector<int> params;
            int value = 0;
            bool have = false;
            while (j < capture.size() && (std::isdigit(static_cast<unsigned char>(capture[j])) || capture[j] == ';')) {
                if (capture[j] == ';') {
                    // An omitted parameter counts as 0, so 1;;31 gives 1, 0 and 31; the push after
                    // the loop adds the last one.
                    params.push_back(have ? value : 0);
                    value = 0;
                    have = false;
                } else {
                    value = value * 10 + (capture[j] - '0');
                    have = true;
                }
                ++j;
            }
            params.push_back(have ? value : 0);
            // Sequences with another final byte are skipped along with their parameters. One cut
            // off by the end of the capture moves i past the end, which stops the loop.
            if (j < capture.size() && capture[j] == 'm') apply_sgr(rendition, params);
            i = j + 1;
        } else {
            // The length is capped by what remains, for a capture that ends inside a character.
            const std::size_t length = std::min(utf8_length(ch), capture.size() - i);
            std::string glyph(capture.substr(i, length));
            if (line_pieces) glyph = line_piece_glyph(glyph);
            // Glyphs beyond the width are counted but not stored, and cells the capture does not
            // reach keep their default.
            if (col < width) {
                pane.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = cell_for(rendition, glyph);
            }
            ++col;
            i += length;
        }
    }
    return pane;
}

std::string PaneScreen::row_text(int row) const {
    std::string text;
    // Rows count from 1 and are not checked here, so the caller must pass one that exists.
    for (const PaneCell& cell : rows[static_cast<std::size_t>(row - 1)]) text += cell.glyph;
    return text;
}

std::string PaneScreen::text() const {
    std::string all;
    for (std::size_t r = 0; r < rows.size(); ++r) all += row_text(static_cast<int>(r + 1)) + "\n";
    return all;
}

bool PaneScreen::row_starts_with(int row, std::string_view text) const {
    if (row < 1 || row > static_cast<int>(rows.size())) return false;
    // A row shorter than the text compares as unequal, since compare stops at the row's end.
    return row_text(row).compare(0, text.size(), text) == 0;
}

namespace {

char32_t decode_utf8(std::string_view bytes) {
    // The number of bytes picks the form, so the view must hold exactly one character. For ├, E2
    // 94 9C, the parts 0x2000, 0x500 and 0x1C make 0x251C.
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    switch (bytes.size()) {
    case 1:
        return b(0);
    case 2:
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// Both the default and the other colour are negative marks, and they merge into no_pc_colour here.
Colour colour_byte(int colour) { return colour >= 0 ? static_cast<Colour>(colour) : no_pc_colour; }

}  // namespace

Screen to_screen(const PaneScreen& pane) {
    Screen screen;
    for (int r = 1; r <= screen_rows; ++r) {
        for (int c = 1; c <= screen_cols; ++c) {
            Cell& cell = screen.at(r, c);
            // A smaller pane still gives a whole Screen, its outer cells marked with no_pc_colour.
            // The row test comes first, which also keeps rows[0] from being read in a pane without
            // rows.
            if (r > static_cast<int>(pane.rows.size()) || c > static_cast<int>(pane.rows[0].size())) {
                cell = {' ', no_pc_colour, no_pc_colour};
                continue;
            }
            const PaneCell& from = pane.at(r, c);
            const auto code = unicode_to_cp437(decode_utf8(from.glyph));
            cell = {code ? *code : unknown_code, colour_byte(from.fg), colour_byte(from.bg)};
        }
    }
    screen.row = pane.cursor_row;
    screen.col = pane.cursor_col;
    return screen;
}

std::string screen_differences(const Screen& expected, const Screen& actual, int first_row, int last_row,
                               bool check_cursor, int limit) {
    std::ostringstream out;
    int count = 0;
    for (int r = first_row; r <= last_row; ++r) {
        for (int c = 1; c <= screen_cols; ++c) {
            const Cell& e = expected.at(r, c);
            const Cell& a = actual.at(r, c);
            if (e == a) continue;
            // Counting goes on past the limit, so with a limit of 3 and 5 differing cells, three
            // lines are followed by a total of 5. An empty result means that nothing differed.
            if (count++ < limit) {
                out << "row " << r << " col " << c << ": expected code " << int(e.code) << " " << colour_number(e.fg)
                    << " on " << colour_number(e.bg) << ", got code " << int(a.code) << " " << colour_number(a.fg)
                    << " on " << colour_number(a.bg) << "\n";
            }
        }
    }
    if (count > limit) out << "... " << count << " cells differ\n";
    if (check_cursor && (expected.row != actual.row || expected.col != actual.col)) {
        out << "cursor: expected " << expected.row << "," << expected.col << ", got " << actual.row << "," << actual.col
            << "\n";
    }
    return out.str();
}

// ---------------------------------------------------------------------------
// The tmux session
// ---------------------------------------------------------------------------

namespace {

std::string fresh_socket_name() {
    static std::atomic<int> counter{0};
    // The pid separates test processes running side by side, and the counter the sessions within
    // one process. The destructor looks for this prefix before it unlinks a socket.
    return "quorvan-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Starts the watchdog of the server `socket`: a process that waits for the end of a
// pipe the test holds, whose other end ends with the session or with the test process
// however it ends (killed at ctest's timeout too), and then kills the server and removes
// its socket. It is nobody's child, so that a test killed with all its children does
// not take it along; returns the pipe's end that the test holds, or -1.
int start_watchdog(const std::string& socket) {
    int ends[2];
    // Close-on-exec keeps the writing end out of programs the test starts; a copy held there would
    // delay the end of file that the watchdog waits for.
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    // The script is built before the fork, because allocating memory afterwards is not allowed in
    // the child of a threaded process.
    const std::string script =
        "env -u TMUX tmux -L \"$1\" -f /dev/null kill-server 2>/dev/null; "
        "rm -f \"${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$1\"";
    // The "sh" after the script becomes $0, which makes the socket name $1.
    const char* const argv[] = {"/bin/sh", "-c", script.c_str(), "sh", socket.c_str(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec from here on.
        if (::fork() != 0) ::_exit(0);
        ::setsid();
        // The standard streams are pointed away, so that the watchdog does not hold the test's
        // output open for whoever reads it to the end.
        const int nothing = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(nothing, fd);
        // Closing everything above 3 also drops the watchdog's own copy of the writing end; with
        // that open, the read would never return 0.
        constexpr int held = 3;  // the pipe's reading end, and no other descriptor of the test
        ::dup2(ends[0], held);
        ::close_range(held + 1, ~0U, 0);
        char byte = 0;
        ssize_t got = 0;
        do {
            // The test writes nothing to this pipe, so the read blocks until the last writing end
            // closes; an interrupted read is repeated.
            got = ::read(held, &byte, 1);
        } while (got > 0 || (got < 0 && errno == EINTR));
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
        return -1;
    }
    // The first child exits as soon as it has forked the watchdog, so this wait is short. It reaps
    // that child and leaves the watchdog without the test as parent.
    int status = 0;
    ::waitpid(child, &status, 0);
    return ends[1];
}

}  // namespace

std::string TmuxSession::tmux(std::vector<std::string> arguments) const {
    // The server and its clients speak UTF-8 whatever the caller's locale, and never
    // attach to a tmux the tests themselves may run in; the programs in its panes keep
    // no load book unless a test chooses one.
    std::vector<std::string> argv = {"env", "-u",    "TMUX", "LC_ALL=C.UTF-8", "QUORVAN_BOOK=", "tmux", "-u",
                                     "-L",  socket_, "-f",   "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The exit status is not passed on, so callers have to judge by the output, which may be
    // empty.
    return run_command(argv).output;
}

TmuxSession::TmuxSession(const std::string& command, int width, int height)
    : socket_(fresh_socket_name()), watchdog_(start_watchdog(socket_)), width_(width), height_(height) {
    // One client carries out the whole chain. Turning exit-empty off keeps the server up before it
    // has a session, and remain-on-exit is set before the command starts, so that even one that
    // ends at once leaves its pane and status to be read.
    tmux({"start-server", ";",  "set-option",          "-g", "exit-empty",
          "off",          ";",  "set-option",          "-g", "remain-on-exit",
          "on",           ";",  "new-session",         "-d", "-s",
          "main",         "-x", std::to_string(width), "-y", std::to_string(height),
          command});
}

TmuxSession::~TmuxSession() {
    // The server leaves its socket behind: remove it too, so that runs do not pile them up.
    std::string path = tmux({"display-message", "-p", "#{socket_path}"});
    path.erase(path.find_last_not_of('\n') + 1);
    tmux({"kill-server"});
    // An empty or unexpected answer lacks the prefix, and then nothing is unlinked.
    if (path.find("quorvan-test-") != std::string::npos) ::unlink(path.c_str());
    if (watchdog_ >= 0) ::close(watchdog_);  // the watchdog finds nothing left to do
}

void TmuxSession::send_keys(const std::vector<std::string>& names) {
    std::vector<std::string> arguments = {"send-keys", "-t", "main"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    tmux(arguments);
}

// With -l tmux takes the text literally; without it, a text such as Enter would be pressed as that
// key.
void TmuxSession::send_text(std::string_view text) { tmux({"send-keys", "-t", "main", "-l", std::string(text)}); }

void TmuxSession::resize(int width, int height) {
    // capture() lays out its rows by these two numbers, so they have to follow the window.
    width_ = width;
    height_ = height;
    tmux({"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)});
}

PaneScreen TmuxSession::capture() const {
    // Content and cursor come from a single request, since the program could draw between two. -e
    // keeps the colours as escape sequences, and -N the spaces at the ends of lines.
    const std::string output = tmux({"capture-pane", "-p", "-e", "-N", "-t", "main", ";", "display-message", "-p", "-t",
                                     "main", "CURSOR #{cursor_x} #{cursor_y}"});
    // The last match is taken, because the pane itself may show the same word.
    const std::size_t mark = output.rfind("CURSOR ");
    PaneScreen pane = parse_capture(
        std::string_view(output).substr(0, mark == std::string::npos ? output.size() : mark), width_, height_);
    if (mark != std::string::npos) {
        std::istringstream in(output.substr(mark + 7));
        int x = 0;
        int y = 0;
        in >> x >> y;
        // tmux counts columns and rows from 0 and the screen from 1, so 0 0 becomes column 1, row
        // 1.
        pane.cursor_col = x + 1;
        pane.cursor_row = y + 1;
    }
    return pane;
}

// -S - starts at the beginning of the history, so lines that have scrolled off are included.
std::string TmuxSession::all_text() const { return tmux({"capture-pane", "-p", "-S", "-", "-t", "main"}); }

bool TmuxSession::wait_until(const std::function<bool(const PaneScreen&)>& ready, std::chrono::milliseconds timeout,
                             PaneScreen* last) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PaneScreen pane = capture();
        const bool done = ready(pane);
        // The screen is handed over at each look, so after a timeout the caller holds the last one
        // seen. The deadline is checked after the look, which gives at least one even with no time
        // allowed.
        if (last != nullptr) *last = pane;
        if (done) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

bool TmuxSession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) const {
    return wait_until([&](const PaneScreen& pane) { return pane.contains(text); }, timeout);
}

bool TmuxSession::wait_for_all_text(std::string_view text, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (all_text().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

int TmuxSession::pane_pid() const {
    // atoi turns an answer without a number into 0.
    return std::atoi(tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}).c_str());
}

std::optional<int> TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::istringstream in(tmux({"display-message", "-p", "-t", "main", "#{pane_dead} #{pane_dead_status}"}));
        int dead = 0;
        // This stays -1 when the pane is dead but tmux names no status for it.
        int status = -1;
        in >> dead >> status;
        if (dead == 1) return status;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace quorvan::testing
