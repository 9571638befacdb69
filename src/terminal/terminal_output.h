// The output side of the real terminal: the screen encoder over a descriptor, one write
// per present, the notice while the terminal is too small, and the bytes that put the
// terminal back at the end.
#pragma once

#include <functional>
#include <string>

#include "console/screen.h"
#include "terminal/screen_encoder.h"
#include "terminal/terminal_caps.h"

namespace quorvan {

// What a write does while the terminal takes nothing: `room` waits for the descriptor to
// take bytes again and says whether it did within the bound (it acts on the signals, and
// may throw ProgramEnd); `interrupted` acts on the signals that interrupted a write.
struct OutputWaits {
    std::function<bool(int fd)> room;
    std::function<void()> interrupted;
};

class TerminalOutput {
public:
    // Writes to `fd` (standard output); the terminal's size is `lines` x `columns`.
    TerminalOutput(int fd, TerminalCaps caps, EncoderOptions options, int lines, int columns);

    // Full-screen use begins: the alternate screen, line pieces, a visible cursor.
    void start();
    // The terminal back as it was: attributes off, the normal screen.
    void end();

    // Makes the terminal show `screen`, or the notice while the terminal is too small.
    void present(const Screen& screen);
    // The terminal's new size: everything is drawn again.
    void resize(int lines, int columns);
    // What the terminal shows is no longer known (after a suspend, or another program
    // drew on it): invalidates and draws the whole screen again.
    void redraw_all();
    // The bell `times` times, in one write.
    void bell(int times = 1);

    // How writes wait; without, a write that cannot go on gives up at once.
    void set_waits(OutputWaits waits) { waits_ = std::move(waits); }
    // The terminal takes no more: a write failed (the reader gone, EPIPE, EIO) or it took
    // nothing for the bound. Nothing more is sent.
    bool lost() const { return lost_; }

    // The bytes that leave the terminal usable whatever it shows, for a fatal fault.
    std::string restore_bytes() const { return encoder_.end_bytes(); }
    bool too_small() const { return too_small_; }

private:
    void send(const std::string& bytes);
    void draw();

    int fd_;
    OutputWaits waits_;       // while the terminal takes nothing
    bool lost_ = false;       // the terminal takes no more
    bool finishing_ = false;  // the end's bytes: no waiting for the keys or signals
    ScreenEncoder encoder_;
    Screen model_;             // the screen last given to present()
    bool have_model_ = false;  // model_ holds a screen
    bool too_small_ = false;   // the notice is up instead of the screen
    int lines_;
    int columns_;
};

// The one line shown while the terminal is smaller than 80 x 24.
inline constexpr const char* small_terminal_notice = "Enlarge the terminal to 80 x 24";

}  // namespace quorvan
