// Fuzzes the whole program: `run_session` on a scripted terminal, with the fuzzer's bytes
// as the keys typed ahead and as the printer's faults, checked at every screen and on
// the paper.
//
// The input, byte by byte:
// - 0 and the next byte: the key without a character of that PC scan code (F1 is 0 59);
// - 255 and the next byte k: a printer event, k = 255 types the character 255 instead.
//   The event takes effect when the keys read reach it, so it stands before the key
//   that starts the printing. k mod 8: 0 to 4, the printer fails with fault 24, 25, 27,
//   57 or 68 after n more bytes (n = 3 x the byte after k); 5, it stops taking bytes
//   after n more (every write then times out, fault 24) until 6, when it is ready
//   again; 7, the end of the next job fails with fault 25 (as a spooler's may);
// - 10 is Enter and 127 Backspace, as the terminal's keys deliver them;
// - the letters a, e and f of either case are typed as b, d and g: every text the
//   checks look for holds one of them (each prompt, "Redo from start", the words of
//   the waits and of the velocity line, "NaN" and "Inf"), so no typed line passes for one;
// - every other byte is the key of that character (3 is Ctrl+C, 13 Enter, 27 Escape).
// The run ends when the keys run out, as the end of input ends the real program.
//
// Checked at every screen presented (a screen of its own, the range card with its title
// at row 1, column 2, keeps the general rules only: no frame, any glyph, and no wait on
// it or on the entry it goes back to counts as beginning):
// - the cursor in rows 1 to 24 (row 25 is the status line) and columns 1 to 80;
// - every cell a glyph in PC colours (foreground 0 to 15, background 0 to 7), never a
//   code that is a control on output; below 32 only the mark 15 and the arrow 26;
// - rows 1 to 24 in the program's colours: black, blue, green, red, light grey and
//   yellow on black or light grey (the status line's white on blue stays on row 25);
// - no "NaN", "Inf" or "nan", "inf" written as a word anywhere;
// - row 25 blank in one colour, or the status line: its colours from column 1 to 80,
//   blank at both ends;
// - "Velocity at" and the subsonic warning only in column 12, and the results frame
//   around them: its four corners and both sides, except where the velocity line,
//   which the frame does not clip, runs on over them in its red.
// Checked at every wait that begins (the first, and each after Enter or after a wait for
// any key):
// - it is an entry whose prompt stands right before the cursor at its own row and
//   column, or at column 1 under "Redo from start";
// - or a wait for any key whose words ("Press any key ...", the announcement, the
//   printer request) stand at their place, the cursor at column 1 of the row below.
// Checked on the paper:
// - every carriage return is followed by its line feed, every line feed follows one,
//   and no line has more than 80 printable characters;
// - an insert whose job ends well is whole: the top underline row, the cartridge line,
//   every label of the 23 statements in order, the six empty lines and the bottom
//   underline row with its empty line, nothing before the top but a line end (a job
//   whose first line holds the range card's title is the card's, not an insert).
// At the end of a run that returns: status 0, the screen cleared black, cursor at 1, 1.
//
// With SESSION_FUZZ_TRACE set, each input run says how many inserts were printed and
// shows the last screen, to read what a saved input does.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_hunting_settings.h"
#include "card/card_pdf_file.h"
#include "card/card_screen.h"
#include "card/card_settings.h"
#include "catalogue/bullet_catalogue.h"
#include "catalogue/type_selection.h"
#include "console/console.h"
#include "flight/drag_function.h"
#include "fuzz_check.h"
#include "printer/printer_port.h"
#include "session/session.h"

