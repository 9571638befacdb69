// The walk of a path from outside: each part opened without following it, each link
// (and, where the rules say, each file and folder) checked against the rule for shared
// folders before it is walked or used.
#include "paths/guarded_open.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvan {

namespace {

constexpr int most_links = 40;                                 // links one walk follows, as the kernel's own bound
constexpr int folder_flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;  // a part of the way, not followed

// A descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_;  // open, or -1
};

// openat(2), tried again while a signal interrupts it.
int open_at(int folder, const std::string& name, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::openat(folder, name.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// One part of the path still to walk.
struct Part {
    std::string name;        // a file or folder name, ".", or ".."
    bool from_link = false;  // the last part of a link's target
};

// Puts the parts of `path` in front of those still to walk; a path that ends in '/'
// names a folder, as if it ended in "/.".
void push_parts(std::deque<Part>& parts, std::string_view path, bool from_link) {
    std::vector<Part> found;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) found.push_back({std::string(path.substr(start, slash - start))});
        start = slash + 1;
    }
    if (path.empty() || path.back() == '/') found.push_back({"."});
    found.back().from_link = from_link;
    parts.insert(parts.begin(), found.begin(), found.end());
}

// Where the walk stands: the folder reached, open, and its path with every link resolved
// (empty where it cannot be known, and then nothing is made there).
struct Place {
    Descriptor folder;
    std::string path;
};

Place starting_place(bool absolute) {
    if (absolute) return {Descriptor(open_at(AT_FDCWD, "/", folder_flags)), "/"};
    char here[PATH_MAX];
    return {Descriptor(open_at(AT_FDCWD, ".", folder_flags)), ::getcwd(here, sizeof here) ? here : ""};
}

void step_into(Place& place, Descriptor folder, const std::string& name) {
    place.folder = std::move(folder);
    if (name == ".") return;
    if (name == "..") {
        const auto slash = place.path.rfind('/');
        if (slash != std::string::npos) place.path.resize(slash == 0 ? 1 : slash);
        return;
    }
    if (!place.path.empty()) place.path += (place.path == "/" ? "" : "/") + name;
}

GuardedOpen error_of(int error) {
    GuardedOpen failure;
    failure.error = error;
    return failure;
}
GuardedOpen failed() { return error_of(errno); }
GuardedOpen refused(std::string refusal) {
    GuardedOpen failure;
    failure.refusal = std::move(refusal);
    return failure;
}
GuardedOpen opened_at(int fd, std::string path) {
    GuardedOpen opened;
    opened.fd = fd;
    opened.path = std::move(path);
    return opened;
}

bool is_under_dev(std::string_view folder) { return folder == "/dev" || folder.starts_with("/dev/"); }

// Why the part `entry` in the walk's folder must not be walked or used, if it must not:
// in a sticky folder that everyone may write to, only what the user or the folder's owner
// put there is theirs. Another user's link is never followed; their file or folder is
// used only where the rules allow it.
std::optional<std::string> shared_refusal(const Place& place, const struct stat& entry, const PathRules& rules) {
    const bool link = S_ISLNK(entry.st_mode);
    if (!link && rules.others_entries) return std::nullopt;
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) != 0) return "its folder cannot be read";
    if (!is_shared_folder(folder.st_mode) || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid) {
        return std::nullopt;
    }
    const std::string where = place.path.empty() ? "a shared folder" : place.path;
    if (link) return "a link another user made in " + where + ", not followed";
    return std::string(S_ISDIR(entry.st_mode) ? "a folder" : "a file") + " another user made in " + where +
           ", not used";
}

// Why the end of the walk, of `mode`, is not what the rules ask for, if it is not.
std::optional<GuardedOpen> end_refusal(mode_t mode, const PathRules& rules) {
    switch (rules.end) {
    case PathEnd::anything:
        return std::nullopt;
    case PathEnd::regular_file:
        if (S_ISREG(mode)) return std::nullopt;
        return refused("not a regular file (" + file_kind(mode) + ")");
    case PathEnd::folder:
        if (S_ISDIR(mode)) return std::nullopt;
        return error_of(ENOTDIR);
    }
    return std::nullopt;
}

