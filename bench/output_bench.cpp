// The bytes the real program sends its terminal, transition by transition, beside the
// fewest bytes that draw the same change. A fixed run (the title, the example road in
// the far layout, a second load in the near layout, the end) is typed one key at a time
// into the program on a pseudo-terminal of 80 x 25 (TERM=xterm-256color, LC_ALL=C.UTF-8);
// what it writes after each key is one transition. Every transition is replayed
// through a terminal emulator (libvterm), and a greedy encoder of its own, here, works
// out from the emulated screens before and after how few bytes would do: only the
// cells that visibly change (a blank's foreground does not show), the cheapest cursor
// move and colour change for each, and where the terminal has them erasing to the end
// of the line, clearing and repeating a glyph (REP). Times at 9600 baud are bytes / 960.
//
//   output_bench QUORVAN
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_run.h"
#include "console/cp437.h"
#include "support/emulated_terminal.h"

// Last: the terminfo header defines capability names as macros.
#include <curses.h>
#include <term.h>

namespace {

using quorvan::testing::EmulatedCell;
using quorvan::testing::EmulatedTerminal;

constexpr int rows = 25;
constexpr int cols = 80;

// ---------------------------------------------------------------- the greedy encoder

struct Strings {
    std::string cup, hpa, cuf, cub, cub1, cr, el, clear, sgr0, bold, setaf, setab, rep;
    bool bce = false;
};

std::string get(const char* name) {
    const char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string{} : std::string(s);
}

std::string param(const std::string& format, int a, int b = 0) {
    if (format.empty()) return {};
    return tiparm(format.c_str(), a, b);
}

Strings load_strings(const char* term) {
    int error = 0;
    if (setupterm(term, -1, &error) != OK) {
        std::fprintf(stderr, "output_bench: no description %s\n", term);
        std::exit(1);
    }
    Strings s{get("cup"),   get("hpa"),  get("cuf"),  get("cub"),   get("cub1"),  get("cr"), get("el"),
              get("clear"), get("sgr0"), get("bold"), get("setaf"), get("setab"), get("rep")};
    s.bce = tigetflag("bce") > 0;
    return s;
}

using Grid = std::array<EmulatedCell, rows * cols>;

Grid grid_of(const EmulatedTerminal& emulator) {
    Grid grid;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) grid[static_cast<std::size_t>((r - 1) * cols + c - 1)] = emulator.at(r, c);
    }
    return grid;
}

bool visibly_same(const EmulatedCell& a, const EmulatedCell& b) {
    if (a.glyph != b.glyph || a.bg != b.bg || a.reverse != b.reverse) return false;
    return a.glyph == U' ' || (a.fg == b.fg && a.bold == b.bold);
}

// The pen: colours and boldness; `known` false before anything is set.
struct Pen {
    int fg = -1, bg = -1;
    bool bold = false;
    bool known = false;
};

class Greedy {
public:
    explicit Greedy(const Strings& s) : s_(&s) {}