namespace {

using quorvan::Cell;
using quorvan::Colour;
using quorvan::colour_number;
using quorvan::Key;
using quorvan::PrinterError;
using quorvan::Screen;
using quorvan::screen_cols;
using quorvan::screen_rows;
using quorvan::window_rows;
using quorvan::fuzz::require;

// ---------------------------------------------------------------- the input

constexpr std::uint8_t scan_prefix = 0;
constexpr std::uint8_t event_prefix = 255;
constexpr std::size_t bytes_per_step = 3;  // an event's byte count counts in threes

enum class EventKind { fault, stop, ready, job_fault };

struct PrinterEvent {
    EventKind kind = EventKind::fault;
    PrinterError error = PrinterError::device_fault;
    std::size_t after = 0;  // bytes still taken before the fault or the stop
};

// One step of the input: a key, or a printer event.
struct Step {
    Key key;                            // empty for an event
    std::optional<PrinterEvent> event;  // set for an event
};

constexpr PrinterError faults[] = {PrinterError::device_timeout, PrinterError::device_fault, PrinterError::out_of_paper,
                                   PrinterError::device_io_error, PrinterError::device_unavailable};

std::uint8_t typed_code(std::uint8_t byte) {
    switch (byte) {
    case '\n':
        return 13;  // Enter
    case 127:
        return 8;  // Backspace
    case 'a':
    case 'A':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
        return static_cast<std::uint8_t>(byte == 'e' || byte == 'E' ? byte - 1 : byte + 1);
    default:
        return byte;
    }
}

std::vector<Step> steps_of(const std::uint8_t* data, std::size_t size) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        if (byte == scan_prefix && i + 1 < size) {
            steps.push_back({quorvan::scan_key(data[++i]), std::nullopt});
        } else if (byte == event_prefix && i + 1 < size && data[i + 1] != event_prefix) {
            const std::uint8_t kind = data[++i] % 8;
            const std::size_t after = i + 1 < size ? data[++i] * bytes_per_step : 0;
            PrinterEvent event;
            event.after = after;
            if (kind < 5) {
                event.error = faults[kind];
            } else if (kind == 5) {
                event.kind = EventKind::stop;
                event.error = PrinterError::device_timeout;
            } else if (kind == 6) {
                event.kind = EventKind::ready;
            } else {
                event.kind = EventKind::job_fault;
            }
            steps.push_back({{}, event});
        } else {
            if (byte == event_prefix) ++i;  // 255 255: the character 255
            steps.push_back({quorvan::char_key(typed_code(byte)), std::nullopt});
        }
    }
    return steps;
}

// ---------------------------------------------------------------- screens as text

// The 2000 codes of the screen, row after row; a position is 80 x (row - 1) + column - 1.
std::string codes_of(const Screen& screen) {
    std::string codes(screen.cells.size(), ' ');
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<char>(screen.cells[i].code);
    return codes;
}

int position(int row, int column) { return (row - 1) * screen_cols + (column - 1); }

// Where the next glyph goes: after column 80 while a wrap is pending.
int cursor_position(const Screen& screen) { return position(screen.row, screen.col) + (screen.wrap_pending ? 1 : 0); }

std::string row_text(const std::string& codes, int row) {
    std::string text = codes.substr(static_cast<std::size_t>(position(row, 1)), screen_cols);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A word of letters that a value which is not a number would be written as.
bool holds_non_finite_word(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_letter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_letter(text[end])) ++end;
        std::string word(text.substr(i, end - i));
        if (word.size() == 3 || word.size() == 8) {
            for (char& c : word) c = static_cast<char>(c | 0x20);
            if (word == "nan" || word == "inf" || word == "infinity") return true;
        }
        i = end;
    }
    return false;
}

// A broken invariant of a screen: the screen goes to standard error with the reason.
void require_on(bool holds, const char* invariant, const Screen& screen) {
    if (holds) return;
    std::fprintf(stderr, "screen (cursor at row %d, column %d):\n", screen.row, screen.col);
    for (int r = 1; r <= screen_rows; ++r) {
        std::string line;
        for (int c = 1; c <= screen_cols; ++c) {
            const std::uint8_t code = screen.at(r, c).code;
            line.push_back(code >= 32 && code < 127 ? static_cast<char>(code) : '~');
        }
        std::fprintf(stderr, "%2d|%s|\n", r, line.c_str());
    }
    require(false, invariant);
}

// ---------------------------------------------------------------- the places

struct Place {
    int row;
    int column;
};

// A prompt and where its entry is asked.
struct Prompt {
    std::string text;  // as shown, "? " included where the console adds it
    Place place;
};

// The words that end a wait for any key, and where they stand (the pages print them
// with a line end, so the cursor waits at column 1 of the row below).
struct WaitWords {
    std::string_view text;
    std::vector<Place> places;
};

