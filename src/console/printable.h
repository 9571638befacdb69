// The one filter for every text from outside (an argument, a path, a queue's name, the
// system's reason for a fault) that the program writes to the screen or an error stream.
#pragma once

#include <string>
#include <string_view>

namespace quorvan {

// The text with every byte outside printable ASCII (32 to 126) as '?': control codes
// (an escape sequence in a hostile argument shows as "?]0;..."), and bytes above 126,
// a UTF-8 sequence giving one '?' for its character.
std::string printable(std::string_view text);

}  // namespace quorvan