    // The bytes from `before` to `after`, cursor included: the changes alone, or
    // clearing and drawing, whichever is fewer. With `before` nullptr, clearing.
    std::size_t cost(const Grid* before, const Grid& after, int cursor_row, int cursor_col) {
        Greedy cleared = *this;
        const std::size_t by_clearing = cleared.draw(nullptr, after, cursor_row, cursor_col);
        if (before == nullptr) {
            *this = cleared;
            return by_clearing;
        }
        Greedy changed = *this;
        const std::size_t by_changes = changed.draw(before, after, cursor_row, cursor_col);
        *this = by_changes <= by_clearing ? changed : cleared;
        return std::min(by_changes, by_clearing);
    }

private:
    std::size_t draw(const Grid* before, const Grid& after, int cursor_row, int cursor_col) {
        std::size_t bytes = 0;
        Grid shown{};
        if (before == nullptr) {
            // Clear in the most common background (bce), then draw the rest.
            std::array<int, 257> counts{};
            for (const EmulatedCell& cell : after) {
                if (cell.glyph == U' ') ++counts[static_cast<std::size_t>(cell.bg + 1)];
            }
            const int bg = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin()) - 1;
            bytes += pen_cost({pen_.fg < 0 ? 7 : pen_.fg, bg, false, true});
            bytes += s_->clear.size();
            for (EmulatedCell& cell : shown) cell = {U' ', -1, s_->bce ? bg : -1, false, false};
            row_ = col_ = 1;
            at_known_ = true;
        } else {
            shown = *before;
        }
        for (int r = 1; r <= rows; ++r) bytes += row_cost(shown, after, r);
        bytes += move_cost(cursor_row, cursor_col, nullptr);
        return bytes;
    }

    const EmulatedCell& at(const Grid& g, int r, int c) const {
        return g[static_cast<std::size_t>((r - 1) * cols + c - 1)];
    }

    std::size_t pen_cost(const Pen& want) {
        if (pen_.known && pen_.fg == want.fg && pen_.bg == want.bg && pen_.bold == want.bold) return 0;
        std::size_t full = s_->sgr0.size() + (want.bold ? s_->bold.size() : 0) + param(s_->setaf, want.fg).size() +
                           param(s_->setab, want.bg).size();
        std::size_t step = full + 1;
        if (pen_.known && !(pen_.bold && !want.bold)) {
            step = (want.bold && !pen_.bold ? s_->bold.size() : 0) +
                   (want.fg != pen_.fg ? param(s_->setaf, want.fg).size() : 0) +
                   (want.bg != pen_.bg ? param(s_->setab, want.bg).size() : 0);
        }
        pen_ = want;
        pen_.known = true;
        return std::min(full, step);
    }

    // The pen for a cell: a blank keeps the foreground in use.
    std::size_t pen_for(const EmulatedCell& cell) {
        Pen want{cell.fg, cell.bg, cell.bold, true};
        if (cell.glyph == U' ' && pen_.known) {
            want.fg = pen_.fg;
            want.bold = pen_.bold;
        }
        return pen_cost(want);
    }

    std::size_t move_cost(int r, int c, const std::string* gap) {
        if (at_known_ && row_ == r && col_ == c) return 0;
        std::size_t best = param(s_->cup, r - 1, c - 1).size();
        if (at_known_ && row_ == r) {
            best = std::min(best, param(s_->hpa, c - 1).size());
            if (c > col_) {
                best = std::min(best, param(s_->cuf, c - col_).size());
                if (gap != nullptr) best = std::min(best, gap->size());
            } else {
                best = std::min(best, std::min(param(s_->cub, col_ - c).size(), s_->cub1.size() * (col_ - c)));
                if (c == 1) best = std::min(best, s_->cr.size());
            }
        }
        row_ = r;
        col_ = c;
        at_known_ = true;
        return best;
    }

    std::size_t glyph_bytes(const EmulatedCell& cell) const { return quorvan::utf8_of(cell.glyph).size(); }

    std::size_t row_cost(Grid& shown, const Grid& after, int r) {
        int last_changed = 0;
        for (int c = 1; c <= cols; ++c) {
            if (!visibly_same(at(shown, r, c), at(after, r, c))) last_changed = c;
        }
        if (last_changed == 0) return 0;
        // Erasing the blank tail, where the terminal erases in colour.
        int tail = cols + 1;
        if (s_->bce && !s_->el.empty() && at(after, r, cols).glyph == U' ') {
            const int bg = at(after, r, cols).bg;
            tail = cols;
            while (tail > 1 && at(after, r, tail - 1).glyph == U' ' && at(after, r, tail - 1).bg == bg) --tail;
        }
        const Pen saved_pen = pen_;
        const int saved_row = row_, saved_col = col_;
        const bool saved_known = at_known_;
        const std::size_t written = cells_cost(shown, after, r, cols);
        const Pen written_pen = pen_;
        const int written_row = row_, written_col = col_;
        const bool written_known = at_known_;
        if (tail > cols) return written;
        int first_in_tail = 0;
        for (int c = tail; c <= cols && first_in_tail == 0; ++c) {
            if (!visibly_same(at(shown, r, c), at(after, r, c))) first_in_tail = c;
        }
        if (first_in_tail == 0) return written;
        pen_ = saved_pen;
        row_ = saved_row;
        col_ = saved_col;
        at_known_ = saved_known;
        std::size_t erased = cells_cost(shown, after, r, first_in_tail - 1);
        erased += move_cost(r, first_in_tail, nullptr);
        erased += pen_for(at(after, r, first_in_tail)) + s_->el.size();
        if (erased < written) return erased;
        pen_ = written_pen;
        row_ = written_row;
        col_ = written_col;
        at_known_ = written_known;
        return written;
    }

    // The changed cells of columns 1 to `last`, left to right.
    std::size_t cells_cost(const Grid& shown, const Grid& after, int r, int last) {
        std::size_t bytes = 0;
        int c = 1;
        while (c <= last) {
            if (visibly_same(at(shown, r, c), at(after, r, c))) {
                ++c;
                continue;
            }
            // The cells between the cursor and here, rewritten in the pen, if they fit it.
            std::string gap;
            bool gap_ok = at_known_ && row_ == r && col_ < c;
            for (int g = col_; gap_ok && g < c; ++g) {
                const EmulatedCell& cell = at(after, r, g);
                gap_ok = cell.bg == pen_.bg && (cell.glyph == U' ' || (cell.fg == pen_.fg && cell.bold == pen_.bold));
                gap += quorvan::utf8_of(cell.glyph);
            }
            bytes += move_cost(r, c, gap_ok ? &gap : nullptr);
            // A run of one glyph in one look.
            const EmulatedCell& cell = at(after, r, c);
            int run = 1;
            while (c + run <= last && !visibly_same(at(shown, r, c + run), at(after, r, c + run)) &&
                   visibly_same(at(after, r, c + run), cell) && at(after, r, c + run).glyph == cell.glyph) {
                ++run;
            }
            bytes += pen_for(cell) + glyph_bytes(cell);
            if (run > 1) {
                const std::size_t one_by_one = glyph_bytes(cell) * static_cast<std::size_t>(run - 1);
                const std::size_t repeated = s_->rep.empty() ? one_by_one : param(s_->rep, 'x', run).size() - 1;
                bytes += std::min(one_by_one, repeated);
            }
            c += run;
            col_ = c;
            if (col_ > cols) at_known_ = false;
        }
        return bytes;
    }

    const Strings* s_;
    Pen pen_;
    int row_ = 0, col_ = 0;
    bool at_known_ = false;
};

