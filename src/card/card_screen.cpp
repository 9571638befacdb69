// The range card on the screen: its drawing and its table of keys.
#include "card/card_screen.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card/card_hit_settings.h"
#include "card/card_hunting_settings.h"
#include "card/card_long_range_settings.h"
#include "card/card_pdf_file.h"
#include "card/card_printing.h"
#include "card/card_settings.h"
#include "card/card_truing.h"
#include "console/key_table.h"
#include "console/keys.h"

namespace quorvan {

namespace {

constexpr std::string_view key_list_title = "RANGE CARD KEYS";

// Rows 1 to 24 on the screen, in their colours, over a cleared screen.
void draw_lines(Console& console, const std::vector<CardLine>& lines) {
    console.set_colours(card_ink, card_paper);
    console.clear_screen();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const CardPiece& piece : lines[i]) {
            // A piece runs to column 79 at most (a long cartridge is cut there).
            const int room = last_card_column - piece.column + 1;
            if (room <= 0 || piece.text.empty()) continue;
            console.locate(static_cast<int>(i) + 1, piece.column);
            console.set_colours(piece.colour, card_paper);
            console.print_text(std::string_view(piece.text).substr(0, static_cast<std::size_t>(room)), false);
        }
    }
    console.set_colours(card_ink, card_paper);
    console.locate(card_keys_row, last_card_column);
}

std::vector<KeyHint> card_hints();

// Row 25: the view of the table's columns, where it is not the one the card opens with,
// the columns the rows shown leave no room for, and the keys that open the card's further
// settings.
void show_column_view(Console& console, const CardView& view, const CardTable& table) {
    std::string status = view.columns != 0 ? "Columns: " + std::string(column_view(view).name) : "";
    // The come-ups in clicks are counted in the scope's clicks, which K changes.
    if (!column_view(view).clicks.empty()) status += " of " + std::string(view.click->name) + " (K)";
    const std::vector<CardColumn> all = view_columns(column_view(view), view.units);
    std::string left_out;
    for (std::size_t i = table.columns().size(); i < all.size(); ++i) {
        left_out += (left_out.empty() ? "" : ", ") + std::string(all[i].heading);
        if (!all[i].unit.empty() && all[i].quantity == Quantity::none) left_out += " " + std::string(all[i].unit);
    }
    if (!left_out.empty()) status += (status.empty() ? "" : "; ") + left_out + " left out: too wide";
    if (!status.empty()) console.set_status(status);
    // The keys take what room the message leaves them, the lower ranks first.
    constexpr std::size_t gap = 2;
    const std::size_t room = status.empty() ? status_room : status_room - std::min(status_room, status.size() + gap);
    console.show_keys(status_hints(card_hints(), room));
}

// The card as its keys work on it while it is open.
class OpenCard {
public:
    OpenCard(Console& console, Printer& printer, const LoadData& load, CardView& view)
        : console_(console), printer_(printer), load_(load), view_(view) {}

    Console& console() { return console_; }
    Printer& printer() { return printer_; }
    const LoadData& load() const { return load_; }
    CardView& view() { return view_; }

    // The table of the card as it stands, worked out again after a change.
    CardTable& table() {
        if (!table_) table_.emplace(load_, view_);
        return *table_;
    }
    // More than the scroll changed: the ranges, the figures or the heading may have.
    void forget_table() { table_.reset(); }

    // Draws the card where it is not drawn as it stands.
    void settle();
    void mark_stale() { stale_ = true; }

    // A note for row 25 in place of the view's, until the next key.
    void say(CardFileNote note) { said_ = std::move(note); }
    bool has_said() const { return said_.has_value(); }
    void forget_said() { said_.reset(); }

    // The table moved by `rows`; false where it is at its end.
    bool moved(int rows) {
        const int first = clamped_first(view_.first + rows, table().size());
        if (first == view_.first) return false;
        view_.first = first;
        return true;
    }

private:
    Console& console_;
    Printer& printer_;
    const LoadData& load_;
    CardView& view_;
    std::optional<CardTable> table_;    // kept while only the scroll changes
    bool stale_ = true;                 // the screen is not the card as it stands
    std::optional<CardFileNote> said_;  // row 25's note, until the next key
};

using CardKey = KeyRow<OpenCard>;

std::vector<Key> letter(char lower) { return {char_key(lower), char_key(static_cast<char>(lower - 'a' + 'A'))}; }