// The kernel's own links (/proc/self/fd/1, behind /dev/stdout) name open files, not
// paths: the kernel follows them itself.
bool is_kernel_link(const Place& place) {
    struct statfs info {};
    return ::fstatfs(place.folder.get(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// A walk under way: where it stands, the parts still to walk, and the links followed.
struct Walk {
    int flags;               // the open's flags, for the last part
    const PathRules& rules;  // what may be walked and used
    Place place;             // the folder reached
    std::deque<Part> parts;  // still to walk, the next first
    int links = 0;           // followed so far, and tries of a last part made meanwhile
};

// What one step of the walk gave: the open's end, or none while the walk goes on.
using Step = std::optional<GuardedOpen>;

// The path of the part `name` in the walk's folder, where it is known.
std::string path_of(const Place& place, const std::string& name) {
    if (place.path.empty()) return "";
    return place.path == "/" ? "/" + name : place.path + "/" + name;
}

// The last part is missing: made as a new file where that may be, or missing it stays.
Step make_missing(Walk& walk, const Part& part) {
    if (!walk.rules.make_missing || part.from_link || walk.place.path.empty()) return error_of(ENOENT);
    if (is_under_dev(walk.place.path)) {
        GuardedOpen missing = error_of(ENOENT);
        missing.not_made_under_dev = true;
        return missing;
    }
    // A place alone cannot be made: the file made is opened to be read.
    const int flags = (walk.flags & O_PATH) != 0 ? O_RDONLY | O_CLOEXEC | O_NOCTTY : walk.flags;
    Descriptor made(
        open_at(walk.place.folder.get(), part.name, flags | O_CREAT | O_EXCL | O_NOFOLLOW, walk.rules.new_file_mode));
    if (made.get() >= 0) return opened_at(made.release(), path_of(walk.place, part.name));
    if (errno != EEXIST || ++walk.links > most_links) return failed();
    walk.parts.push_front(part);  // made meanwhile: walked as it is now
    return std::nullopt;
}

// A link of the kernel's own, followed by the kernel: the end of the walk, or the
// folder it names.
Step follow_kernel_link(Walk& walk, const Part& part, bool last, std::string_view to) {
    if (last) {
        struct stat info {};
        if (::fstatat(walk.place.folder.get(), part.name.c_str(), &info, 0) != 0) return failed();
        if (auto refusal = end_refusal(info.st_mode, walk.rules)) return refusal;
    }
    Descriptor followed(open_at(walk.place.folder.get(), part.name, last ? walk.flags : O_PATH | O_CLOEXEC));
    if (followed.get() < 0) return failed();
    if (last) return opened_at(followed.release(), "");
    walk.place = {std::move(followed), to.starts_with('/') ? std::string(to) : ""};  // "pipe:[12]": unknown
    return std::nullopt;
}

// The part `found` is a link: checked against the rule for shared folders, then its
// target walked in its place.
Step follow_link(Walk& walk, const Part& part, bool last, const Descriptor& found, const struct stat& info) {
    if (auto refusal = shared_refusal(walk.place, info, walk.rules)) return refused(*refusal);
    if (++walk.links > most_links) return error_of(ELOOP);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(found.get(), "", target, sizeof target);
    if (length < 0) return failed();
    const std::string_view to(target, static_cast<std::size_t>(length));
    if (is_kernel_link(walk.place)) return follow_kernel_link(walk, part, last, to);
    push_parts(walk.parts, to, true);
    if (to.starts_with('/')) walk.place = starting_place(true);
    if (walk.place.folder.get() < 0) return failed();
    return std::nullopt;
}

// The last part, open with the walk's flags; a link or another kind of file put in its
// place meanwhile is walked as it is then.
Step open_last(Walk& walk, const Part& part, const struct stat& found) {
    if (auto refusal = end_refusal(found.st_mode, walk.rules)) return refusal;
    Descriptor opened(open_at(walk.place.folder.get(), part.name, walk.flags | O_NOFOLLOW));
    struct stat info {};
    if (opened.get() >= 0 && ::fstat(opened.get(), &info) == 0 && (info.st_mode & S_IFMT) == (found.st_mode & S_IFMT) &&
        info.st_uid == found.st_uid) {
        return opened_at(opened.release(), path_of(walk.place, part.name));
    }
    if (opened.get() < 0 && errno != ELOOP) return failed();
    if (++walk.links > most_links) return error_of(ELOOP);
    walk.parts.push_front(part);
    return std::nullopt;
}

// The next part of the walk.
Step walk_part(Walk& walk) {
    const Part part = std::move(walk.parts.front());
    walk.parts.pop_front();
    const bool last = walk.parts.empty();
    Descriptor found(open_at(walk.place.folder.get(), part.name, folder_flags));
    if (found.get() < 0) {
        if (!(last && errno == ENOENT)) return failed();
        return make_missing(walk, part);
    }
    struct stat info {};
    if (::fstat(found.get(), &info) != 0) return failed();
    if (S_ISLNK(info.st_mode)) return follow_link(walk, part, last, found, info);
    if (auto refusal = shared_refusal(walk.place, info, walk.rules)) return refused(*refusal);
    if (last) return open_last(walk, part, info);
    step_into(walk.place, std::move(found), part.name);
    return std::nullopt;
}

}  // namespace

bool is_shared_folder(mode_t mode) { return (mode & S_ISVTX) != 0 && (mode & S_IWOTH) != 0; }

std::string file_kind(mode_t mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::optional<WideModes> wide_modes(const std::string& path, mode_t file_mode, mode_t folder_mode) {
    const auto wider = [](mode_t mode, mode_t kept) { return (mode & 0777 & ~kept) != 0; };
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0 && wider(file.st_mode, file_mode)) return WideModes{path, file.st_mode, false};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && !is_shared_folder(status.st_mode) &&
        wider(status.st_mode, folder_mode)) {
        return WideModes{folder, status.st_mode, true};
    }
    return std::nullopt;
}

GuardedOpen guarded_open(const std::string& path, int flags, const PathRules& rules) {
    if (path.empty()) return error_of(ENOENT);
    Walk walk{flags, rules, starting_place(path.front() == '/'), {}};
    if (walk.place.folder.get() < 0) return failed();
    push_parts(walk.parts, path, false);
    while (!walk.parts.empty()) {
        if (Step end = walk_part(walk)) return std::move(*end);
    }
    return error_of(ENOENT);
}

}  // namespace quorvan
