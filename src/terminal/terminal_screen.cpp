#include "terminal/terminal_screen.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "console/terminal.h"
#include "terminal/key_sequences.h"

namespace quorvan {

namespace {

// The terminal's size: its own where standard output is a terminal, else 80 x 25.
std::pair<int, int> terminal_size() {
    struct winsize size {};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        return {size.ws_row, size.ws_col};
    }
    return {screen_rows, screen_cols};
}

// Standard output as a descriptor of the program's own that never blocks, where it is a
// terminal or a pipe: opened anew, so that the shell's descriptor keeps its own modes.
// A write then waits in poll, where the signals and the keys are watched too. Anything
// else (a file), or where it cannot be opened anew, is standard output itself.
int output_descriptor() {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) return STDOUT_FILENO;
    if (S_ISCHR(info.st_mode) && !isatty(STDOUT_FILENO)) return STDOUT_FILENO;  // /dev/null
    const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return STDOUT_FILENO;
    if (fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved >= 0 ? moved : STDOUT_FILENO;
}

}  // namespace

TerminalScreen::TerminalScreen(const std::string& term_name, bool utf8, bool monochrome, bool stand_in) {
    std::vector<std::string> key_names;
    for (const CapabilityKey& entry : capability_keys()) key_names.push_back(entry.name);
    std::optional<TerminalCaps> caps = load_terminal_caps(term_name, key_names);
    if (!caps) throw ProgramEnd{2, "quorvan: cannot start the terminal (TERM=" + term_name + ")", false};
    key_strings_ = caps->more;
    EncoderOptions options;
    options.utf8 = utf8;
    options.monochrome = monochrome;
    // A stand-in description may not be the terminal's own: repeat only ASCII then
    // (tmux repeats no glyph beyond it).
    options.repeat_unicode = !stand_in;
    const auto [lines, columns] = terminal_size();
    fd_ = output_descriptor();
    output_.emplace(fd_, std::move(*caps), options, lines, columns);
    output_->start();
    if (output_->too_small()) output_->redraw_all();
}

TerminalScreen::~TerminalScreen() {
    output_->end();
    if (fd_ != STDOUT_FILENO) ::close(fd_);
}

void TerminalScreen::present(const Screen& screen) { output_->present(screen); }

void TerminalScreen::bell(int times) { output_->bell(times); }

void TerminalScreen::size_changed() {
    const auto [lines, columns] = terminal_size();
    output_->resize(lines, columns);
}

void TerminalScreen::suspend() { output_->end(); }

void TerminalScreen::resume() {
    // Left and entered again, so that the terminal is in the alternate screen with the
    // keypad in application mode whatever happened while the program was stopped.
    output_->end();
    output_->start();
    size_changed();
}

std::string TerminalScreen::capability(const char* name) const {
    const auto found = key_strings_.find(name);
    return found == key_strings_.end() ? std::string{} : found->second;
}

}  // namespace quorvan
