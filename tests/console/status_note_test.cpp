// A note as a line of the status line.
#include "console/status_note.h"

#include <string>

#include <gtest/gtest.h>

namespace quorvan {
namespace {

// A subject too long loses its middle, never the words around it; a byte the screen
// cannot show becomes '?', a whole UTF-8 character one '?'.
TEST(NoteText, FitsItsWidthKeepingTheWordsAndShowsOnlyPrintableBytes) {
    const std::string deep = "/home/u/" + std::string(60, 'd') + "/inserts.txt";
    struct Case {
        const char* name;      // what the case shows
        std::string lead;      // before the note
        StatusNote note;       // what the port said
        std::size_t width;     // room on the line
        std::string expected;  // the line
    };
    const Case cases[] = {
        {"fits", "Insert ", {"appended to ", "/home/u/inserts.txt", ""}, 78, "Insert appended to /home/u/inserts.txt"},
        {"long subject",
         "Insert ",
         {"appended to ", deep, ""},
         60,
         "Insert appended to /home/u/ddddddddddd...ddddddd/inserts.txt"},
        {"long reason path",
         "",
         {"", deep, ": No such file or directory"},
         53,
         "/home/u/ddd.../inserts.txt: No such file or directory"},
        {"control codes", "", {"", "/tmp/a\tb\x1b[2J", ": Is a directory"}, 78, "/tmp/a?b?[2J: Is a directory"},
        {"UTF-8 and a stray byte",
         "Insert ",
         {"sent to ", "/home/j\xc3\xbcrgen/\xe2\x86\x92\xff", ""},
         78,
         "Insert sent to /home/j?rgen/??"},
        {"no room for the subject", "Insert ", {"printed on ", "Office", " (job 12)"}, 20, "Insert printed on Of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = note_text(c.lead, c.note, c.width);
        EXPECT_EQ(line, c.expected);
        EXPECT_LE(line.size(), c.width);
    }
}

}  // namespace
}  // namespace quorvan
