// The printer channel: items to bytes, the 80-column rule, CR LF, and the state of
// the bytes really sent when a fault stops a statement.
#include "printer/printer.h"

#include <cstdint>

#include "printer/printer_port.h"

namespace quorvan {

namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

// The column count and the flag after a byte.
struct ChannelState {
    int column = 0;                 // printable characters since the last line end
    bool last_byte_was_cr = false;  // a line feed now would be a second one
    bool line_feed_owed = false;    // a carriage return went out without its line feed
};

// The bytes of one statement, with the channel's state after each of them, so that a
// statement cut short by a fault leaves the state of what was really sent.
class StatementBytes {
public:
    explicit StatementBytes(ChannelState start) : state_(start) {
        // A fault that took a carriage return but not its line feed: the line feed goes
        // first, or the next line would be printed over the last one.
        if (state_.line_feed_owed) {
            send(line_feed);
            state_.last_byte_was_cr = true;
            after_.back() = state_;
        }
    }

    // One byte as the channel sends it: a carriage return takes its line feed with it,
    // a line feed right after a carriage return is not sent again, and the 80th
    // printable character of a line ends the line.
    void put(std::uint8_t code) {
        if (code == line_feed && state_.last_byte_was_cr) {
            state_.last_byte_was_cr = false;
            return;
        }
        if (code == carriage_return) {
            send(carriage_return);
            send(line_feed);
            state_.last_byte_was_cr = true;
            after_.back() = state_;
            return;
        }
        send(code);
        if (state_.column == printer_width) put(carriage_return);
    }

    void put_line_end() {
        put(carriage_return);
        put(line_feed);
    }

    void put_item(const PrintItem& item) {
        const std::string text = item_text(item);
        if (obeys_fit_rule(item) && needs_line_end_first(text.size(), state_.column, printer_width)) {
            put_line_end();
        }
        for (char c : text) put(static_cast<std::uint8_t>(c));
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const ChannelState& final_state() const { return state_; }
    // The state once the first `count` bytes are sent.
    ChannelState state_after(std::size_t count, ChannelState start) const {
        return count == 0 ? start : after_[count - 1];
    }

private:
    void send(std::uint8_t code) {
        state_.last_byte_was_cr = false;
        state_.line_feed_owed = code == carriage_return;
        if (code == carriage_return) state_.column = 0;
        if (code >= 32) ++state_.column;
        bytes_.push_back(code);
        after_.push_back(state_);
    }

    ChannelState state_;               // after the last byte so far
    std::vector<std::uint8_t> bytes_;  // what goes to the port
    std::vector<ChannelState> after_;  // the state after each byte of bytes_
};

}  // namespace

std::optional<PrinterError> print_line_to_printer(Printer& printer, const std::vector<PrintItem>& items,
                                                  bool line_end) {
    const ChannelState start{printer.column, printer.last_byte_was_cr, printer.line_feed_owed};
    StatementBytes statement(start);
    for (const PrintItem& item : items) statement.put_item(item);
    if (line_end) statement.put_line_end();

    ChannelState reached = statement.final_state();
    std::optional<PrinterError> fault;
    if (!statement.bytes().empty()) {
        const PortWrite written = printer.port.write(statement.bytes());
        if (written.fault) {
            fault = written.fault;
            reached = written.taken_back
                          ? ChannelState{printer.job_column, printer.job_last_byte_was_cr, printer.job_line_feed_owed}
                          : statement.state_after(written.accepted, start);
        }
    }
    printer.column = reached.column;
    printer.last_byte_was_cr = reached.last_byte_was_cr;
    printer.line_feed_owed = reached.line_feed_owed;
    return fault;
}

void begin_printer_job(Printer& printer, std::string_view title) {
    printer.job_column = printer.column;
    printer.job_last_byte_was_cr = printer.last_byte_was_cr;
    printer.job_line_feed_owed = printer.line_feed_owed;
    printer.port.begin_job(title);
}

std::optional<PrinterError> end_printer_job(Printer& printer) { return printer.port.end_job(); }

}  // namespace quorvan
