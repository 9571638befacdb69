// Fuzzes `quorvan card` with whole command lines, one argument per line of the input.
//
// Checked beyond "no crash":
// - the status is 0, 1 or 2;
// - status 2 writes nothing to standard output and one message, "quorvan card: ...",
//   to standard error; status 0 writes nothing to standard error; status 1 names the
//   range the table stops before, or refuses a closed form zeroed past its reach with
//   no table;
// - CSV is its header (its first field the range in its unit) and lines of as many
//   fields as the header names, at most 1000 ranges of the step besides the zero range
//   and the last, the ranges in increasing order.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_command.h"
#include "card/card_model.h"
#include "fuzz_check.h"

// The font library that cairo loads for --format pdf keeps a few hundred bytes of its
// configuration with no pointer left to them: its own, not the card's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using quorvan::fuzz::require;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void check_csv(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    require(!lines.empty() && (lines[0].starts_with("range_yd,") || lines[0].starts_with("range_m,")),
            "CSV begins with its header");
    // At most 1000 ranges of the step, and the zero range and the last range beside them.
    require(lines.size() <= 1 + 1000 + 2, "at most 1000 rows of the step, the zero and the last");
    const auto commas_in = [](const std::string& line) {
        std::size_t commas = 0;
        for (char c : line) commas += c == ',' ? 1 : 0;
        return commas;
    };
    const std::size_t header_commas = commas_in(lines[0]);
    double previous = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        require(commas_in(lines[i]) == header_commas, "as many fields a row as the header names");
        const double range = std::stod(lines[i].substr(0, lines[i].find(',')));
        require(range > previous, "the ranges increase");
        previous = range;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = lines_of(input);
    std::vector<std::string_view> args(words.begin(), words.end());
    bool csv = false;
    bool help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") help = true;
        if (args[i] == "--format=csv" || (args[i] == "--format" && i + 1 < args.size() && args[i + 1] == "csv")) {
            csv = true;
        }
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = quorvan::run_card_command(args, out, err);
    require(status == 0 || status == 1 || status == 2, "the status is 0, 1 or 2");
    if (status == 2) {
        require(out.str().empty(), "bad input writes nothing to standard output");
        require(err.str().starts_with("quorvan card: ") && err.str().ends_with("\n"), "one message for bad input");
    } else if (status == 1) {
        const bool zero_refused =
            err.str() == "quorvan card: " + std::string(quorvan::zero_past_reach_reason) + "; --model g1 or g7\n";
        require(err.str().starts_with("quorvan card: the table stops before ") || zero_refused,
                "the range it stops before, or a zero past the closed form's reach");
        if (zero_refused) {
            require(out.str().empty(), "a zero past the closed form's reach writes no table");
            return 0;
        }
    } else {
        require(err.str().empty(), "a whole table has no message");
    }
    if (csv && !help && status != 2) check_csv(out.str());
    return 0;
}