KeyOutcome leave(OpenCard&, const Key&) { return KeyOutcome::closes; }
KeyOutcome scrolled(bool moved) { return moved ? KeyOutcome::done : KeyOutcome::refused; }
KeyOutcome row_up(OpenCard& card, const Key&) { return scrolled(card.moved(-1)); }
KeyOutcome row_down(OpenCard& card, const Key&) { return scrolled(card.moved(1)); }
KeyOutcome page_up(OpenCard& card, const Key&) { return scrolled(card.moved(-card_table_rows)); }
KeyOutcome page_down(OpenCard& card, const Key&) { return scrolled(card.moved(card_table_rows)); }
// The card after a change of more than the scroll.
KeyOutcome changed(OpenCard& card) {
    card.forget_table();
    return KeyOutcome::done;
}
KeyOutcome longer_step(OpenCard& card, const Key&) {
    return change_step(card.load(), card.view(), 1) ? changed(card) : KeyOutcome::refused;
}
KeyOutcome shorter_step(OpenCard& card, const Key&) {
    return change_step(card.load(), card.view(), -1) ? changed(card) : KeyOutcome::refused;
}
KeyOutcome wind(OpenCard& card, const Key&) {
    card.settle();
    if (ask_wind(card.console(), card.view())) ask_wind_direction(card.console(), card.view());
    return changed(card);
}
KeyOutcome model(OpenCard& card, const Key&) {
    card.settle();
    ask_model_beside_truing(card.console(), card.load(), card.view());
    return changed(card);
}
KeyOutcome air(OpenCard& card, const Key&) {
    card.settle();
    ask_air(card.console(), card.view());
    return changed(card);
}
KeyOutcome velocity(OpenCard& card, const Key&) {
    card.settle();
    ask_velocity_beside_truing(card.console(), card.load(), card.view());
    return changed(card);
}
KeyOutcome rifle(OpenCard& card, const Key&) {
    card.settle();
    ask_rifle(card.console(), card.load(), card.view());
    return changed(card);
}
KeyOutcome place(OpenCard& card, const Key&) {
    card.settle();
    ask_place(card.console(), card.view());
    return changed(card);
}
KeyOutcome angle(OpenCard& card, const Key&) {
    card.settle();
    ask_angle(card.console(), card.view());
    return changed(card);
}
KeyOutcome truing(OpenCard& card, const Key&) {
    card.settle();
    run_card_truing(card.console(), card.load(), card.view());
    return changed(card);
}
KeyOutcome target(OpenCard& card, const Key&) {
    card.settle();
    ask_hit(card.console(), card.view());
    return changed(card);
}
KeyOutcome units(OpenCard& card, const Key&) {
    change_units(card.load(), card.view());
    return changed(card);
}
KeyOutcome columns(OpenCard& card, const Key&) {
    next_column_view(card.view());
    return changed(card);
}
KeyOutcome print(OpenCard& card, const Key&) {
    card.settle();
    card.view().message = "Printing the card";
    draw_range_card(card.console(), card.load(), card.view());
    card.console().present();
    print_card(card.console(), card.printer(), card.load(), card.view());
    return changed(card);
}
KeyOutcome clicks(OpenCard& card, const Key&) {
    next_card_click(card.view());
    return changed(card);
}
KeyOutcome limits(OpenCard& card, const Key&) {
    card.settle();
    ask_limits(card.console(), card.view());
    return changed(card);
}
KeyOutcome vital(OpenCard& card, const Key&) {
    card.settle();
    ask_vital(card.console(), card.view());
    return changed(card);
}
KeyOutcome pdf_file(OpenCard& card, const Key&) {
    card.settle();
    if (std::optional<CardFileNote> note = ask_card_pdf(card.console(), card.load(), card.view())) {
        card.say(std::move(*note));
    }
    card.mark_stale();
    return KeyOutcome::done;
}
KeyOutcome list_keys(OpenCard& card, const Key&);

