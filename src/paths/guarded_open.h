// Opening a path from outside (the printer's, the book's) one part at a time: links
// followed as the kernel follows them where it protects them, nothing another user put
// in a shared folder taken for the user's own, and a missing file made anew, never in
// /dev. The one rule for every path the program opens for a user.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace quorvan {

// What the path must end in.
enum class PathEnd {
    anything,      // a file, a device, a FIFO or a socket (the printer's port)
    regular_file,  // a file and nothing else: no device, folder, FIFO or socket
    folder,
};

// The rules of one open.
struct PathRules {
    PathEnd end = PathEnd::anything;
    // Whether a file or folder that another user put in a shared folder (sticky, everyone
    // may write, as /tmp) may be used. Another user's link there is never followed.
    bool others_entries = true;
    bool make_missing = true;  // a missing last part made as a new regular file
    mode_t new_file_mode = 0644;
};

// What an open of a path gave.
struct GuardedOpen {
    int fd = -1;          // the open descriptor, or -1
    int error = 0;        // the errno of an open that failed, when nothing was refused
    std::string refusal;  // why a part was not followed or used, when one was not
    // The path walked to, every link and ".." resolved; empty where it cannot be known
    // (behind a link of the kernel's own, as /dev/stdout).
    std::string path;
    bool not_made_under_dev = false;  // missing, and not made because it would be under /dev
};

// Opens `path` with `flags` (O_CLOEXEC among them), walking it a part at a time. A
// symbolic link in a folder that everyone may write to and that is sticky (/tmp) is
// followed only when its owner is the user or the folder's owner: another user's link
// there could send the output into any file the user may write. Under `rules`, a file or
// folder of another user there is refused too, and the end checked for its kind before
// it is opened. A missing last part is made as a new regular file (`new_file_mode`) in
// the folder the walk reached (every link and ".." before it resolved), but never in /dev
// or a folder under it, and never at the end of a link (a dangling link stays missing); a
// file or link made there meanwhile is walked as it is then. With O_PATH among `flags`
// the end is opened as a place only (a file made is opened to be read).
GuardedOpen guarded_open(const std::string& path, int flags, const PathRules& rules = {});

// Whether a folder is shared: sticky, and everyone may write to it (/tmp).
bool is_shared_folder(mode_t mode);

// What kind of file a mode is, for a refusal ("a device", "a folder").
std::string file_kind(mode_t mode);

// A file at `path` that other users may reach past `file_mode`, or else its folder past
// `folder_mode` (a shared folder is left to its own rules): which of them, and its mode.
struct WideModes {
    std::string path;
    mode_t mode = 0;
    bool folder = false;
};
std::optional<WideModes> wide_modes(const std::string& path, mode_t file_mode, mode_t folder_mode);

}  // namespace quorvan
