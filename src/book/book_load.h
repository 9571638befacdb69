// What the load book keeps of a load: every answer as it was typed, the coefficient it
// was computed with, its figures, and the inserts printed for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_bench.h"

namespace quorvan {

// Seconds since 1970-01-01 00:00 UTC.
using BookTime = std::int64_t;

// The lines the entries of a load accepted, exactly as typed (code page 437 bytes). An
// entry the load did not ask is empty: whether the type menu and the coefficient prompt
// are asked follows from the answers before them, so an empty line is never ambiguous.
struct BookAnswers {
    std::string cartridge;
    std::string weight;       // grains
    std::string diameter;     // inches
    std::string velocity;     // ft/s
    std::string sight;        // inches
    std::string zero;         // yards
    std::string target;       // yards
    std::string menu;         // the type menu's answer
    std::string coefficient;  // the coefficient prompt's answer

    bool operator==(const BookAnswers&) const = default;
};

// The nine answers in the order the book's table and files keep them.
inline std::array<const std::string*, 9> answers_in_order(const BookAnswers& a) {
    return {&a.cartridge, &a.weight, &a.diameter, &a.velocity, &a.sight, &a.zero, &a.target, &a.menu, &a.coefficient};
}
inline std::array<std::string*, 9> answers_in_order(BookAnswers& a) {
    return {&a.cartridge, &a.weight, &a.diameter, &a.velocity, &a.sight, &a.zero, &a.target, &a.menu, &a.coefficient};
}

// The figures the results showed.
struct BookFigures {
    float zero_velocity = 0;    // ft/s
    float target_velocity = 0;  // ft/s
    float max_path_height = 0;  // in
    float target_path = 0;      // in, + above the line of sight

    bool operator==(const BookFigures&) const = default;
};

// The details of one printed insert, as typed.
struct BookInsert {
    BookTime printed_at = 0;
    std::string primer_type;
    std::string primer_maker;
    std::string powder_type;
    std::string powder_weight;  // grains, as typed
    std::string bullet_configuration;
    std::string bullet_maker;

    bool operator==(const BookInsert&) const = default;
};

struct BookLoad {
    std::int64_t id = 0;               // the book's number for it, 0 before it is kept
    BookTime saved_at = 0;             // when it was last computed
    std::int64_t count = 1;            // how many times it was computed
    BookAnswers answers;               //
    std::string bullet_type;           // the catalogue's name of the type picked, empty for a typed coefficient
    float coefficient = 0;             // the coefficient it was computed with
    BookFigures figures;               //
    std::vector<BookInsert> inserts;   // oldest first
    BookRecipe recipe;                 // what was loaded; with the answers, what makes the load
    std::vector<BookString> strings;   // chronograph strings, oldest first
    std::vector<BookGroup> groups;     // groups, oldest first
    BookFlight flight;                 // the rifle's, the bullet's, the powder's and the zero's figures
    std::optional<BookTruing> truing;  // the model trued to what the rifle did

    bool operator==(const BookLoad&) const = default;
};

// What the book's screen shows of a load, and the texts it finds it by.
struct BookListing {
    std::int64_t id = 0;
    BookTime saved_at = 0;
    std::string cartridge;  // the answers as typed
    std::string weight;
    std::string velocity;
    std::string zero;
    std::string target;
    std::string bullet_type;  // empty for a typed coefficient
    float coefficient = 0;
    std::string found_by;  // lower case: the cartridge, the bullet type, and each insert's
                           // bullet configuration, bullet maker and powder type
};

// "2026-12-21T08:15:50Z".
std::string utc_time_text(BookTime time);
// The time of such a text, or none when it is not one.
std::optional<BookTime> parse_utc_time(std::string_view text);
// "2026-12-21 08:15" in the local time zone.
std::string local_minute_text(BookTime time);

// The recipe with what an insert's details say: the powder, the charge (its powder
// weight when that is a number), the primer and the bullet (maker and type); a detail
// left empty leaves its field as it was.
BookRecipe recipe_with_insert(BookRecipe recipe, const BookInsert& insert);

}  // namespace quorvan
