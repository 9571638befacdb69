#include "book/book_place.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quorvan {

namespace {

constexpr mode_t private_folder = 0700;

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

BookPlace book_place(const char* quorvan_book, const char* xdg_data_home, const char* home) {
    if (quorvan_book != nullptr) {
        if (quorvan_book[0] == '\0') return {"", "", "QUORVAN_BOOK is set and empty"};
        return {quorvan_book, "", ""};
    }
    std::string data;
    // A relative XDG_DATA_HOME is to be ignored, as if it were not set.
    if (is_set(xdg_data_home) && xdg_data_home[0] == '/') {
        data = xdg_data_home;
    } else if (is_set(home)) {
        data = std::string(home) + "/.local/share";
    } else {
        return {"", "", "neither XDG_DATA_HOME nor HOME is set"};
    }
    const std::string folder = data + "/quorvan";
    return {folder + "/" + book_file_name, folder, ""};
}

BookPlace book_place_from_environment() {
    return book_place(std::getenv("QUORVAN_BOOK"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::optional<BookFault> make_book_folder(const BookPlace& place) {
    if (place.folder.empty()) return std::nullopt;
    // Each folder of the path in turn, from the top.
    for (std::size_t end = place.folder.find('/', 1);; end = place.folder.find('/', end + 1)) {
        const std::string folder = place.folder.substr(0, end);
        if (::mkdir(folder.c_str(), private_folder) != 0 && errno != EEXIST) {
            return BookFault{folder, ::strerrordesc_np(errno)};
        }
        if (end == std::string::npos) break;
    }
    struct stat status {};
    if (::stat(place.folder.c_str(), &status) != 0) return BookFault{place.folder, ::strerrordesc_np(errno)};
    if (!S_ISDIR(status.st_mode)) return BookFault{place.folder, ::strerrordesc_np(ENOTDIR)};
    // A folder that another user made (or linked) in a shared folder (sticky, everyone may
    // write, as /tmp) is theirs: the book would be theirs to read, move or replace.
    const std::size_t slash = place.folder.rfind('/');
    const std::string above = slash == 0 ? "/" : place.folder.substr(0, slash);
    struct stat above_status {};
    struct stat own_status {};
    if (slash != std::string::npos && ::stat(above.c_str(), &above_status) == 0 &&
        ::lstat(place.folder.c_str(), &own_status) == 0 && (above_status.st_mode & S_ISVTX) != 0 &&
        (above_status.st_mode & S_IWOTH) != 0 && own_status.st_uid != ::geteuid() &&
        own_status.st_uid != above_status.st_uid) {
        return BookFault{place.folder, "a folder another user made in " + above + ", not used"};
    }
    return std::nullopt;
}

}  // namespace quorvan
