// `quorvan card --format pdf`: the card on pages of A4 or US Letter, drawn as text and
// lines through cairo (never a bitmap): the heading and the table page by page, each
// page with the heading and the columns' names again, then the chart of the path and
// the drift.
#include <langinfo.h>
#include <locale.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "card/cairo_library.h"
#include "card/card_writers.h"

namespace quorvan {

namespace {

constexpr double points_per_mm = 72 / 25.4;
constexpr double a4_width = 210 * points_per_mm;  // points
constexpr double a4_height = 297 * points_per_mm;
constexpr double letter_width = 8.5 * 72;
constexpr double letter_height = 11 * 72;
constexpr double margin = 40;      // points around the page
constexpr double font_size = 8;    // points: 80 columns of a monospaced face fit either width
constexpr double line_gap = 10;    // points from one line of text to the next
constexpr int a4_height_mm = 297;  // what the locale says of A4

struct Page {
    double width;
    double height;
};

Page page_of(PaperSize paper) {
    return paper == PaperSize::a4 ? Page{a4_width, a4_height} : Page{letter_width, letter_height};
}

// Gathers what cairo writes into the output.
cairo_status_t gather(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The chart of the path (solid) and the drift (dashed) against range on a page of its own.
void draw_chart(const CairoLibrary& c, cairo_t* cr, const Page& page, const CardPlan& plan,
                const std::vector<CardRow>& rows) {
    const Units units = plan.units;
    struct Point {
        double range, path, drift;
    };
    std::vector<Point> points{{0, -in_units(plan.load.sight_height, Quantity::length, units), 0}};
    for (const CardRow& row : rows) {
        points.push_back(
            {row.range, in_units(row.path, Quantity::length, units), in_units(row.drift, Quantity::length, units)});
    }
    double low = 0;
    double high = 0;
    double last = 1;
    for (const Point& p : points) {
        low = std::min({low, p.path, p.drift});
        high = std::max({high, p.path, p.drift});
        last = std::max(last, p.range);
    }
    if (high - low < 1) high = low + 1;
    const double left = margin + 40;
    const double right = page.width - margin;
    const double top = margin + 40;
    const double bottom = page.height / 2;
    const auto x = [&](double range) { return left + range / last * (right - left); };
    const auto y = [&](double figure) { return bottom - (figure - low) / (high - low) * (bottom - top); };
    const std::string range_unit(unit_name(Quantity::range, units));
    const std::string length_unit(unit_name(Quantity::length, units));

    c.cairo_set_source_rgb(cr, 0, 0, 0);
    c.cairo_move_to(cr, margin, margin);
    c.cairo_show_text(cr, ("Path above the line of sight (solid) and drift (dashed), " + length_unit +
                           ", against range, " + range_unit)
                              .c_str());
    c.cairo_set_line_width(cr, 0.5);
    c.cairo_rectangle(cr, left, top, right - left, bottom - top);
    c.cairo_stroke(cr);
    // The line of sight, and the figures at the ends of the axes.
    c.cairo_move_to(cr, left, y(0));
    c.cairo_line_to(cr, right, y(0));
    c.cairo_stroke(cr);
    const auto label = [&](double at_x, double at_y, const std::string& text) {
        c.cairo_move_to(cr, at_x, at_y);
        c.cairo_show_text(cr, text.c_str());
    };
    label(left - 36, top + 3, rounded(static_cast<float>(high), 1));
    label(left - 36, bottom + 3, rounded(static_cast<float>(low), 1));
    label(left - 36, y(0) + 3, "0");
    label(left, bottom + 12, "0");
    label(right - 24, bottom + 12, free_text(static_cast<float>(last)));
    const float zero = in_units(plan.load.zero_range, Quantity::range, units);
    if (zero <= last) label(x(zero) - 10, top - 4, "zero " + free_text(zero));
    for (const bool drift : {false, true}) {
        const double dashes[] = {4, 2};
        c.cairo_set_dash(cr, dashes, drift ? 2 : 0, 0);
        c.cairo_set_line_width(cr, drift ? 1 : 1.5);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double at = drift ? points[i].drift : points[i].path;
            if (i == 0) {
                c.cairo_move_to(cr, x(points[i].range), y(at));
            } else {
                c.cairo_line_to(cr, x(points[i].range), y(at));
            }
        }
        c.cairo_stroke(cr);
    }
    c.cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

PaperSize locale_paper() {
    // The locale the environment names for the paper, as setlocale would take it; none
    // (or the C locale, whose A4 is no one's choice) is letter.
    std::string_view named;
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            named = value;
            break;
        }
    }
    if (named.empty() || named == "C" || named == "POSIX" || named.starts_with("C.")) return PaperSize::letter;
    // Its LC_PAPER, without touching the program's own locale.
    const locale_t paper = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (paper == static_cast<locale_t>(nullptr)) return PaperSize::letter;
    // glibc gives the paper's height in millimetres as the word itself.
    const auto height = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, paper));
    freelocale(paper);
    return height == a4_height_mm ? PaperSize::a4 : PaperSize::letter;
}