// ---------------------------------------------------------------- the run

struct Transition {
    std::string what;      // what the key did
    std::size_t sent = 0;  // bytes the program wrote
    std::size_t fewest = 0;
};

double baud_9600(std::size_t bytes) { return static_cast<double>(bytes) / 960.0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s QUORVAN\n", argv[0]);
        return 2;
    }
    const Strings strings = load_strings("xterm-256color");
    Greedy greedy(strings);
    EmulatedTerminal emulator(rows, cols, true);

    // Each key, and what its transition is called when it is one worth naming.
    struct Step {
        std::string keys;
        const char* name;
    };
    std::vector<Step> steps;
    const auto type = [&](const std::string& text, const char* last_name = nullptr) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            steps.push_back({std::string(1, text[i]), i + 1 == text.size() ? last_name : nullptr});
        }
    };
    type("n\r", "the first form");
    type("223 Rem\r55\r.224\r3200\r1.5\r200\r300\r");
    type("8\r", "the coefficient prompt");
    type(".25");
    type("\r", "a load's results, far layout");
    type("n\r");
    type("y\r", "the second form");
    type("308 Win\r150\r.308\r2800\r1.5\r200\r50\r");
    type("4\r", "a load's results, near layout");
    type("n\r");
    type("n\r", "the end");

    bench::PtyProgram program(argv[1], bench::environment());
    if (!program.wait_for_output("instructions")) {
        std::fprintf(stderr, "output_bench: no title screen\n");
        return 1;
    }
    program.read_until_quiet(std::chrono::milliseconds(100));
    std::vector<Transition> transitions;
    Grid before{};
    {
        emulator.feed(program.output());
        const Grid after = grid_of(emulator);
        transitions.push_back({"the title", program.output().size(),
                               greedy.cost(nullptr, after, emulator.cursor_row(), emulator.cursor_col())});
        before = after;
    }
    std::size_t largest_echo_sent = 0, largest_echo_fewest = 0;
    int echoes = 0;
    for (const Step& step : steps) {
        const std::size_t from = program.output().size();
        program.send(step.keys);
        program.read_until_quiet(std::chrono::milliseconds(60));
        const std::string bytes = program.output().substr(from);
        emulator.feed(bytes);
        const Grid after = grid_of(emulator);
        const std::size_t fewest = greedy.cost(&before, after, emulator.cursor_row(), emulator.cursor_col());
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i) changed += visibly_same(before[i], after[i]) ? 0 : 1;
        if (changed == 1 && step.keys[0] != '\r') {
            ++echoes;
            largest_echo_sent = std::max(largest_echo_sent, bytes.size());
            largest_echo_fewest = std::max(largest_echo_fewest, fewest);
        }
        transitions.push_back({step.name != nullptr ? step.name : "", bytes.size(), fewest});
        before = after;
    }
    for (const std::string& sequence : emulator.unhandled) {
        // The window title's stack, which xterm's alternate screen pushes and pops
        if (sequence == "CSI 22;0;0 t" || sequence == "CSI 23;0;0 t") continue;
        std::fprintf(stderr, "output_bench: the emulator did not act on %s\n", sequence.c_str());
    }

    std::printf("%-34s %8s %8s %7s %10s %10s\n", "transition (xterm-256color)", "sent", "fewest", "ratio", "9600 sent",
                "9600 few");
    std::size_t total_sent = 0, total_fewest = 0;
    for (const Transition& t : transitions) {
        total_sent += t.sent;
        total_fewest += t.fewest;
        if (t.what.empty()) continue;
        std::printf("%-34s %6zu B %6zu B %7.2f %8.2f s %8.2f s\n", t.what.c_str(), t.sent, t.fewest,
                    static_cast<double>(t.sent) / static_cast<double>(std::max<std::size_t>(t.fewest, 1)),
                    baud_9600(t.sent), baud_9600(t.fewest));
    }
    std::printf(
        "%-34s %6zu B %6zu B %7.2f %8.3f s %8.3f s\n", "one typed key's echo (largest)", largest_echo_sent,
        largest_echo_fewest,
        static_cast<double>(largest_echo_sent) / static_cast<double>(std::max<std::size_t>(largest_echo_fewest, 1)),
        baud_9600(largest_echo_sent), baud_9600(largest_echo_fewest));
    std::printf("%-34s %6zu B %6zu B %7.2f %8.2f s %8.2f s\n", "the whole run", total_sent, total_fewest,
                static_cast<double>(total_sent) / static_cast<double>(std::max<std::size_t>(total_fewest, 1)),
                baud_9600(total_sent), baud_9600(total_fewest));
    std::printf("(%zu transitions, %d of them echoes of one typed key)\n", transitions.size(), echoes);
    return 0;
}
