#include "book/book_load.h"

#include <cstdio>
#include <ctime>

namespace quorvan {

namespace {

// Two details as one field: "Federal No. 210" of a maker and a type.
std::string joined(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + " " + second;
}

}  // namespace

namespace {

// A time in `format`, its parts as `split` (gmtime_r or localtime_r) gives them.
std::string time_text(BookTime time, std::tm* (*split)(const std::time_t*, std::tm*), const char* format) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm parts{};
    split(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

}  // namespace

std::string utc_time_text(BookTime time) { return time_text(time, gmtime_r, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<BookTime> parse_utc_time(std::string_view text) {
    // Exactly YYYY-MM-DDTHH:MM:SSZ.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    // No load was kept before 1970, and the times count from it.
    if (number(0, 4) < 1970) return std::nullopt;
    std::tm parts{};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(5, 2) - 1;
    parts.tm_mday = number(8, 2);
    parts.tm_hour = number(11, 2);
    parts.tm_min = number(14, 2);
    parts.tm_sec = number(17, 2);
    const std::tm asked = parts;
    const std::time_t t = timegm(&parts);
    // timegm carries a day 31 of a 30-day month into the next: such a date is no date.
    if (parts.tm_mday != asked.tm_mday || parts.tm_mon != asked.tm_mon || parts.tm_hour != asked.tm_hour ||
        parts.tm_min != asked.tm_min || parts.tm_sec != asked.tm_sec) {
        return std::nullopt;
    }
    return static_cast<BookTime>(t);
}

std::string local_minute_text(BookTime time) { return time_text(time, localtime_r, "%Y-%m-%d %H:%M"); }

BookRecipe recipe_with_insert(BookRecipe recipe, const BookInsert& insert) {
    if (!insert.powder_type.empty()) recipe.powder = insert.powder_type;
    if (const std::optional<double> charge = parse_bench_number(insert.powder_weight);
        charge && *charge > 0 && *charge <= most_charge_gr) {
        recipe.charge = *charge;
    }
    if (const std::string primer = joined(insert.primer_maker, insert.primer_type); !primer.empty()) {
        recipe.primer = primer;
    }
    if (const std::string bullet = joined(insert.bullet_maker, insert.bullet_configuration); !bullet.empty()) {
        recipe.bullet = bullet;
    }
    return recipe;
}

}  // namespace quorvan
