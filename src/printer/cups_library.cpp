#include "printer/cups_library.h"

#include <dlfcn.h>

namespace quorvan {

CupsLibrary::~CupsLibrary() {
    if (handle != nullptr) dlclose(handle);
}

std::unique_ptr<CupsLibrary> load_cups_library() {
    auto library = std::make_unique<CupsLibrary>();
    // Never unloaded: the library and those it brings keep state of their own for the
    // life of the process (caches, exit handlers), which must not vanish under them.
    library->handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library->handle == nullptr) return nullptr;
    bool complete = true;
#define QUORVAN_CUPS_LOOKUP(name)                                                             \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(library->handle, #name)); \
    complete = complete && library->name != nullptr;
    QUORVAN_CUPS_FUNCTIONS(QUORVAN_CUPS_LOOKUP)
#undef QUORVAN_CUPS_LOOKUP
    return complete ? std::move(library) : nullptr;
}

}  // namespace quorvan
