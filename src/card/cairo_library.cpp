// The cairo library, loaded on first use.
#include "card/cairo_library.h"

#include <dlfcn.h>

namespace quorvan {

CairoLibrary::~CairoLibrary() {
    if (handle != nullptr) dlclose(handle);
}

std::unique_ptr<CairoLibrary> load_cairo_library() {
    auto library = std::make_unique<CairoLibrary>();
    // Kept loaded once loaded: its font caches live as long as the process.
    library->handle = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library->handle == nullptr) return nullptr;
    bool complete = true;
#define QUORVAN_CAIRO_LOOKUP(name)                                                            \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(library->handle, #name)); \
    complete = complete && library->name != nullptr;
    QUORVAN_CAIRO_FUNCTIONS(QUORVAN_CAIRO_LOOKUP)
#undef QUORVAN_CAIRO_LOOKUP
    if (!complete) return nullptr;
    return library;
}

}  // namespace quorvan
