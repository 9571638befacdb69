// The command line: a small table of options and subcommands; without arguments the
// real terminal (without colours under NO_COLOR) and the printer port (QUORVAN_PRINTER)
// for the session.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_command.h"
#include "card/card_command.h"
#include "console/console.h"
#include "console/printable.h"
#include "printer/printer_setting.h"
#include "session/book_card.h"
#include "session/book_compare.h"
#include "session/book_truing.h"
#include "session/session.h"
#include "terminal/host_terminal.h"
#include "version.h"

namespace {

constexpr int status_wrong_usage = 2;
constexpr int status_internal_failure = 70;

// Printed through data() by stdio calls that stop at a null character, so it must stay a whole
// literal; a view cut from a longer text would print on past its end. The closing newline matters
// too, as no caller adds one.
constexpr std::string_view usage_line =
    "Usage: quorvan [--help | --version]\n"
    "       quorvan card OPTIONS\n"
    "       quorvan book [--format text|csv|json | import FILE | remove ID]\n";

// What --help prints after the usage line.
constexpr std::string_view help_text = R"help(
An exterior-ballistics calculator for rifle hand-loaders. It asks for one load at a
time (cartridge, bullet weight and diameter, muzzle velocity, sight height, zero and
target ranges), finds the bullet's ballistic coefficient in its catalogue, draws the
trajectory on an 80 x 25 colour text screen and, on request, prints a data insert for
the ammunition box. Without arguments it runs in the terminal it is started from,
which must be at least 80 x 24.

Leaving it: answer anything but y to "Another bullet (y/N)"; Ctrl+C at an entry ends
it at once ("*Break*"); Ctrl+Z stops it, and the shell's fg brings it back.

Commands:
  card OPTIONS  the range card of one load (velocity, energy, path, come-up, time of
                flight and wind drift at every step of range) on standard output, no
                screen; quorvan card --help lists its options
  book          the load book: every load computed, kept across runs, as a table
                (--format csv or json writes them all), import FILE adds such a
                file's loads, remove ID removes one; quorvan book --help says more

Options:
  -h, --help  show this summary and exit
  --version   show the version and exit

Environment:
  QUORVAN_PRINTER   where the insert is printed:
                      unset or empty   /dev/lp0 where it exists, else the print
                                       spooler's default queue
                      a path           a printer device or FIFO (/dev/usb/lp0) that
                                       takes the bytes, or a file each insert is
                                       appended to
                      cups:QUEUE       a job on that print spooler queue
                      cups:            a job on the spooler's default queue
  QUORVAN_BOOK      the load book's file; set and empty: no book is kept or read.
                    Unset: $XDG_DATA_HOME/quorvan/book.sqlite, or
                    ~/.local/share/quorvan/book.sqlite
  NO_COLOR          set and not empty: the screen without colours

Exit status:
  0     the program ended as asked (also after Ctrl+C), or --help, --version
        (quorvan card: 0 for the whole table, 1 when it stops before a range beyond
        the model's reach, 2 for bad input; quorvan book: 1 when the book cannot
        be used, 2 for bad input or no such load)
  1     standard input ended (keys from a pipe or file ran out)
  2     a wrong command line, or a terminal that cannot be used
  70    an internal failure
  129   the terminal went away (hang-up)
  130, 131, 143   ended by SIGINT, SIGQUIT, SIGTERM
)help";

// ---------------------------------------------------------------------------
// What the command line can ask for
// ---------------------------------------------------------------------------

using Arguments = std::span<const std::string_view>;  // what follows the option or subcommand
using Action = int (*)(Arguments arguments);

struct CommandLineEntry {
    // Compared whole with the first argument: "--help=x" matches no entry. A leading "-" also
    // makes the entry refuse further arguments.
    std::string_view name;  // "--help", or a subcommand's word
    Action action;          // runs it; returns the exit status
};

