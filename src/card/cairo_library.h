// The cairo drawing library, loaded when the first PDF of a card is written rather than
// at start-up: it brings a dozen libraries with it, which every start of the program
// would otherwise map.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

namespace quorvan {

// The functions of the library that the card's PDF calls.
// clang-format off
#define QUORVAN_CAIRO_FUNCTIONS(F) \
    F(cairo_pdf_surface_create_for_stream) \
    F(cairo_pdf_surface_set_size) \
    F(cairo_surface_status) \
    F(cairo_surface_finish) \
    F(cairo_surface_destroy) \
    F(cairo_create) \
    F(cairo_destroy) \
    F(cairo_status) \
    F(cairo_status_to_string) \
    F(cairo_select_font_face) \
    F(cairo_set_font_size) \
    F(cairo_set_source_rgb) \
    F(cairo_set_line_width) \
    F(cairo_set_dash) \
    F(cairo_move_to) \
    F(cairo_line_to) \
    F(cairo_rectangle) \
    F(cairo_stroke) \
    F(cairo_show_text) \
    F(cairo_text_extents) \
    F(cairo_show_page)
// clang-format on

struct CairoLibrary {
    void* handle = nullptr;  // the loaded library, closed with the record
#define QUORVAN_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
    QUORVAN_CAIRO_FUNCTIONS(QUORVAN_CAIRO_POINTER)
#undef QUORVAN_CAIRO_POINTER

    CairoLibrary() = default;
    CairoLibrary(const CairoLibrary&) = delete;
    CairoLibrary& operator=(const CairoLibrary&) = delete;
    ~CairoLibrary();
};

// The library with every function found, or null when it is not installed.
std::unique_ptr<CairoLibrary> load_cairo_library();

}  // namespace quorvan
