// The walk of the printer's path: each part opened without following it, each link
// checked against the rule for shared folders before its target is walked in its place.
#include "printer/guarded_open.h"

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

constexpr int most_links = 40;  // links one walk follows, as the kernel's own bound
constexpr mode_t new_file_mode = 0644;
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

bool is_under_dev(std::string_view folder) { return folder == "/dev" || folder.starts_with("/dev/"); }

// Why the link `link` in the walk's folder must not be followed, if it must not: in a
// sticky folder that everyone may write to, only links of the user or of the folder's
// owner are followed.
std::optional<std::string> link_refusal(const Place& place, const struct stat& link) {
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) != 0) return "its folder cannot be read";
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid) return std::nullopt;
    const std::string where = place.path.empty() ? "a shared folder" : place.path;
    return "a link another user made in " + where + ", not followed";
}

// The kernel's own links (/proc/self/fd/1, behind /dev/stdout) name open files, not
// paths: the kernel follows them itself.
bool is_kernel_link(const Place& place) {
    struct statfs info {};
    return ::fstatfs(place.folder.get(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

GuardedOpen failed() { return {-1, errno, ""}; }

// A walk under way: where it stands, the parts still to walk, and the links followed.
struct Walk {
    int flags;               // the open's flags, for the last part
    Place place;             // the folder reached
    std::deque<Part> parts;  // still to walk, the next first
    int links = 0;           // followed so far, and tries of a last part made meanwhile
};

// What one step of the walk gave: the open's end, or none while the walk goes on.
using Step = std::optional<GuardedOpen>;

// The last part is missing: made as a new file where that may be, or missing it stays.
Step make_missing(Walk& walk, const Part& part) {
    if (part.from_link || walk.place.path.empty() || is_under_dev(walk.place.path)) return GuardedOpen{-1, ENOENT, ""};
    Descriptor made(
        open_at(walk.place.folder.get(), part.name, walk.flags | O_CREAT | O_EXCL | O_NOFOLLOW, new_file_mode));
    if (made.get() >= 0) return GuardedOpen{made.release(), 0, ""};
    if (errno != EEXIST || ++walk.links > most_links) return failed();
    walk.parts.push_front(part);  // made meanwhile: walked as it is now
    return std::nullopt;
}

// A link of the kernel's own, followed by the kernel: the end of the walk, or the
// folder it names.
Step follow_kernel_link(Walk& walk, const Part& part, bool last, std::string_view to) {
    Descriptor followed(open_at(walk.place.folder.get(), part.name, last ? walk.flags : O_PATH | O_CLOEXEC));
    if (followed.get() < 0) return failed();
    if (last) return GuardedOpen{followed.release(), 0, ""};
    walk.place = {std::move(followed), to.starts_with('/') ? std::string(to) : ""};  // "pipe:[12]": unknown
    return std::nullopt;
}

// The part `found` is a link: checked against the rule for shared folders, then its
// target walked in its place.
Step follow_link(Walk& walk, const Part& part, bool last, const Descriptor& found, const struct stat& info) {
    if (auto refusal = link_refusal(walk.place, info)) return GuardedOpen{-1, 0, *refusal};
    if (++walk.links > most_links) return GuardedOpen{-1, ELOOP, ""};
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

// The last part, open for writing; a link put in its place meanwhile is walked.
Step open_last(Walk& walk, const Part& part) {
    Descriptor opened(open_at(walk.place.folder.get(), part.name, walk.flags | O_NOFOLLOW));
    if (opened.get() >= 0) return GuardedOpen{opened.release(), 0, ""};
    if (errno != ELOOP || ++walk.links > most_links) return failed();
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
    if (last) return open_last(walk, part);
    step_into(walk.place, std::move(found), part.name);
    return std::nullopt;
}

}  // namespace

GuardedOpen guarded_open(const std::string& path, int flags) {
    if (path.empty()) return {-1, ENOENT, ""};
    Walk walk{flags, starting_place(path.front() == '/'), {}};
    if (walk.place.folder.get() < 0) return failed();
    push_parts(walk.parts, path, false);
    while (!walk.parts.empty()) {
        if (Step end = walk_part(walk)) return std::move(*end);
    }
    return {-1, ENOENT, ""};
}

}  // namespace quorvan