int show_help(Arguments /*arguments*/) {
    std::fputs(usage_line.data(), stdout);
    std::fputs(help_text.data(), stdout);
    // The text may still sit in stdio's buffer, where a full disk or a closed pipe has not shown
    // yet. Flushing here brings such a failure out while the exit status can still tell of it.
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int show_version(Arguments /*arguments*/) {
    // A "%s" argument has to be a null-terminated pointer; a string_view could not be passed here
    // as it is.
    std::printf("quorvan %s\n", quorvan::program_version);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

// `quorvan card ...`: the range card on standard output.
int run_card(Arguments arguments) {
    const int status =
        quorvan::asks_for_book_card(arguments)
            ? quorvan::run_book_card(arguments, quorvan::book_place_from_environment(), std::cout, std::cerr)
            : quorvan::run_card_command(arguments, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : EXIT_FAILURE;
}

// `quorvan book ...`: the load book on standard output.
int run_book(Arguments arguments) {
    const quorvan::BookPlace place = quorvan::book_place_from_environment();
    const std::string_view word = arguments.empty() ? std::string_view() : arguments.front();
    const int status = word == "compare" ? quorvan::run_book_compare(arguments.subspan(1), place, std::cout, std::cerr)
                       : word == "true"  ? quorvan::run_book_true(arguments.subspan(1), place, std::cout, std::cerr)
                                         : quorvan::run_book_command(arguments, place, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : EXIT_FAILURE;
}

// The options, and the subcommands under their word; each entry gets what follows it on
// the command line. An option of this table takes nothing more.
constexpr CommandLineEntry command_line_table[] = {
    {"--help", show_help}, {"-h", show_help}, {"--version", show_version}, {"card", run_card}, {"book", run_book},
};
// The entries that take no further arguments.
bool takes_no_arguments(std::string_view name) { return name.starts_with("-"); }

// The program itself: the session on the real terminal.
int run_program() {
    const quorvan::PrinterSetting printer = quorvan::parse_printer_setting(std::getenv("QUORVAN_PRINTER"));
    const quorvan::TerminalOptions terminal_options{.monochrome = quorvan::no_colour_asked(std::getenv("NO_COLOR"))};
    return quorvan::run_on_terminal(
        [&](quorvan::Terminal& terminal) {
            const std::unique_ptr<quorvan::PrinterPort> port =
                quorvan::make_printer_port(printer, terminal.signal_watch());
            quorvan::Console console(terminal);
            quorvan::LoadBook book(quorvan::book_place_from_environment());
            book.watch_waits(terminal.signal_watch());
            return quorvan::run_session(console, *port, book);
        },
        terminal_options);
}

// Expects a message without a newline. It writes to stderr, so that redirected output such as a
// CSV table never holds the complaint, and hands back the status for main to return.
int wrong_usage(const std::string& message) {
    std::fprintf(stderr, "quorvan: %s\n%s", message.c_str(), usage_line.data());
    return status_wrong_usage;
}

// The command line read and the command run.
int run_command_line(const std::vector<std::string_view>& arguments) {
    if (arguments.empty()) return run_program();
    for (const CommandLineEntry& entry : command_line_table) {
        if (arguments[0] != entry.name) continue;
        const Arguments rest = Arguments(arguments).subspan(1);
        if (!rest.empty() && takes_no_arguments(entry.name)) {
            return wrong_usage(std::string(entry.name) + " takes no arguments, not '" + quorvan::printable(rest[0]) +
                               "'");
        }
        return entry.action(rest);
    }
    const std::string_view first = arguments[0];
    return wrong_usage((first.starts_with("-") ? "unknown option '" : "unknown argument '") +
                       quorvan::printable(first) + "'");
}

// A failure nothing below expected (memory running out in a command, a fault of the
// library) ends the program with the status of an internal failure and says so, rather
// than aborting.
int internal_failure(const char* what) {
    std::fprintf(stderr, "quorvan: internal failure: %s\n", quorvan::printable(what).c_str());
    return status_internal_failure;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return run_command_line(arguments);
    } catch (const std::bad_alloc&) {
        return internal_failure("out of memory");
    } catch (const std::exception& e) {
        return internal_failure(e.what());
    } catch (...) {
        return internal_failure("an unexpected failure");
    }
}