// Every key of the card, in the order of its line of keys on row 24 (the scroll's and
// the step's keys named together on the first). C and F1 are named in F1's list, and on
// row 25 beside the name of a view other than the first.
std::span<const CardKey> card_keys() {
    constexpr HintPlace line = HintPlace::screen;
    static const CardKey keys[] = {
        {{keys::up}, nullptr, "Up", "the table a row up", "Up Dn PgUp PgDn +-", line, 0, row_up},
        {{keys::down}, nullptr, "Dn", "the table a row down", "", line, 0, row_down},
        {{scan_key(scan::page_up)}, nullptr, "PgUp", "the table a page up", "", line, 0, page_up},
        {{scan_key(scan::page_down)}, nullptr, "PgDn", "the table a page down", "", line, 0, page_down},
        {{char_key('+')}, nullptr, "+", "a longer step between the rows", "", line, 0, longer_step},
        {{char_key('-')}, nullptr, "-", "a shorter step between the rows", "", line, 0, shorter_step},
        {letter('w'), nullptr, "W", "the wind's speed, then where it blows from", "W wind", line, 0, wind},
        {letter('m'), nullptr, "M", "the model: the closed form, then each drag model", "M model", line, 0, model},
        {letter('a'), nullptr, "A", "the air: its temperature, pressure, humidity", "A air", line, 0, air},
        {letter('v'), nullptr, "V", "the muzzle velocity", "V velocity", line, 0, velocity},
        {letter('u'), nullptr, "U", "imperial or metric units", "U units", line, 0, units},
        {letter('p'), nullptr, "P", "the card on the printer", "P print", line, 0, print},
        {letter('c'), nullptr, "C", "the next view of the table's columns", "C columns", HintPlace::none, 0, columns},
        {letter('r'), nullptr, "R", "the rifle: its twist, then the bullet's length", "R rifle", HintPlace::status, 1,
         rifle},
        {letter('l'), nullptr, "L", "the place: the latitude, then the azimuth of fire", "L place", HintPlace::status,
         1, place},
        {letter('h'), nullptr, "H", "the shot's angle up or down a hill", "H angle", HintPlace::status, 1, angle},
        {letter('t'), nullptr, "T", "the velocity or coefficient trued to what hit", "T truing", HintPlace::status, 1,
         truing},
        {letter('g'), nullptr, "G", "the target and the shot's uncertainties", "G target", HintPlace::none, 0, target},
        {letter('k'), nullptr, "K", "the scope's click value: the come-ups in clicks", "K clicks", HintPlace::status, 3,
         clicks},
        {letter('e'), nullptr, "E", "a hunter's least energy, then velocity", "E limits", HintPlace::status, 3, limits},
        {letter('z'), nullptr, "Z", "the vital zone: the maximum point-blank range", "Z zone", HintPlace::status, 3,
         vital},
        {letter('f'), nullptr, "F", "the card as a PDF, written to a file", "F PDF", HintPlace::status, 2, pdf_file},
        {{key_list_key}, nullptr, "F1", "this list of the card's keys", key_list_hint, HintPlace::status, 0, list_keys},
        {{keys::escape, keys::enter}, nullptr, "Esc", "back to the results (Enter too)", "Esc", line, 0, leave},
    };
    return keys;
}

std::vector<KeyHint> card_hints() { return key_hints(card_keys()); }

KeyOutcome list_keys(OpenCard& card, const Key&) {
    card.settle();
    const std::vector<KeyHint> hints = card_hints();
    show_key_list(card.console(), key_list_title, hints);
    return KeyOutcome::done;
}

// Rows 1 to 24: the card's lines and the keys.
std::vector<CardLine> screen_lines(CardTable& table, const CardView& view) {
    std::vector<CardLine> lines = table.lines(view);
    const std::vector<KeyHint> hints = card_hints();
    lines.push_back({{card_left_margin, card_ink, hint_line(hints, HintPlace::screen)}});
    return lines;
}

void OpenCard::settle() {
    if (!stale_) return;
    draw_lines(console_, screen_lines(table(), view_));
    show_column_view(console_, view_, table());
    if (said_) console_.set_status(said_->lead, said_->note);
    stale_ = false;
}

}  // namespace

void draw_range_card(Console& console, const LoadData& load, const CardView& view) {
    CardTable table(load, view);
    draw_lines(console, screen_lines(table, view));
    show_column_view(console, view, table);
}

void run_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view) {
    // The card is drawn when no key waits: a burst of keys (a paste, a held key) is taken
    // whole and drawn once, and a key that changes nothing draws nothing. The ranges are
    // worked out again only when more than the scroll changed.
    OpenCard card(console, printer, load, view);
    card.settle();  // the card at once, whatever keys wait
    for (;;) {
        if (!console.key_waiting()) card.settle();
        const Key key = console.wait_key();
        if (!view.message.empty() || card.has_said()) card.mark_stale();  // a message stands until the next key
        view.message.clear();
        card.forget_said();
        switch (act_on_key(card_keys(), card, key)) {
        case KeyOutcome::closes:
            return;
        case KeyOutcome::refused:
            console.bell();
            continue;
        case KeyOutcome::done:
            break;
        }
        card.mark_stale();
    }
}

}  // namespace quorvan
