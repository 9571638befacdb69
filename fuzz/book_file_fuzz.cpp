// Fuzzes the reading of a load book's file, CSV or JSON, as `quorvan book import` reads it.
//
// Checked beyond "no crash":
// - a refusal says where and what (its message is not empty);
// - an accepted file's loads pass the checks of a load read (and so hold no control
//   character and answers that the entries take);
// - the loads written as CSV and as JSON read back as the same loads, and written again
//   give the same bytes: what import takes, export gives back unchanged.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "book/book_files.h"
#include "fuzz_check.h"

namespace {

using quorvan::BookFileReading;
using quorvan::BookFileRefusal;
using quorvan::BookLoad;
using quorvan::fuzz::require;

const std::vector<BookLoad>* loads_of(const BookFileReading& reading) {
    if (const auto* refusal = std::get_if<BookFileRefusal>(&reading)) {
        require(!refusal->message.empty(), "a refusal says why");
        return nullptr;
    }
    return &std::get<std::vector<BookLoad>>(reading);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BookFileReading reading = quorvan::read_book_file(text);
    const std::vector<BookLoad>* loads = loads_of(reading);
    if (loads == nullptr) return 0;
    require(!quorvan::check_read_loads(*loads), "an accepted file passes the checks");
    for (bool csv : {true, false}) {
        std::ostringstream written;
        csv ? quorvan::write_book_csv(written, *loads) : quorvan::write_book_json(written, *loads);
        const BookFileReading again =
            csv ? quorvan::read_book_csv(written.str()) : quorvan::read_book_json(written.str());
        const std::vector<BookLoad>* read_back = loads_of(again);
        require(read_back != nullptr, "what was written reads back");
        require(*read_back == *loads, "the loads read back are the loads written");
        std::ostringstream rewritten;
        csv ? quorvan::write_book_csv(rewritten, *read_back) : quorvan::write_book_json(rewritten, *read_back);
        require(rewritten.str() == written.str(), "written again, the same bytes");
    }
    return 0;
}
