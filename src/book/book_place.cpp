#include "book/book_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "paths/guarded_open.h"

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
    // Each folder of the path in turn, from the top, walked under the rule for paths from
    // outside: a link, or a folder, that another user put in a shared folder (sticky,
    // everyone may write, as /tmp) is theirs, and the book would be theirs to read, move or
    // replace. A missing one is made (0700) in the folder walked above it.
    const PathRules rules{PathEnd::folder, false, false};
    constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    const auto fault = [](const std::string& where, const GuardedOpen& walked) {
        return BookFault{where, walked.refusal.empty() ? ::strerrordesc_np(walked.error) : walked.refusal};
    };
    int above = ::open(place.folder.starts_with('/') ? "/" : ".", folder_flags);
    if (above < 0) return BookFault{place.folder, ::strerrordesc_np(errno)};
    for (std::size_t end = place.folder.find('/', 1);; end = place.folder.find('/', end + 1)) {
        const std::string folder = place.folder.substr(0, end);
        GuardedOpen walked = guarded_open(folder, folder_flags, rules);
        if (walked.fd < 0 && walked.refusal.empty() && walked.error == ENOENT) {
            const std::string name = folder.substr(folder.rfind('/') + 1);
            if (::mkdirat(above, name.c_str(), private_folder) != 0 && errno != EEXIST) {
                walked.error = errno;
            } else {
                walked = guarded_open(folder, folder_flags, rules);
            }
        }
        ::close(above);
        if (walked.fd < 0) {
            // A folder that cannot be walked (a file in its place, no right to search it) is
            // said of the one that could not be made under it.
            const bool below = walked.refusal.empty() && end != std::string::npos;
            return fault(below ? place.folder.substr(0, place.folder.find('/', end + 1)) : folder, walked);
        }
        above = walked.fd;
        if (end == std::string::npos) break;
    }
    ::close(above);
    return std::nullopt;
}

}  // namespace quorvan