std::optional<std::string> write_card_pdf(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    const std::unique_ptr<CairoLibrary> library = load_cairo_library();
    if (!library) return "a PDF needs the cairo library (libcairo2), which is not installed";
    const CairoLibrary& c = *library;
    // The text table's lines: the heading to the columns' units, then the rows and notes.
    std::ostringstream text;
    write_card_text(text, plan, rows);
    const std::vector<std::string> lines = lines_of(text.str());
    const auto blank = std::find(lines.begin(), lines.end(), std::string());
    const std::size_t head_size =
        std::min<std::size_t>(static_cast<std::size_t>(blank - lines.begin()) + 3, lines.size());
    const std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head_size));
    const std::vector<std::string> body(lines.begin() + static_cast<std::ptrdiff_t>(head_size), lines.end());

    const Page page = page_of(plan.paper);
    std::string pdf;
    cairo_surface_t* surface = c.cairo_pdf_surface_create_for_stream(gather, &pdf, page.width, page.height);
    cairo_t* cr = c.cairo_create(surface);
    c.cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    c.cairo_set_font_size(cr, font_size);
    // A table widened for its widest figures is drawn smaller to keep within the margins.
    double widest = 0;
    for (const std::string& line : lines) {
        cairo_text_extents_t extents{};
        c.cairo_text_extents(cr, line.c_str(), &extents);
        widest = std::max(widest, extents.x_advance);
    }
    const double room_across = page.width - 2 * margin;
    if (widest > room_across) c.cairo_set_font_size(cr, font_size * room_across / widest);
    c.cairo_set_source_rgb(cr, 0, 0, 0);
    const auto room = static_cast<std::size_t>(
        std::max(1.0, std::floor((page.height - 2 * margin) / line_gap) - static_cast<double>(head.size()) - 1));
    std::size_t next = 0;
    int number = 0;
    do {
        double at = margin;
        const std::string title = "page " + std::to_string(++number);
        for (std::size_t i = 0; i < head.size(); ++i) {
            c.cairo_move_to(cr, margin, at);
            c.cairo_show_text(cr, head[i].c_str());
            // The page's number at the right of the title.
            if (i == 0) {
                c.cairo_move_to(cr, page.width - margin - 40, at);
                c.cairo_show_text(cr, title.c_str());
            }
            at += line_gap;
        }
        const std::size_t end = std::min(body.size(), next + room);
        for (; next < end; ++next) {
            c.cairo_move_to(cr, margin, at);
            c.cairo_show_text(cr, body[next].c_str());
            at += line_gap;
        }
        c.cairo_show_page(cr);
    } while (next < body.size());
    draw_chart(c, cr, page, plan, rows);
    c.cairo_show_page(cr);
    const cairo_status_t drawn = c.cairo_status(cr);
    c.cairo_destroy(cr);
    c.cairo_surface_finish(surface);
    const cairo_status_t written = c.cairo_surface_status(surface);
    c.cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || written != CAIRO_STATUS_SUCCESS) {
        return std::string("the PDF could not be drawn: ") +
               c.cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : written);
    }
    out << pdf;
    return std::nullopt;
}

}  // namespace quorvan
