/*
 * Gives terminals that do not override pause a plain thread sleep.
 */
#include "console/terminal.h"

#include <thread>

namespace quorvan {

void Terminal::pause(std::chrono::microseconds time) { std::this_thread::sleep_for(time); }

}  // namespace quorvan
