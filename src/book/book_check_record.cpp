// The record of checked books: a key of the files' state and this program's tables, and a
// small text file of the last keys that passed, rewritten whole and put in place at once.
#include "book/book_check_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <vector>

#include "book/book_place.h"
#include "book/book_schema.h"
#include "paths/guarded_open.h"

namespace quorvan {

namespace {

constexpr std::size_t most_books = 16;             // lines the record keeps
constexpr std::size_t longest_record = 16 * 1024;  // bytes read of it, more than it keeps
constexpr time_t settled_seconds = 2;              // how long before the check a file last changed
constexpr const char* record_name = "book-checks";

// This program's tables, as the text of their steps: a record of another version's check
// names other tables.
std::string tables_mark() {
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&](std::string_view text) {
        for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    add(std::to_string(book_application_id) + " " + std::to_string(book_schema_version));
    for (const char* step : book_schema_steps) add(step);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool is_settled(const struct timespec& changed, const struct timespec& now) {
    return changed.tv_sec + settled_seconds < now.tv_sec ||
           (changed.tv_sec + settled_seconds == now.tv_sec && changed.tv_nsec <= now.tv_nsec);
}

std::string described(const struct stat& file) {
    std::ostringstream text;
    text << file.st_dev << ' ' << file.st_ino << ' ' << file.st_size << ' ' << file.st_mtim.tv_sec << '.'
         << file.st_mtim.tv_nsec << ' ' << file.st_ctim.tv_sec << '.' << file.st_ctim.tv_nsec;
    return text.str();
}

// The folder of the record, or none without a home: the cache folder is made where the
// folder above it exists (a home), never a home itself.
std::optional<std::string> record_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (cache != nullptr && cache[0] == '/') {
        base = cache;
    } else if (home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return std::nullopt;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::size_t slash = base.rfind('/');
    struct stat above {};
    if (::stat(slash == 0 ? "/" : base.substr(0, slash).c_str(), &above) != 0 || !S_ISDIR(above.st_mode)) {
        return std::nullopt;
    }
    return base + "/quorvan";
}

// The record's lines, where it is the user's own and no other user may write it.
std::vector<std::string> recorded_lines(const std::string& folder) {
    const PathRules rules{PathEnd::regular_file, false, false};
    const GuardedOpen opened = guarded_open(folder + "/" + record_name, O_RDONLY | O_CLOEXEC | O_NOCTTY, rules);
    if (opened.fd < 0) return {};
    std::string text;
    struct stat status {};
    if (::fstat(opened.fd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 022) == 0) {
        text.resize(longest_record);
        const ssize_t got = ::read(opened.fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(opened.fd);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file a key names: its device and inode.
std::string file_of(const std::string& key) {
    std::istringstream in(key);
    std::string mark, device, inode;
    in >> mark >> device >> inode;
    return device + ' ' + inode;
}

}  // namespace

struct timespec wall_clock_now() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

std::optional<std::string> book_check_key(const std::string& file, const struct timespec& now) {
    struct stat book {};
    if (::stat(file.c_str(), &book) != 0 || !S_ISREG(book.st_mode) || book.st_size == 0 ||
        !is_settled(book.st_ctim, now) || !is_settled(book.st_mtim, now))
        return std::nullopt;
    std::string key = tables_mark() + ' ' + described(book);
    struct stat wal {};
    if (::stat((file + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
        if (!is_settled(wal.st_ctim, now) || !is_settled(wal.st_mtim, now)) return std::nullopt;
        key += " wal " + described(wal);
    } else {
        key += " no wal";
    }
    return key;
}

bool book_check_recorded(const std::string& key) {
    const std::optional<std::string> folder = record_folder();
    if (!folder) return false;
    for (const std::string& line : recorded_lines(*folder)) {
        if (line == key) return true;
    }
    return false;
}

void record_book_check(const std::string& key) {
    const std::optional<std::string> folder = record_folder();
    if (!folder || make_book_folder(BookPlace{"", *folder, ""})) return;
    std::vector<std::string> lines;
    for (std::string& line : recorded_lines(*folder)) {
        if (file_of(line) != file_of(key)) lines.push_back(std::move(line));
    }
    lines.push_back(key);
    if (lines.size() > most_books) lines.erase(lines.begin(), lines.end() - most_books);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::string made = *folder + "/" + record_name + ".XXXXXX";
    const int fd = ::mkostemp(made.data(), O_CLOEXEC);
    if (fd < 0) return;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(made.c_str(), (*folder + "/" + record_name).c_str()) != 0) ::unlink(made.c_str());
}

}  // namespace quorvan
