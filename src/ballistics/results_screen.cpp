// The results screen: heading, labels, the box with its three lines, the figures and
// the foot, drawn step by step in a fixed order (later items overwrite earlier ones
// where they overlap, so the order is part of the picture).
#include "ballistics/results_screen.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvan {

namespace {

// ---------------------------------------------------------------- colours and glyphs

constexpr Colour black = Colour::black;       // the box and its lines
constexpr Colour blue = Colour::blue;         // the figures and their "Inches"
constexpr Colour red = Colour::red;           // headings, labels, the velocity line, the warning
constexpr Colour yellow = Colour::yellow;     // the markers
constexpr Colour paper = Colour::light_grey;  // every item stands on white

constexpr std::uint8_t corner_top_left = 218;
constexpr std::uint8_t corner_top_right = 191;
constexpr std::uint8_t corner_bottom_left = 192;
constexpr std::uint8_t corner_bottom_right = 217;
constexpr std::uint8_t horizontal = 196;
constexpr std::uint8_t side = 179;
constexpr std::uint8_t join_left = 195;
constexpr std::uint8_t join_right = 180;
constexpr std::uint8_t marker = 15;
constexpr std::uint8_t arrow = 26;

constexpr int box_column = 10;  // the left side of the box; the right side is column 74
constexpr int box_inside = 63;  // columns 11 to 73

// ---------------------------------------------------------------- steps

// One item of a step, printed in its own foreground on the white paper.
struct Piece {
    Colour fg;       // foreground colour of the item
    PrintItem item;  // text, free-format number or picture field
};

// One step of the drawing: a locate, then its items one after another on that row.
struct Step {
    int row;                    // where the step begins: its row
    int column;                 // and its column
    std::vector<Piece> pieces;  // printed in order, each in its own colours
};

Piece in(Colour fg, PrintItem item) { return {fg, std::move(item)}; }

std::string glyph(std::uint8_t code) { return repeat_char(1, code); }

// INT: the largest whole number not above the value. Worked out in floating point, so
// that no range, however large, goes through an integer type.
float whole_part(double value) { return static_cast<float>(std::floor(value)); }

// A red label left of the box or in the heading.
Step label(int row, int column, std::string text) { return {row, column, {in(red, text_item(std::move(text)))}}; }

// A label that points at its line: the text and the arrow, both red.
Step pointer(int row, int column, const std::string& text) { return label(row, column, text + glyph(arrow)); }

// A heading of a range: "at" or "set at", the number in free format, "Yards".
Step range_heading(int row, int column, std::string words, float yards) {
    return {
        row, column, {in(red, text_item(std::move(words))), in(red, number_item(yards)), in(red, text_item("Yards"))}};
}

// A plain row of the box: the top, a row of sides, or the bottom.
Step box_row(int row) {
    std::string text;
    if (row == 10) {
        text = glyph(corner_top_left) + repeat_char(box_inside, horizontal) + glyph(corner_top_right);
    } else if (row == 22) {
        text = glyph(corner_bottom_left) + repeat_char(box_inside, horizontal) + glyph(corner_bottom_right);
    } else {
        text = glyph(side) + std::string(box_inside, ' ') + glyph(side);
    }
    return {row, box_column, {in(black, text_item(std::move(text)))}};
}

// A line of the box drawn in one pass with its marker in it: the line, a space, the
// yellow marker at `marker_column`, a space, the rest of the line.
Step line_with_marker(int row, int marker_column) {
    const int before = marker_column - 1 - (box_column + 1);
    const int after = box_column + box_inside - 1 - marker_column;
    return {row,
            box_column,
            {in(black, text_item(glyph(join_left) + repeat_char(before, horizontal) + " ")),
             in(yellow, text_item(glyph(marker))),
             in(black, text_item(" " + repeat_char(after, horizontal) + glyph(join_right)))}};
}

// A line of the box without its marker, which is printed over it afterwards.
Step full_line(int row) {
    return {row,
            box_column,
            {in(black, text_item(glyph(join_left) + repeat_char(box_inside, horizontal) + glyph(join_right)))}};
}

// The marker over a full line: a space, the marker and a space, from `column`.
Step marker_over(int row, int column) { return {row, column, {in(yellow, text_item(" " + glyph(marker) + " "))}}; }

Step figure(int row, int column, std::string_view picture, float value) {
    return {row, column, {in(blue, picture_item(picture, value))}};
}

Step inches(int row, int column) { return {row, column, {in(blue, text_item("Inches"))}}; }

// ---------------------------------------------------------------- the two layouts

// Target at or beyond the zero range: greatest height, line of sight, drop at the target.
std::vector<Step> far_layout(const LoadData& load, const TrajectoryResult& result) {
    const float zero = load.zero_range;
    return {
        label(8, 8, "Firing"),
        label(8, 20, "Maximum Path"),
        label(8, 38, "Zero Range"),
        label(8, 55, "Target Distance"),
        label(9, 9, "Line"),
        range_heading(9, 20, "at", whole_part(static_cast<double>(zero) / 2)),
        range_heading(9, 35, "set at", whole_part(zero)),
        range_heading(9, 56, "at", load.target_range),
        label(12, 2, "Maximum "),
        pointer(13, 3, "Hight "),
        label(15, 2, "Line of "),
        pointer(16, 3, "Sight "),
        pointer(19, 4, result.path_word),
        box_row(10),
        box_row(11),
        box_row(12),
        figure(12, 22, "+##.#", result.max_path_height),
        line_with_marker(13, 24),
        box_row(14),
        inches(14, 22),
        box_row(15),
        line_with_marker(16, 43),
        box_row(17),
        box_row(18),
        {18,
         58,
         {in(blue, text_item(result.path_sign)), in(blue, picture_item("###.#", std::fabs(result.target_path)))}},
        line_with_marker(19, 60),
        box_row(20),
        inches(20, 58),
        box_row(21),
        box_row(22),
    };
}

// Target nearer than the zero range. With h half the zero range, taken exactly, the
// greatest height takes the left place when h <= R and the target when R < h.
std::vector<Step> near_layout(const LoadData& load, const TrajectoryResult& result) {
    const float zero = load.zero_range;
    const float target = load.target_range;
    const double half = static_cast<double>(zero) / 2;
    const bool height_left = half <= static_cast<double>(target);
    return {
        label(8, 8, "Firing"),
        label(8, height_left ? 38 : 18, "Target Distance"),
        label(8, height_left ? 20 : 38, "Maximum Path"),
        label(8, 60, "Zero Range"),
        label(9, 9, "Line"),
        range_heading(9, height_left ? 39 : 20, "at", target),
        range_heading(9, height_left ? 20 : 38, "at", whole_part(half)),
        range_heading(9, 57, "set at", whole_part(zero)),
        label(12, 2, "Maximum "),
        pointer(13, 3, "Hight "),
        pointer(16, 4, result.path_word),
        label(18, 2, "Line of "),
        pointer(19, 3, "sight "),
        box_row(10),
        box_row(11),
        box_row(12),
        figure(12, height_left ? 23 : 40, "+##.#", result.max_path_height),
        full_line(13),
        marker_over(13, height_left ? 24 : 41),
        box_row(14),
        inches(14, height_left ? 23 : 40),
        box_row(15),
        figure(15, height_left ? 42 : 23, "+##.#", result.target_path),
        full_line(16),
        marker_over(16, height_left ? 43 : 24),
        box_row(17),
        inches(17, height_left ? 42 : 23),
        box_row(18),
        full_line(19),
        marker_over(19, 62),
        box_row(20),
        box_row(21),
        box_row(22),
    };
}

// The foot over box row 21: the remaining velocities, or the warning when the bullet
// is down to 1400 fps or less at the target.
Step foot(const LoadData& load, const TrajectoryResult& result) {
    if (!(result.target_velocity > subsonic_limit)) {
        return label(21, 12, "VELOCITY DROPS SUBSCONIC BEFORE TARGET - DROP READING SUSPECT");
    }
    return {21,
            12,
            {in(red, text_item("Velocity at")), in(red, number_item(load.zero_range)), in(red, text_item("yards is ")),
             in(red, picture_item("####", result.zero_velocity)), in(red, text_item(" fps and ")),
             in(red, picture_item("####", result.target_velocity)), in(red, text_item(" fps at")),
             in(red, number_item(load.target_range)), in(red, text_item("yards"))}};
}

void draw(Console& console, const Step& step) {
    console.locate(step.row, step.column);
    for (const Piece& piece : step.pieces) {
        console.set_colours(piece.fg, paper);
        console.print_item(piece.item);
    }
}

}  // namespace

// ---------------------------------------------------------------- show_results

void show_results(Console& console, const LoadData& load, const TrajectoryResult& result) {
    console.set_colours(red, paper);
    const std::vector<Step> steps = target_is_near(load) ? near_layout(load, result) : far_layout(load, result);
    for (const Step& step : steps) draw(console, step);
    draw(console, foot(load, result));
    console.set_colours(black, paper);
}

}  // namespace quorvan