std::vector<Prompt> build_prompts() {
    std::vector<Prompt> prompts = {
        {"Do you need instructions (Y/N) ? ", {23, 10}},
        {"CARTRIDGE  ", {1, 30}},
        {"BULLET WEIGHT    ", {2, 10}},
        {"BULLET DIAMETER  ", {2, 45}},
        {"MUZZLE VELOCITY ", {3, 10}},
        {"HEIGHT of SIGHT  ", {3, 45}},
        {"ZERO RANGE      ", {4, 10}},
        {"TARGET RANGE     ", {4, 45}},
        {std::string(quorvan::coefficient_prompt), {6, 1}},
        {"Print ammo box insert (y/N)  ? ", {23, 10}},
        {"Primer type or number (ie. No. 210)     >  ", {5, 10}},
        {"Primer Manufacturer   (ie. Federal)     >  ", {6, 10}},
        {"Powder type or number (ie. H335)        >  ", {7, 10}},
        {"Powder weight in grains (ie. 26.7)      >  ", {8, 10}},
        {"Bullet configuration  (ie. FMJ)         >  ", {9, 10}},
        {"Bullet Manufacturer   (ie. Sierra)      >  ", {10, 10}},
        {"Another bullet (y/N)  ? ", {24, 10}},
        {std::string(quorvan::card_wind_prompt), {23, 2}},
        {std::string(quorvan::card_metric_wind_prompt), {23, 2}},
    };
    for (const std::string_view card_setting :
         {quorvan::card_direction_prompt, quorvan::card_velocity_prompt, quorvan::card_temperature_prompt,
          quorvan::card_pressure_prompt, quorvan::card_altitude_prompt, quorvan::card_humidity_prompt,
          quorvan::card_energy_prompt, quorvan::card_expansion_prompt, quorvan::card_vital_prompt,
          quorvan::card_pdf_prompt}) {
        prompts.push_back({std::string(card_setting), {23, 2}});
    }
    for (const auto& model : quorvan::drag_models()) {
        if (quorvan::asks_own_coefficient(model)) prompts.push_back({std::string(model.coefficient_prompt), {23, 2}});
    }
    for (const auto& diameter : quorvan::bullet_catalogue().diameters) {
        for (const auto& weight : diameter.weights) prompts.push_back({std::string(weight.menu_prompt), {6, 5}});
    }
    return prompts;
}

const std::vector<Prompt>& prompts() {
    static const std::vector<Prompt> all = build_prompts();
    return all;
}

const std::vector<WaitWords>& wait_words() {
    static const std::vector<WaitWords> all = {
        {"Press any key to continue", {{21, 1}, {20, 1}}},  // pages 1 and 2
        {"Press any key to start program.", {{22, 1}}},
        {"     TURN ON PRINTER -- Press any key when ready to print Insert", {{15, 5}}},
        {"PRESS ANY KEY WHEN PRINTER IS READY", {{16, 22}}},
    };
    return all;
}

// ---------------------------------------------------------------- the checks of a screen

constexpr std::string_view own_screen_title = "RANGE CARD";
constexpr std::uint8_t mark = 15;
constexpr std::uint8_t arrow = 26;
constexpr std::uint8_t corner_top_left = 218;
constexpr std::uint8_t corner_top_right = 191;
constexpr std::uint8_t corner_bottom_left = 192;
constexpr std::uint8_t corner_bottom_right = 217;
constexpr std::uint8_t side = 179;
constexpr std::uint8_t join_left = 195;
constexpr std::uint8_t join_right = 180;
constexpr int frame_left = 10;
constexpr int frame_right = 74;
constexpr int foot_column = 12;
constexpr int foot_to_top = 11;  // the foot stands on the row above the bottom, 11 below the top
constexpr Colour frame_colour = Colour::black;
constexpr Colour foot_colour = Colour::red;
constexpr Colour paper_colour = Colour::light_grey;

// The colours of the form, results, insert and title screens: black, blue, green, red,
// light grey and yellow letters on black or light grey.
constexpr Colour program_foregrounds[] = {Colour::black, Colour::blue,       Colour::green,
                                          Colour::red,   Colour::light_grey, Colour::yellow};
