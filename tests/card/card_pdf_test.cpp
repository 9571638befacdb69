// The card as a PDF: read back with poppler's pdftotext, every row of the text table on
// its pages in order, the heading on each page, the paper's size, and the chart drawn
// as lines (its page has the chart's words and no image).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "card/card_fixture.h"
#include "card/card_options.h"
#include "support/temp_folder.h"

// The font library that cairo loads keeps a few hundred bytes of its configuration for
// the life of the process with no pointer left to them; under the leak checker that is
// its own, not the card's. Nothing else is let go.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace quorvan {
namespace {

using testing::Outcome;
using testing::run;

// What a command printed on its standard output.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::vector<std::string_view> long_card = {"--velocity", "2600",     "--zero",  "100",  "--coefficient",
                                                 ".365",       "--weight", "65",      "--to", "1000",
                                                 "--step",     "10",       "--model", "g1"};

std::vector<std::string_view> with(std::vector<std::string_view> args, std::vector<std::string_view> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CardPdf, EveryRowOfTheTableIsOnItsPagesAsText) {
    testing::TempFolder folder;
    const Outcome pdf = run(with(long_card, {"--format", "pdf", "--paper", "a4"}));
    ASSERT_EQ(pdf.status, card_status::done) << pdf.err;
    ASSERT_TRUE(pdf.out.starts_with("%PDF-"));
    testing::write_file(folder.path("card.pdf"), pdf.out);
    const std::string info = output_of("pdfinfo " + folder.path("card.pdf"));
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    // No picture anywhere: text and lines only.
    EXPECT_EQ(lines_of(output_of("pdfimages -list " + folder.path("card.pdf"))).size(), 2u);

    // The text table's rows, word for word, in the order of the PDF's text.
    const Outcome text = run(long_card);
    const std::vector<std::string> table = lines_of(text.out);
    const std::string read = output_of("pdftotext -raw " + folder.path("card.pdf") + " -");
    const std::vector<std::string> pages = [&] {
        std::vector<std::string> split;
        std::string::size_type from = 0;
        for (std::string::size_type at; (at = read.find('\f', from)) != std::string::npos; from = at + 1) {
            split.push_back(read.substr(from, at - from));
        }
        return split;
    }();
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::string> rows_read;
    for (std::size_t page = 0; page < 2; ++page) {
        const std::vector<std::string> lines = lines_of(pages[page]);
        ASSERT_GT(lines.size(), 6u);
        // The heading and the columns' names on every page.
        EXPECT_EQ(words_of(lines[0]), words_of("Range card page " + std::to_string(page + 1)));
        EXPECT_EQ(lines[1], table[1]);
        EXPECT_EQ(words_of(lines[3]), words_of(table[4]));
        for (std::size_t i = 5; i < lines.size(); ++i) rows_read.push_back(lines[i]);
    }
    std::vector<std::string> rows(table.begin() + 6, table.end());
    ASSERT_EQ(rows_read.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(words_of(rows_read[i]), words_of(rows[i])) << rows[i];
    EXPECT_NE(pages[2].find("Path above the line of sight (solid) and drift (dashed), in, against range, yd"),
              std::string::npos)
        << pages[2];
}

// A trued card says so on every page, with the zero day's shift, as the text card does.
TEST(CardPdf, TheTruedFigureAndTheZeroDayHeadEveryPage) {
    testing::TempFolder folder;
    const std::vector<std::string_view> solved =
        with(long_card, {"--velocity-at", "500:1900", "--solve", "coefficient", "--zero-temperature", "20"});
    const Outcome pdf = run(with(solved, {"--format", "pdf"}));
    ASSERT_EQ(pdf.status, card_status::done) << pdf.err;
    testing::write_file(folder.path("card.pdf"), pdf.out);
    const std::vector<std::string> text = lines_of(run(solved).out);
    ASSERT_GT(text.size(), 4u);
    ASSERT_TRUE(text[3].starts_with("Trued coefficient 0.5")) << text[3];
    ASSERT_TRUE(text[4].starts_with("Zero day 20 F: ")) << text[4];
    const std::string read = output_of("pdftotext -raw " + folder.path("card.pdf") + " -");
    int pages = 0;
    std::string::size_type from = 0;
    for (std::string::size_type at; (at = read.find('\f', from)) != std::string::npos; from = at + 1) {
        const std::vector<std::string> lines = lines_of(read.substr(from, at - from));
        if (lines.empty() || !lines[0].starts_with("Range card")) continue;  // the chart's page
        ++pages;
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(words_of(lines[3]), words_of(text[3]));
        EXPECT_EQ(words_of(lines[4]), words_of(text[4]));
    }
    EXPECT_GE(pages, 2);
}

// With a target the PDF carries the chance of a hit: its heading and its table's rows,
// word for word as the text card has them.
TEST(CardPdf, WithATargetItCarriesTheChanceOfAHit) {
    testing::TempFolder folder;
    const std::vector<std::string_view> aimed = {
        "--velocity", "2600", "--zero",   "100",   "--coefficient", ".365", "--to",    "600", "--step",    "50",
        "--model",    "g1",   "--target", "12x12", "--velocity-sd", "10",   "--group", "1",   "--samples", "1000"};
    const Outcome pdf = run(with(aimed, {"--format", "pdf"}));
    ASSERT_EQ(pdf.status, card_status::done) << pdf.err;
    testing::write_file(folder.path("card.pdf"), pdf.out);
    const std::string text = run(aimed).out;
    const std::string::size_type hits = text.find("Chance of a first hit\n");
    ASSERT_NE(hits, std::string::npos) << text;
    const std::vector<std::string> read = words_of(output_of("pdftotext -raw " + folder.path("card.pdf") + " -"));
    // The heading's line of the target and the draws, and the last row of the chance.
    for (const std::string& line : {lines_of(text)[3], lines_of(text.substr(hits)).back()}) {
        const std::vector<std::string> words = words_of(line);
        ASSERT_FALSE(words.empty());
        EXPECT_NE(std::search(read.begin(), read.end(), words.begin(), words.end()), read.end()) << line;
    }
    const std::vector<std::string> table = words_of(text.substr(hits));
    EXPECT_NE(std::search(read.begin(), read.end(), table.begin(), table.end()), read.end()) << text.substr(hits);
}

TEST(CardPdf, ThePaperIsLetterUnlessGivenOrTheLocaleSaysA4) {
    testing::TempFolder folder;
    const Outcome pdf =
        run({"--velocity", "2600", "--zero", "100", "--coefficient", ".365", "--format", "pdf", "--paper", "letter"});
    ASSERT_EQ(pdf.status, card_status::done) << pdf.err;
    testing::write_file(folder.path("card.pdf"), pdf.out);
    const std::string info = output_of("pdfinfo " + folder.path("card.pdf"));
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    // No locale named, or the C locale: US Letter. The environment is put back after.
    std::vector<std::pair<const char*, std::optional<std::string>>> kept;
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        kept.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    EXPECT_EQ(locale_paper(), PaperSize::letter);
    ::setenv("LC_PAPER", "C", 1);
    EXPECT_EQ(locale_paper(), PaperSize::letter);
    for (const auto& [name, value] : kept) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    const Outcome refused = run(with(long_card, {"--format", "pdf", "--paper", "a5"}));
    EXPECT_EQ(refused.status, card_status::bad_input);
    EXPECT_EQ(refused.err, "quorvan card: --paper 'a5': the papers are a4 and letter\n");
}

}  // namespace
}  // namespace quorvan
