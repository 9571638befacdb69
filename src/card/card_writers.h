// The writers of `quorvan card`: the plan's table as an aligned text table, as CSV and
// as JSON, each column as card_columns describes it, and its chart as SVG.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "card/card_plan.h"

namespace quorvan {

// A table's lines gathered into chunks of a few pages and put out a chunk at a time: one
// call of the stream for many lines, and the same few pages of memory for a table of any
// length (on this kind of host every page first touched costs more than a line's figures).
struct ChunkedLines {
    static constexpr std::size_t room = 16384;      // bytes put out at once
    static constexpr std::size_t line_room = 1024;  // more than any line of a table

    explicit ChunkedLines(std::ostream& stream) : out(stream) { text.reserve(room); }
    ChunkedLines(const ChunkedLines&) = delete;
    ChunkedLines& operator=(const ChunkedLines&) = delete;
    ~ChunkedLines() { put_out(); }

    // After each line: the chunk goes out once another line might not fit.
    void line_done() {
        if (text.size() > room - line_room) put_out();
    }
    void put_out() {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }

    std::ostream& out;
    std::string text;
};

// "Range card", the load on one line, the headings and units, a line for each row.
void write_card_text(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// The hit chance's table under the text table, when the plan has one.
void write_hit_text(std::ostream& out, const CardPlan& plan);

// The keys of the hit chance's figures in a row: "hit_pct", "spread_v_in", "spread_h_in".
std::array<std::string, 3> hit_keys(Units units);

// Appends the hit chance's figure `which` (0 to 2) of the row at `index`, as hit_keys
// name them; nothing when the row has none.
void append_hit_figure(std::string& out, const CardPlan& plan, std::size_t index, int which);

// The header of column keys, then a line for each row; an unknown energy is empty.
void write_card_csv(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// {"load": {...}, "rows": [{key: figure, ...}, ...]}; an unknown energy is null.
void write_card_json(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// A chart of the path and the drift against range, standalone SVG: the line of sight,
// the zero and target ranges and the model's reach marked, black on white.
void write_card_svg(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// The point-blank range and a hunter's limits as heading lines, when asked for:
// "Point-blank range 281.3 yd in a 6 in zone: zero 238.6 yd, near zero 21.9 yd".
std::vector<std::string> card_hunting_lines(const CardPlan& plan);

// Which of a hunter's limits a row is past, as CSV and JSON name it: "energy",
// "velocity", "both", or empty.
std::string_view past_limit_word(const CardRow& row, const CardPlan& plan);

// A row's come-ups in the plan's clicks, as CSV and JSON give them: nothing for a
// figure too large to count.
void append_clicks(std::string& out, const CardRow& row, const CardPlan& plan, bool elevation);

// The card as a PDF of text and lines on the plan's paper: the heading and the table page
// by page, then the chart; why not, where it cannot be drawn (no cairo library).
std::optional<std::string> write_card_pdf(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows);

// The load on one line, in the card's units: "Muzzle velocity 2600 ft/s, coefficient ...".
std::string card_load_line(const CardPlan& plan);

// The model, its air and the wind's direction: "closed form, standard air (59 F, ...)".
std::string card_model_line(const CardPlan& plan);

// Appends a row's figure as CSV and JSON give it: the range exactly, the others as
// shown; nothing for an unknown energy.
void append_machine_figure(std::string& out, const CardRow& row, const CardColumn& column);

}  // namespace quorvan
