// The range card on the screen: its drawing and its keys.
#include "card/card_screen.h"

#include <optional>
#include <string_view>
#include <vector>

#include "card/card_printing.h"
#include "card/card_settings.h"
#include "console/keys.h"

namespace quorvan {

namespace {

const std::string_view keys_text = "Up Dn PgUp PgDn +-  W wind  M model  A air  V velocity  U units  P print  Esc";

constexpr Key page_up = scan_key(scan::page_up);
constexpr Key page_down = scan_key(scan::page_down);

// Rows 1 to 24: the card's lines and the keys.
std::vector<CardLine> screen_lines(CardTable& table, const CardView& view) {
    std::vector<CardLine> lines = table.lines(view);
    lines.push_back({{card_left_margin, card_ink, std::string(keys_text)}});
    return lines;
}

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

}  // namespace

void draw_range_card(Console& console, const LoadData& load, const CardView& view) {
    CardTable table(load, view);
    draw_lines(console, screen_lines(table, view));
}

void run_range_card(Console& console, Printer& printer, const LoadData& load, CardView& view) {
    // The card is drawn when no key waits: a burst of keys (a paste, a held key) is taken
    // whole and drawn once, and a key that changes nothing draws nothing. The ranges are
    // worked out again only when more than the scroll changed.
    bool stale = true;
    std::optional<CardTable> table;  // kept while only the scroll changes
    const auto settle = [&] {
        if (!stale) return;
        if (!table) table.emplace(load, view);
        draw_lines(console, screen_lines(*table, view));
        stale = false;
    };
    const auto moved = [&](int rows) {
        if (!table) table.emplace(load, view);
        const int first = clamped_first(view.first + rows, table->size());
        if (first == view.first) return false;
        view.first = first;
        return true;
    };
    settle();  // the card at once, whatever keys wait
    for (;;) {
        if (!console.key_waiting()) settle();
        const Key key = console.wait_key();
        if (!view.message.empty()) stale = true;  // a message stands until the next key
        view.message.clear();
        bool took = true;  // the key had an effect; a key that had none rings the bell
        bool same_ranges = false;
        if (key == keys::escape || key == keys::enter) return;
        if (key == keys::down) {
            took = same_ranges = moved(1);
        } else if (key == keys::up) {
            took = same_ranges = moved(-1);
        } else if (key == page_down) {
            took = same_ranges = moved(card_table_rows);
        } else if (key == page_up) {
            took = same_ranges = moved(-card_table_rows);
        } else if (key == char_key('+')) {
            took = change_step(load, view, 1);
        } else if (key == char_key('-')) {
            took = change_step(load, view, -1);
        } else if (key == char_key('u') || key == char_key('U')) {
            change_units(load, view);
        } else if (key == char_key('w') || key == char_key('W')) {
            settle();
            if (ask_wind(console, view)) ask_wind_direction(console, view);
        } else if (key == char_key('m') || key == char_key('M')) {
            settle();
            ask_model(console, load, view);
        } else if (key == char_key('a') || key == char_key('A')) {
            settle();
            ask_air(console, view);
        } else if (key == char_key('v') || key == char_key('V')) {
            settle();
            ask_velocity(console, load, view);
        } else if (key == char_key('p') || key == char_key('P')) {
            settle();
            view.message = "Printing the card";
            draw_range_card(console, load, view);
            console.present();
            print_card(console, printer, load, view);
        } else {
            took = false;
        }
        if (!took) {
            console.bell();
            continue;
        }
        stale = true;
        if (!same_ranges) table.reset();
    }
}

}  // namespace quorvan
