// The card's table laid out for what it holds: over a sweep of extreme loads (fast and
// slow, light and heavy, strong winds from every side, far ranges, every model, both
// systems of units) every figure of the text table, the paper and the screen ends under
// its heading with a blank before it, and the paper and the screen stay within their 80
// columns.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "card/card_fixture.h"
#include "card/card_paper.h"
#include "console/number_format.h"

namespace quorvan {
namespace {

using testing::CardRun;
using testing::glyph_rows;

// The columns of `line` where a word ends.
std::vector<std::size_t> word_ends(std::string_view line) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) ends.push_back(i);
    }
    return ends;
}

// Each row's words: as many figures as the headings, each ending where its heading ends
// (a row past the closed form's reach has its mark right after one), then the row's mark;
// a row without figures says so. No line is wider than `width` (0: any width).
void expect_aligned(const std::string& headings, const std::vector<std::string>& rows, std::size_t width) {
    const std::vector<std::size_t> edges = word_ends(headings);
    ASSERT_FALSE(edges.empty()) << headings;
    if (width != 0) {
        EXPECT_LE(headings.size(), width) << headings;
    }
    for (const std::string& row : rows) {
        if (width != 0) {
            EXPECT_LE(row.size(), width) << row;
        }
        if (row.empty() || row.find("no figures") != std::string::npos) continue;
        std::string figures = row;
        // The mark of a row past the closed form's reach follows its figure without a blank.
        for (std::size_t at; (at = figures.find("* ")) != std::string::npos || figures.ends_with('*');) {
            figures[at == std::string::npos ? figures.size() - 1 : at] = ' ';
        }
        // A come-up in clicks is one figure of two words: "U 12".
        for (std::size_t i = 0; i + 2 < figures.size(); ++i) {
            if (std::string_view("UDLR").find(figures[i]) != std::string_view::npos && figures[i + 1] == ' ' &&
                std::isdigit(static_cast<unsigned char>(figures[i + 2])) != 0) {
                figures[i + 1] = '_';
            }
        }
        const std::vector<std::size_t> ends = word_ends(figures);
        ASSERT_GE(ends.size(), edges.size()) << headings << "\n" << row;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            // The first such row of a table says enough.
            ASSERT_EQ(ends[i], edges[i]) << "figure " << i << " is not under its heading\n" << headings << "\n" << row;
        }
    }
}

struct Load {
    float velocity;
    float coefficient;
    float weight;
};
constexpr Load loads[] = {{4000, 0.1f, 1000}, {2650, 0.505f, 175}, {1400, 0.99f, 55}};
constexpr float winds[] = {20, 100};
constexpr float angles[] = {270, 45, 180};
constexpr const char* models[] = {"closed", "g1", "g7"};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

TEST(CardLayout, TheTextTableWidensForEveryFigure) {
    for (const Load& load : loads) {
        for (const float wind : winds) {
            for (const float angle : angles) {
                for (const char* model : models) {
                    for (const char* units : {"imperial", "metric"}) {
                        // The same load typed in either system's units, within the metric
                        // bounds' round numbers (4000 ft/s is 1219 m/s, 1000 gr 64.7 g).
                        const Units system = std::string_view(units) == "metric" ? Units::metric : Units::imperial;
                        const auto typed = [&](float program, Quantity quantity) {
                            const float value = in_units(program, quantity, system);
                            if (system == Units::imperial || quantity == Quantity::range) return float_text(value);
                            return float_text(quantity == Quantity::velocity ? std::round(value)
                                                                             : std::floor(value * 10) / 10);
                        };
                        const std::vector<std::string> args = {
                            "--velocity",    typed(load.velocity, Quantity::velocity),
                            "--coefficient", free_text(load.coefficient),
                            "--weight",      typed(load.weight, Quantity::weight),
                            "--wind",        free_text(wind),
                            "--wind-angle",  free_text(angle),
                            "--model",       model,
                            "--units",       units,
                            "--zero",        typed(100, Quantity::range),
                            "--to",          "3000",
                            "--step",        "250"};
                        const std::vector<std::string_view> views(args.begin(), args.end());
                        const testing::Outcome outcome = testing::run(views);
                        SCOPED_TRACE(outcome.out);
                        // A closed-form table that stops early is written as far as it goes.
                        ASSERT_NE(outcome.status, 2) << outcome.err;
                        const std::vector<std::string> lines = lines_of(outcome.out);
                        // The headings follow the blank after the load; the rows after the units.
                        std::size_t at = 0;
                        while (at < lines.size() && !lines[at].empty()) ++at;
                        ASSERT_LT(at + 2, lines.size());
                        std::vector<std::string> rows;
                        for (std::size_t i = at + 3; i < lines.size() && !lines[i].empty(); ++i) {
                            rows.push_back(lines[i]);
                        }
                        expect_aligned(lines[at + 1], rows, 0);
                    }
                }
            }
        }
    }
}

// The same loads on the card: each page of the screen in every view of the columns, and
// the paper.
TEST(CardLayout, TheScreenAndThePaperKeepTheirColumnsWithin80) {
    for (const Load& load : loads) {
        for (const float wind : winds) {
            for (const float angle : angles) {
                for (const CardModelKind kind : {CardModelKind::closed_form, CardModelKind::g1, CardModelKind::g7}) {
                    for (const Units units : {Units::imperial, Units::metric}) {
                        for (std::size_t view = 0; view < card_column_view_count; ++view) {
                            const LoadData data{"308 Win", load.weight,      0.308f, load.velocity, 1.5f, 100,
                                                3000,      load.coefficient, 8};
                            CardRun card(data);
                            card.view.units = units;
                            card.view.model.kind = kind;
                            card.view.model.wind_angle = angle;
                            card.view.wind = wind;
                            card.view.step = 100;
                            card.view.first = 0;
                            card.view.columns = view;
                            card.view.paper_date = "2027-01-04";
                            SCOPED_TRACE(free_text(load.velocity) + " fps, wind " + free_text(wind) + " from " +
                                         free_text(angle) + ", view " + std::to_string(view));
                            card.run({scan_key(scan::page_down), scan_key(scan::page_down)});
                            for (const Screen& s : card.terminal.waits) {
                                std::vector<std::string> rows;
                                for (int row = card_table_row; row < card_table_row + card_table_rows; ++row) {
                                    std::string line = glyph_rows(s, row, row);
                                    line.pop_back();
                                    rows.push_back(line);
                                }
                                std::string headings = glyph_rows(s, 5, 5);
                                headings.pop_back();
                                expect_aligned(headings, rows, last_card_column);
                            }
                            card.view.first = 0;
                            const std::vector<std::string> paper = card_paper_lines(data, card.view, "2027-01-04");
                            // The headings, their units and the rule, then the rows.
                            std::size_t at = 0;
                            while (at < paper.size() && !paper[at].starts_with(" Range")) ++at;
                            ASSERT_LT(at + 2, paper.size());
                            std::vector<std::string> rows;
                            for (std::size_t i = at + 3; i < paper.size() && !paper[i].empty(); ++i) {
                                if (paper[i].front() == '\f') break;
                                rows.push_back(paper[i]);
                            }
                            expect_aligned(paper[at], rows, last_card_column);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quorvan
