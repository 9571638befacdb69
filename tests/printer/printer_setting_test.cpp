// QUORVAN_PRINTER's three forms.
#include "printer/printer_setting.h"

#include <string>

#include <gtest/gtest.h>

namespace quorvan {
namespace {

// Runs each row through parse_printer_setting and checks kind and name separately, so a mismatch
// in one row does not stop the rest.
TEST(PrinterSettingTest, ThreeForms) {
    struct Case {
        const char* value;          // QUORVAN_PRINTER, null when unset
        PrinterSetting::Kind kind;  // what it names
        std::string name;           // the path or queue
    };
    // A null value gives /dev/lp0 under its own kind, distinct from a named device. A path is kept
    // whole; "cups:Office" loses its prefix and names the queue "Office".
    const Case cases[] = {
        {nullptr, PrinterSetting::Kind::default_printer, "/dev/lp0"},
        {"", PrinterSetting::Kind::default_printer, "/dev/lp0"},
        {"/dev/usb/lp0", PrinterSetting::Kind::device, "/dev/usb/lp0"},
        {"/home/me/inserts.txt", PrinterSetting::Kind::device, "/home/me/inserts.txt"},
        {"cups:Office", PrinterSetting::Kind::spooler, "Office"},
        {"cups:", PrinterSetting::Kind::spooler, ""},
    };
    for (const Case& c : cases) {
        // Null gets a label so that a failure names the unset row.
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const PrinterSetting setting = parse_printer_setting(c.value);
        EXPECT_EQ(setting.kind, c.kind);
        EXPECT_EQ(setting.name, c.name);
    }
}

}  // namespace
}  // namespace quorvan
