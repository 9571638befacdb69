#include "book/sqlite_library.h"

#include <dlfcn.h>

namespace quorvan {

namespace {

// Upserts and RETURNING came with 3.35, a database read from memory in every build with
// 3.36.
constexpr int oldest_version = 3036000;

}  // namespace

SqliteLibrary::~SqliteLibrary() {
    if (handle != nullptr) dlclose(handle);
}

std::unique_ptr<SqliteLibrary> load_sqlite_library() {
    auto library = std::make_unique<SqliteLibrary>();
    // Kept loaded once loaded: opening the book again costs nothing.
    library->handle = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library->handle == nullptr) return nullptr;
    // One missing function makes this false for good; it is tested before the version is asked
    // for, which would otherwise call through a null pointer.
    bool complete = true;
#define QUORVAN_SQLITE_LOOKUP(name)                                                           \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(library->handle, #name)); \
    complete = complete && library->name != nullptr;
    QUORVAN_SQLITE_FUNCTIONS(QUORVAN_SQLITE_LOOKUP)
#undef QUORVAN_SQLITE_LOOKUP
    if (!complete || library->sqlite3_libversion_number() < oldest_version) return nullptr;
    return library;
}

}  // namespace quorvan