constexpr Colour program_backgrounds[] = {Colour::black, Colour::light_grey};

template <std::size_t N>
bool is_program_colour(Colour colour, const Colour (&colours)[N]) {
    return std::find(std::begin(colours), std::end(colours), colour) != std::end(colours);
}

bool is_output_control(std::uint8_t code) {
    return code == 0 || code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

void check_cells(const Screen& screen, bool own) {
    bool colours = true;
    bool no_controls = true;
    bool glyphs = true;
    for (const Cell& cell : screen.cells) {
        colours = colours && colour_number(cell.fg) <= 15 && colour_number(cell.bg) <= 7;
        no_controls = no_controls && !is_output_control(cell.code);
        glyphs = glyphs && (cell.code >= 32 || cell.code == mark || cell.code == arrow);
    }
    require_on(colours, "every cell in PC colours", screen);
    require_on(no_controls, "no cell holds a code that is a control on output", screen);
    require_on(glyphs || own, "below 32 only the mark and the arrow stand on the screen", screen);
    if (own) return;
    bool program_colours = true;
    for (int i = 0; i < window_rows * screen_cols; ++i) {
        const Cell& cell = screen.cells[static_cast<std::size_t>(i)];
        program_colours = program_colours && is_program_colour(cell.fg, program_foregrounds) &&
                          is_program_colour(cell.bg, program_backgrounds);
    }
    require_on(program_colours, "rows 1 to 24 in the program's colours only", screen);
}

// Row 25: blank in one colour (the last cleared screen's), or the status line in its colours.
void check_status_row(const Screen& screen) {
    const Cell first = screen.at(screen_rows, 1);
    bool blank = true;
    bool status = true;
    for (int c = 1; c <= screen_cols; ++c) {
        const Cell& cell = screen.at(screen_rows, c);
        blank = blank && cell.code == ' ' && cell.fg == first.fg && cell.bg == first.bg;
        status = status && cell.fg == quorvan::status_foreground && cell.bg == quorvan::status_background;
    }
    status = status && first.code == ' ' && screen.at(screen_rows, screen_cols).code == ' ';
    require_on(blank || status, "row 25 holds nothing but the status line", screen);
}

// A cell of the frame: its glyph in the frame's colours, or the red of the velocity line
// where that runs on over the frame (`foot_may_cover`).
bool frame_cell(const Screen& screen, int row, int column, std::initializer_list<std::uint8_t> glyphs,
                bool foot_may_cover) {
    if (row < 1) return true;  // scrolled away
    const Cell& cell = screen.at(row, column);
    if (foot_may_cover && cell.fg == foot_colour && cell.bg == paper_colour) return true;
    if (cell.fg != frame_colour || cell.bg != paper_colour) return false;
    return std::find(glyphs.begin(), glyphs.end(), cell.code) != glyphs.end();
}

void check_frame(const Screen& screen, const std::string& codes) {
    for (std::string_view foot :
         {std::string_view("Velocity at"), std::string_view("VELOCITY DROPS SUBSCONIC BEFORE")}) {
        for (std::size_t at = codes.find(foot); at != std::string::npos; at = codes.find(foot, at + 1)) {
            const int row = static_cast<int>(at) / screen_cols + 1;
            const int column = static_cast<int>(at) % screen_cols + 1;
            if (row > window_rows) continue;  // the status line may name it
            require_on(column == foot_column, "the velocity line stands in column 12", screen);
            const int top = row - foot_to_top;
            const int bottom = row + 1;
            require_on(bottom <= window_rows, "the results frame's bottom is on the screen", screen);
            require_on(frame_cell(screen, top, frame_left, {corner_top_left}, false), "the frame's top left corner",
                       screen);
            require_on(frame_cell(screen, top, frame_right, {corner_top_right}, false), "the frame's top right corner",
                       screen);
            require_on(frame_cell(screen, bottom, frame_left, {corner_bottom_left}, true),
                       "the frame's bottom left corner", screen);
            require_on(frame_cell(screen, bottom, frame_right, {corner_bottom_right}, true),
                       "the frame's bottom right corner", screen);
            for (int r = top + 1; r < bottom; ++r) {
                require_on(frame_cell(screen, r, frame_left, {side, join_left}, false), "the frame's left side",
                           screen);
                require_on(frame_cell(screen, r, frame_right, {side, join_right}, r == row), "the frame's right side",
                           screen);
            }
        }
    }
}

// A screen of its own, opened from one of the load's screens and giving it back (the range card
// and its truing, opened by T; the title at row 1, column 2): it keeps the general rules only.
constexpr std::string_view own_screen_titles[] = {own_screen_title, "TRUING"};

bool own_screen(const std::string& codes) {
    for (const std::string_view title : own_screen_titles) {
        if (codes.compare(1, title.size(), title) == 0) return true;
    }
    return false;
}

void check_screen(const Screen& screen, const std::string& codes) {
    require_on(screen.row >= 1 && screen.row <= window_rows, "the cursor in rows 1 to 24", screen);
    require_on(screen.col >= 1 && screen.col <= screen_cols, "the cursor in columns 1 to 80", screen);
    check_cells(screen, own_screen(codes));
    check_status_row(screen);
    require_on(!holds_non_finite_word(codes), "no NaN or Inf on the screen", screen);
    if (!own_screen(codes)) check_frame(screen, codes);
}

// What a wait that begins waits at.
enum class WaitKind {
    entry,    // an entry, its prompt right before the cursor
    any_key,  // a wait for any key, under its words
    other,    // neither: the middle of an entry (or a screen of its own)
};

// The prompt of an entry that begins with the cursor right after it, at its own row and
// column or at column 1 under "Redo from start".
bool entry_begins(const std::string& codes, int cursor) {
    for (const Prompt& prompt : prompts()) {
        const int length = static_cast<int>(prompt.text.size());
        if (cursor < length ||
            codes.compare(static_cast<std::size_t>(cursor - length), prompt.text.size(), prompt.text) != 0) {
            continue;
        }
        const int start = cursor - length;
        const int row = start / screen_cols + 1;
        const int column = start % screen_cols + 1;
        const bool own_place = row == prompt.place.row && column == prompt.place.column;
        const bool asked_again = column == 1 && row > 1 && row_text(codes, row - 1).starts_with("Redo from start");
        if (own_place || asked_again) return true;
    }
    return false;
}

// The words of a wait for any key at one of their places, and the cursor at column 1 of
// the row below them.
bool key_wait_begins(const Screen& screen, const std::string& codes) {
    for (const WaitWords& words : wait_words()) {
        for (const Place& place : words.places) {
            if (screen.row != place.row + 1 || screen.col != 1 || screen.wrap_pending) continue;
            if (codes.compare(static_cast<std::size_t>(position(place.row, place.column)), words.text.size(),
                              words.text) == 0) {
                return true;
            }
        }
    }
    return false;
}

// A wait that begins (the first of the run, or one after Enter or after a wait for any
// key) is an entry whose prompt stands at its place with the cursor after it, or a wait
// for any key under its words.
WaitKind check_wait(const Screen& screen, const std::string& codes) {
    if (entry_begins(codes, cursor_position(screen))) return WaitKind::entry;
    if (key_wait_begins(screen, codes)) return WaitKind::any_key;
    require_on(false, "a wait begins after a prompt at its place or under the words of a wait for a key", screen);
    return WaitKind::other;
}

// ---------------------------------------------------------------- the paper

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

// CR LF pairs only (a carriage return may end the paper, its line feed not yet sent),
// at most 80 printable characters a line.
void check_paper(const std::vector<std::uint8_t>& paper) {
    int column = 0;
    for (std::size_t i = 0; i < paper.size(); ++i) {
        const std::uint8_t byte = paper[i];
        if (byte == carriage_return) {
            require(i + 1 == paper.size() || paper[i + 1] == line_feed, "every carriage return has its line feed");
            column = 0;
        } else if (byte == line_feed) {
            require(i > 0 && paper[i - 1] == carriage_return, "every line feed follows a carriage return");
        } else if (byte >= 32) {
            require(++column <= quorvan::printer_width, "no printed line is longer than 80 characters");
        }
    }
}

// A job without the line end it may begin with: a fresh line, or the line feed a fault kept.
std::string_view without_lead(std::string_view job) {
    for (std::string_view lead : {"\r\n", "\n"}) {
        if (job.starts_with(lead)) return job.substr(lead.size());
    }
    return job;
}

// The range card of one job: its title, the load's three lines, the headings and the
// rule, then its rows, ended by an empty line.
void check_card(std::string_view job) {
    job = without_lead(job);
    require(job.starts_with(own_screen_title), "a card begins with its title");
    // The columns change with the card's units and model; their headings begin with the
    // range, and a rule stands under them.
    // The range's heading may stand right of its column's blanks, where the column
    // widens for a long range; the rule may say a trued figure, the zero day or the
    // bullet's stability between its dashes.
    const std::string heading = " Range ";
    std::size_t at = job.find(heading);
    while (at != std::string_view::npos) {
        const std::size_t line = job.rfind('\n', at);
        if (line != std::string_view::npos && job.find_first_not_of(' ', line + 1) == at + 1) break;
        at = job.find(heading, at + 1);
    }
    const std::string rule_start = "\r\n --";
    constexpr std::size_t rule_length = 79;  // a blank, then dashes to column 79
    const std::size_t rule = at == std::string_view::npos ? at : job.find(rule_start, at);
    const std::string_view rule_line =
        rule == std::string_view::npos ? std::string_view() : job.substr(rule + 2, job.find('\r', rule + 2) - rule - 2);
    require(at != std::string_view::npos && rule_line.size() == rule_length && rule_line.ends_with('-'),
            "a card has its headings and rule");
    require(job.ends_with("\r\n"), "a card ends with a line end");
    for (std::size_t feed = job.find('\f'); feed != std::string_view::npos; feed = job.find('\f', feed + 1)) {
        require(job.substr(feed + 1).starts_with(own_screen_title), "every page of a card begins with its title");
    }
}

// The insert of one job, from the job's first byte to its end.
void check_insert(std::string_view job) {
    const std::string underline(80, '_');
    job = without_lead(job);
    const std::string head = underline + "\r\n\r\n\r\n                    CARTRIDGE ";
    require(job.starts_with(head), "an insert begins with its underline row, two empty lines and the cartridge");
    const std::string tail = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + underline + "\r\n\r\n";
    require(job.ends_with(tail), "an insert ends with six empty lines, its underline row and an empty line");
    std::size_t at = head.size();
    for (std::string_view label : {"LOAD =",
                                   " grains of ",
                                   "\r\n",
                                   "BULLET =",
                                   "grain ",
                                   " by ",
                                   "\r\n",
                                   "PRIMER = ",
                                   " by ",
                                   "\r\n",
                                   "MUZZLE VELOCITY = ",
                                   "feet / second",
                                   "\r\n",
                                   "TERMINAL VELOCITY = ",
                                   " feet / second",
                                   "\r\n",
                                   "\r\n",
                                   "Notes:\r\n",
                                   "    With ZERO at",
                                   "yards expect a ",
                                   " inch ",
                                   " at",
                                   "yards."}) {
        at = job.find(label, at);
        require(at != std::string_view::npos, "every statement of the insert, in order");
        at += label.size();
    }
    require(at + tail.size() == job.size() || at + 2 + tail.size() == job.size(),
            "the note line ends the insert's text");
}

// A printer in memory: it takes bytes until the input says it fails or stops.
class MemoryPort final : public quorvan::PrinterPort {
public:
    quorvan::PortWrite write(std::span<const std::uint8_t> bytes) override {
        std::size_t take = bytes.size();
        std::optional<PrinterError> fault;
        if (stopped_) {
            take = 0;
            fault = PrinterError::device_timeout;
        } else if (armed_ && armed_->after < take) {
            take = armed_->after;
            fault = armed_->error;
            if (armed_->kind == EventKind::stop) stopped_ = true;
            armed_.reset();
        } else if (armed_) {
            armed_->after -= take;
        }
        paper.insert(paper.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        return {take, fault};
    }

    void begin_job(std::string_view /*title*/) override { job_start_ = paper.size(); }

    quorvan::PortNote note() const override { return {"sent to ", "the fuzzer's paper", ""}; }

    std::optional<PrinterError> end_job() override {
        if (job_fault_) {
            job_fault_ = false;
            return PrinterError::device_fault;
        }
        const std::string_view job(reinterpret_cast<const char*>(paper.data()) + job_start_, paper.size() - job_start_);
        const std::string_view text = job.substr(std::min(job.find_first_not_of("\r\n"), job.size()));
        if (text.substr(0, text.find('\r')).find(own_screen_title) != std::string_view::npos) {
            check_card(job);
            ++cards;  // a screen of its own printed
        } else {
            check_insert(job);
            ++inserts;
        }
        return std::nullopt;
    }

    void apply(const PrinterEvent& event) {
        switch (event.kind) {
        case EventKind::fault:
        case EventKind::stop:
            armed_ = event;
            break;
        case EventKind::ready:
            stopped_ = false;
            armed_.reset();
            break;
        case EventKind::job_fault:
            job_fault_ = true;
            break;
        }
    }

    std::vector<std::uint8_t> paper;  // every byte taken, in order
    int inserts = 0;                  // inserts whose job ended well
    int cards = 0;                    // other jobs that ended well (the range card)

private:
    std::optional<PrinterEvent> armed_;  // the next fault or stop
    bool stopped_ = false;               // every write times out
    bool job_fault_ = false;             // the next end of a job fails
    std::size_t job_start_ = 0;          // where the job in hand began on the paper
};

// ---------------------------------------------------------------- the terminal

class FuzzTerminal final : public quorvan::Terminal {
public:
    FuzzTerminal(std::vector<Step> steps, MemoryPort& port) : steps_(std::move(steps)), port_(port) {}

    void present(const Screen& screen) override {
        shown_ = screen;
        shown_codes_ = codes_of(screen);
        check_screen(shown_, shown_codes_);
    }

    Key read_key(bool wait) override {
        // On a screen of its own nothing begins: its keys, its own entries and its
        // printer's request belong to it, and leaving it goes back into the entry that
        // opened it.
        const bool own = own_screen(shown_codes_);
        const WaitKind kind = wait && begins_ && !own ? check_wait(shown_, shown_codes_) : WaitKind::other;
        while (next_ < steps_.size() && steps_[next_].event) port_.apply(*steps_[next_++].event);
        if (next_ == steps_.size()) {
            if (wait) throw quorvan::ProgramEnd{1, "end of input", false};
            return {};
        }
        const Key& key = steps_[next_++].key;
        if (wait) begins_ = !own && (kind == WaitKind::any_key || key == quorvan::keys::enter);
        return key;
    }

    void bell() override {}
    // The printer's pause passes at once: a run tries many faults.
    void pause(std::chrono::microseconds /*time*/) override {}

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    MemoryPort& port_;
    bool begins_ = true;       // the next wait begins an entry or a wait for any key
    Screen shown_;             // the screen last presented
    std::string shown_codes_;  // its codes, row after row
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryPort port;
    FuzzTerminal terminal(steps_of(data, size), port);
    quorvan::Console console(terminal);
    bool ended = false;
    try {
        const int status = quorvan::run_session(console, port);
        require(status == 0, "a session that ends returns 0");
        ended = true;
        const Screen& screen = console.screen();
        require(screen.row == 1 && screen.col == 1, "the end leaves the cursor at 1, 1");
        for (const Cell& cell : screen.cells) {
            require(cell.code == ' ' && cell.fg == Colour::light_grey && cell.bg == Colour::black,
                    "the end leaves the screen cleared black");
        }
    } catch (const quorvan::ProgramEnd&) {
        // the end of the keys, or Ctrl+C
    }
    check_paper(port.paper);
    if (std::getenv("SESSION_FUZZ_TRACE") != nullptr) {
        std::fprintf(stderr, "%d inserts and %d cards printed, %zu bytes on paper, ended %s\n", port.inserts,
                     port.cards, port.paper.size(), ended ? "by the user" : "with the keys");
        const Screen& s = console.screen();
        for (int r = 1; r <= screen_rows; ++r) {
            std::string line;
            for (int c = 1; c <= screen_cols; ++c) line.push_back(static_cast<char>(s.at(r, c).code));
            std::fprintf(stderr, "%2d|%s\n", r, line.c_str());
        }
    }
    return 0;
}
