// Opening the printer's path one part at a time: links followed as the kernel follows
// them where it protects them, and a missing file made anew, never in /dev.
#pragma once

#include <string>

namespace quorvan {

// What an open of the printer's path gave.
struct GuardedOpen {
    int fd = -1;          // the open descriptor, or -1
    int error = 0;        // the errno of an open that failed, when no link was refused
    std::string refusal;  // why a link was not followed, when one was not
};

// Opens `path` with `flags` (O_CLOEXEC among them), walking it a part at a time. A
// symbolic link in a folder that everyone may write to and that is sticky (/tmp) is
// followed only when its owner is the user or the folder's owner: another user's link
// there could send the insert into any file the user may write. A missing last part is
// made as a new regular file (0644) in the folder the walk reached (every link and ".."
// before it resolved), but never in /dev or a folder under it, and never at the end of
// a link (a dangling link stays missing); a file or link made there meanwhile is walked
// as it is then.
GuardedOpen guarded_open(const std::string& path, int flags);

}  // namespace quorvan
