/*
 * Loads the CUPS client library at run time and looks up its functions by name, giving null when
 * the library or a function is absent.
 */
#include "console/cups_library.h"

#include <dlfcn.h>

namespace quorvan {

CupsLibrary::~CupsLibrary() {
    // Null after a failed dlopen; the looked-up pointers must not be called once this has run.
    if (handle != nullptr) dlclose(handle);
}

std::unique_ptr<CupsLibrary> load_cups_library() {
    auto library = std::make_unique<CupsLibrary>();
    library->handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr) return nullptr;
    bool complete = true;
// One missing symbol fails the whole load, and the destructor then closes the handle.
#define QUORVAN_CUPS_LOOKUP(name)                                                       \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(library->handle, #name)); \
    complete = complete && library->name != nullptr;
    QUORVAN_CUPS_FUNCTIONS(QUORVAN_CUPS_LOOKUP)
#undef QUORVAN_CUPS_LOOKUP
    return complete ? std::move(library) : nullptr;
}

}  // namespace quorvan
