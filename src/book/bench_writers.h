// What `quorvan book show` and `quorvan book ladder` write: a load with its recipe,
// strings and groups, and a ladder, as text in 80 columns (a long field cut with "..."),
// CSV, JSON, or for the ladder an SVG chart.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_load.h"
#include "book/ladder.h"

namespace quorvan {

// A text of the book (code page 437) for a terminal: UTF-8, a control code as '?'.
std::string terminal_text(std::string_view cp437);
// A line cut to 80 columns of code page 437, "..." at its end.
std::string cut_to_line(const std::string& cp437);

void write_show_text(std::ostream& out, const BookLoad& load);
void write_show_csv(std::ostream& out, const BookLoad& load);
void write_show_json(std::ostream& out, const BookLoad& load);

// One string's line of figures, as the text of show has it under its heading.
std::string string_heading();
std::string string_line(const BookString& string);

void write_ladder_text(std::ostream& out, const BookLoad& load, const std::vector<LadderStep>& steps);
void write_ladder_csv(std::ostream& out, const std::vector<LadderStep>& steps);
void write_ladder_json(std::ostream& out, const BookLoad& load, const std::vector<LadderStep>& steps);
void write_ladder_svg(std::ostream& out, const BookLoad& load, const std::vector<LadderStep>& steps);

// The ladder's heading and step lines, as the text and the screen have them.
std::string ladder_heading();
std::string ladder_line(const LadderStep& step);

// The recipe's parts as the book's file and the export name them, for JSON.
void write_recipe_json(std::ostream& out, const BookRecipe& recipe);
// What the load flies with and its truing (null for none) as JSON, for show and the export.
void write_flight_json(std::ostream& out, const BookFlight& flight);
void write_truing_json(std::ostream& out, const std::optional<BookTruing>& truing);
// A string or group as JSON; with its figures for show, without for the export.
void write_string_json(std::ostream& out, const BookString& string, bool with_figures);
void write_group_json(std::ostream& out, const BookGroup& group, bool with_figures);

}  // namespace quorvan
