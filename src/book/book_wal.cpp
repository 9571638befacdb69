// Reading a -wal file as the library would: its header, then each frame while its salt
// and its running checksum hold, a transaction ending at each frame that gives the
// book's size. The book as those transactions would leave it is made in memory over
// the file's own pages, copied only where a frame replaces one, and looked at there.
#include "book/book_wal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "book/book_schema.h"
#include "book/book_sql.h"
#include "book/book_store.h"

namespace quorvan {

namespace {

constexpr std::uint32_t wal_magic = 0x377f0682;  // its last bit: checksums of big-endian words
constexpr std::uint32_t wal_version = 3007000;
constexpr std::size_t wal_header_size = 32;
constexpr std::size_t frame_header_size = 24;
constexpr std::uint32_t smallest_page = 512;
constexpr std::uint32_t largest_page = 65536;
constexpr std::size_t book_header_size = 100;
constexpr std::size_t page_size_at = 16;     // in the book's header, two bytes; 1 for 65536
constexpr std::size_t write_format_at = 18;  // and 19: 2 for a book kept with a -wal file
constexpr unsigned char rollback_format = 1;
// The locks of the library: every connection holds a shared lock on this byte of the
// -shm file, and on the book's own lock bytes while it has the -wal file open.
constexpr off_t shm_connection_byte = 128;
constexpr off_t book_lock_bytes = 0x40000000;
constexpr off_t book_lock_length = 512;

// A descriptor, closed when it goes.
struct File {
    int fd = -1;
    explicit File(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

bool locked(const std::string& path, off_t start, off_t length) {
    const File file(path);
    if (file.fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(file.fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

std::uint32_t big_endian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}
std::uint32_t little_endian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) |
           std::uint32_t{bytes[0]};
}

// The running checksum of the -wal file, over pairs of words.
struct Checksum {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool big_endian_words = false;

    void add(const unsigned char* bytes, std::size_t length) {
        for (std::size_t i = 0; i + 8 <= length; i += 8) {
            const std::uint32_t a = big_endian_words ? big_endian(bytes + i) : little_endian(bytes + i);
            const std::uint32_t b = big_endian_words ? big_endian(bytes + i + 4) : little_endian(bytes + i + 4);
            first += a + second;
            second += b + first;
        }
    }
    bool is(const unsigned char* stored) const {
        return first == big_endian(stored) && second == big_endian(stored + 4);
    }
};

bool read_at(int fd, void* into, std::size_t length, off_t at) {
    auto* bytes = static_cast<unsigned char*>(into);
    while (length > 0) {
        const ssize_t got = ::pread(fd, bytes, length, at);
        if (got <= 0) return false;
        bytes += got;
        length -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

// One finished transaction of a -wal file.
struct WalCommit {
    std::map<std::uint32_t, off_t> pages;  // the pages it wrote, each one's last image in the file
    std::uint32_t size = 0;                // the book's size after it, in pages
};

// What the finished transactions of a -wal file hold.
struct WalContent {
    std::uint32_t page_size = 0;
    std::uint32_t pages = 0;                // the book's size after the last, in pages
    std::map<std::uint32_t, off_t> latest;  // each page's last image, where in the file
    std::vector<WalCommit> commits;         // in the order they were written
};

WalContent read_wal(int fd) {
    WalContent wal;
    unsigned char header[wal_header_size];
    if (!read_at(fd, header, sizeof header, 0)) return wal;
    const std::uint32_t magic = big_endian(header);
    const std::uint32_t page_size = big_endian(header + 8);
    if ((magic & ~1u) != wal_magic || big_endian(header + 4) != wal_version || page_size < smallest_page ||
        page_size > largest_page || (page_size & (page_size - 1)) != 0)
        return wal;
    Checksum running{0, 0, (magic & 1u) != 0};
    running.add(header, wal_header_size - 8);
    if (!running.is(header + 24)) return wal;
    std::vector<unsigned char> frame(frame_header_size + page_size);
    std::map<std::uint32_t, off_t> pending;
    for (off_t at = wal_header_size; read_at(fd, frame.data(), frame.size(), at);
         at += static_cast<off_t>(frame.size())) {
        const std::uint32_t page = big_endian(frame.data());
        const std::uint32_t size_after = big_endian(frame.data() + 4);
        if (page == 0 || std::memcmp(frame.data() + 8, header + 16, 8) != 0) break;
        Checksum next = running;
        next.add(frame.data(), 8);
        next.add(frame.data() + frame_header_size, page_size);
        if (!next.is(frame.data() + 16)) break;
        running = next;
        pending[page] = at + static_cast<off_t>(frame_header_size);
        if (size_after == 0) continue;
        for (const auto& [number, where] : pending) wal.latest[number] = where;
        wal.commits.push_back({std::move(pending), size_after});
        wal.pages = size_after;
        pending.clear();
    }
    wal.page_size = page_size;
    return wal;
}

// A private mapping of a book's bytes, the file's own pages until written to.
class BookImage {
public:
    BookImage() = default;
    ~BookImage() {
        if (bytes_ != nullptr) ::munmap(bytes_, mapped_);
    }
    BookImage(const BookImage&) = delete;
    BookImage& operator=(const BookImage&) = delete;

    // The first `size` bytes of the book open on `fd` (`file_size` long), zeros past its end.
    bool map(int fd, std::size_t file_size, std::size_t size) {
        if (size == 0) return true;
        const std::size_t os_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        mapped_ = (size + os_page - 1) / os_page * os_page;
        void* room = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED) return false;
        bytes_ = static_cast<unsigned char*>(room);
        const std::size_t from_file = std::min(file_size, size);
        const std::size_t file_part = (from_file + os_page - 1) / os_page * os_page;
        if (file_part > 0 &&
            ::mmap(bytes_, file_part, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED)
            return false;
        // What the file's last page shows past its end, and past the image's, is none of it.
        if (file_part > from_file) std::memset(bytes_ + from_file, 0, file_part - from_file);
        size_ = size;
        if (size_ >= book_header_size) bytes_[write_format_at] = bytes_[write_format_at + 1] = rollback_format;
        return true;
    }
    unsigned char* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    unsigned char* bytes_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t size_ = 0;
};

// A connection to a book's image in memory, read-only, closed with it.
class ImageConnection {
public:
    ImageConnection(const SqliteLibrary& lib, const BookImage& image) : lib_(lib) {
        if (lib_.sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            lib_.sqlite3_deserialize(db_, "main", image.bytes(), static_cast<sqlite3_int64>(image.size()),
                                     static_cast<sqlite3_int64>(image.size()),
                                     SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
            sql().fail();
        }
    }
    ~ImageConnection() { lib_.sqlite3_close_v2(db_); }
    ImageConnection(const ImageConnection&) = delete;
    ImageConnection& operator=(const ImageConnection&) = delete;
    Sql sql() const { return {lib_, db_}; }

private:
    const SqliteLibrary& lib_;
    sqlite3* db_ = nullptr;
};

std::uint32_t book_page_size(const BookImage& image) {
    if (image.size() < book_header_size) return 0;
    const std::uint32_t size = (std::uint32_t{image.bytes()[page_size_at]} << 8) | image.bytes()[page_size_at + 1];
    return size == 1 ? largest_page : size;
}

constexpr const char* another_database = "the -wal file beside it is another database's";
constexpr const char* another_book = "the -wal file beside it is another load book's";

// Whether the -wal file's transactions were a load book's: its first page, when they
// wrote it, carries the mark of one.
constexpr std::size_t application_id_at = 68;
bool of_a_load_book(int wal_fd, const WalContent& wal) {
    const auto first = wal.latest.find(1);
    unsigned char header[book_header_size];
    return first != wal.latest.end() && read_at(wal_fd, header, sizeof header, first->second) &&
           big_endian(header + application_id_at) == static_cast<std::uint32_t>(book_application_id);
}

// The book open on `book_fd` (`file_size` long) as the first `commits` transactions of the
// -wal file open on `wal_fd` leave it, in `image`.
struct WalSource {
    int book_fd;
    std::size_t file_size;
    int wal_fd;
    const WalContent& wal;
};
bool make_image(BookImage& image, const WalSource& source, std::size_t commits) {
    const WalContent& wal = source.wal;
    const std::size_t size =
        commits == 0 ? source.file_size : std::size_t{wal.commits[commits - 1].size} * wal.page_size;
    if (!image.map(source.book_fd, source.file_size, size)) return false;
    for (std::size_t n = 0; n < commits; ++n) {
        for (const auto& [page, where] : wal.commits[n].pages) {
            if (std::size_t{page} * wal.page_size > size) continue;
            if (!read_at(source.wal_fd, image.bytes() + std::size_t{page - 1} * wal.page_size, wal.page_size, where))
                return false;
        }
    }
    if (image.size() >= book_header_size) {
        image.bytes()[write_format_at] = image.bytes()[write_format_at + 1] = rollback_format;
    }
    return true;
}

// The first transaction of the -wal file that brought the book up to a version with a
// number of its own (its first page written with such a version), or none.
constexpr std::size_t user_version_at = 60;
std::optional<std::size_t> numbering_commit(const WalSource& source) {
    unsigned char header[book_header_size];
    for (std::size_t n = 0; n < source.wal.commits.size(); ++n) {
        const auto first = source.wal.commits[n].pages.find(1);
        if (first == source.wal.commits[n].pages.end()) continue;
        if (!read_at(source.wal_fd, header, sizeof header, first->second)) return std::nullopt;
        if (big_endian(header + user_version_at) >= static_cast<std::uint32_t>(book_identity_version)) return n;
    }
    return std::nullopt;
}

// Why the image of the book with the -wal file's transactions is not the book's own.
// A book that carries its number takes only transactions that carry it; a book of an
// older version without one takes those of the programs before the number, and the one
// that brought it up only with the number worked out from what it held then.
std::optional<std::string> image_refusal(const SqliteLibrary& lib, const BookImage& book, const BookImage& image,
                                         const WalSource& source, bool load_book) {
    std::optional<std::int64_t> own_token;
    bool without_number = false;  // a sound book of a version from before the number
    if (book.size() > 0) {
        const ImageConnection alone(lib, book);
        const Sql sql = alone.sql();
        if (!book_refusal(lib, sql) && !book_marks(sql).empty()) {
            own_token = book_token(sql);
            without_number = !own_token;
        }
    }
    const ImageConnection after(lib, image);
    const Sql sql = after.sql();
    if (book_marks(sql).empty() || book_refusal(lib, sql)) return load_book ? another_book : another_database;
    std::size_t numbered_from = 0;  // the transactions from this one on carry the number
    if (without_number) {
        if (!book_token(sql)) return std::nullopt;
        const std::optional<std::size_t> numbering = numbering_commit(source);
        if (!numbering) return another_book;
        BookImage before;
        if (!make_image(before, source, *numbering)) return another_book;
        const ImageConnection then(lib, before);
        own_token = number_from_content(then.sql());
        numbered_from = *numbering + 1;
    }
    if (!own_token) return std::nullopt;
    if (book_token(sql) != own_token) return another_book;
    Statement root(sql, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?1");
    root.bind(1, std::string_view(book_identity_table));
    const std::int64_t identity_page = root.step() ? root.integer(0) : 0;
    for (std::size_t n = numbered_from; n < source.wal.commits.size(); ++n) {
        if (!source.wal.commits[n].pages.contains(static_cast<std::uint32_t>(identity_page))) return another_book;
    }
    return std::nullopt;
}

}  // namespace

std::int64_t number_from_content(const Sql& sql) {
    constexpr std::uint64_t fnv_offset = 14695981039346656037ull;
    constexpr std::uint64_t fnv_prime = 1099511628211ull;
    std::uint64_t hash = fnv_offset;
    const auto add = [&](std::string_view text) {
        for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * fnv_prime;
        hash = (hash ^ 0x100) * fnv_prime;  // the end of a text, so that no two texts run together
    };
    const auto add_bits = [&](std::uint64_t bits) {
        for (int byte = 0; byte < 8; ++byte) hash = (hash ^ ((bits >> (8 * byte)) & 0xff)) * fnv_prime;
    };
    // The tables of the versions before the number, row by row in the order of their ids,
    // each value with its type, a number by its bits (as stored, whatever the library's
    // way of writing it out).
    for (const char* table : {"loads", "inserts"}) {
        add(table);
        std::string select;
        std::size_t count = 0;
        {
            Statement columns(
                sql, "SELECT '\"' || replace(name, '\"', '\"\"') || '\"' FROM pragma_table_info(?1) ORDER BY cid");
            columns.bind(1, std::string_view(table));
            while (columns.step()) {
                const std::string name = columns.text(0);
                select += (count++ == 0 ? "" : ", ") + ("typeof(" + name + "), ") + name;
            }
        }
        if (count == 0) continue;
        Statement rows(sql, "SELECT " + select + " FROM " + table + " ORDER BY rowid");
        while (rows.step()) {
            for (int column = 0; column < static_cast<int>(2 * count); column += 2) {
                const std::string type = rows.text(column);
                add(type);
                if (type == "real") {
                    add_bits(std::bit_cast<std::uint64_t>(rows.number(column + 1)));
                } else if (type == "integer") {
                    add_bits(static_cast<std::uint64_t>(rows.integer(column + 1)));
                } else {
                    add(rows.text(column + 1));
                }
            }
        }
    }
    return static_cast<std::int64_t>(hash);
}

bool book_held(const std::string& path) {
    return locked(path + "-shm", shm_connection_byte, 1) || locked(path, book_lock_bytes, book_lock_length);
}

std::optional<std::string> stray_wal_refusal(const SqliteLibrary& lib, const std::string& path) {
    const File wal_file(path + "-wal");
    if (wal_file.fd < 0) return std::nullopt;
    struct stat wal_status {};
    if (::fstat(wal_file.fd, &wal_status) != 0 || wal_status.st_size < static_cast<off_t>(wal_header_size))
        return std::nullopt;
    if (book_held(path)) return std::nullopt;
    const WalContent wal = read_wal(wal_file.fd);
    if (wal.commits.empty()) return std::nullopt;  // nothing the library would apply
    const File book_file(path);
    struct stat book_status {};
    if (book_file.fd < 0 || ::fstat(book_file.fd, &book_status) != 0) return system_words(errno);
    const auto file_size = static_cast<std::size_t>(book_status.st_size);
    const WalSource source{book_file.fd, file_size, wal_file.fd, wal};
    BookImage book;
    BookImage image;
    if (!book.map(book_file.fd, file_size, file_size) || !make_image(image, source, wal.commits.size()))
        return system_words(errno);
    if (book.size() >= book_header_size && book_page_size(book) != wal.page_size) return another_database;
    try {
        auto refusal = image_refusal(lib, book, image, source, of_a_load_book(wal_file.fd, wal));
        // A program that took the book meanwhile may have changed it under the look.
        if (refusal && book_held(path)) return std::nullopt;
        return refusal;
    } catch (const SqlFailure&) {
        if (book_held(path)) return std::nullopt;
        return of_a_load_book(wal_file.fd, wal) ? another_book : another_database;
    }
}

}  // namespace quorvan
