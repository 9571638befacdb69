// The yardstick of the terminal benchmark: starts the terminal library, paints one
// screen of 24 text rows in colour and the title's question, then echoes each key at the
// end of the question until the end of input, blocking in the library's own key read.
#include <curses.h>

#include <clocale>
#include <cstdio>

int main() {
    std::setlocale(LC_ALL, "");
    if (newterm(nullptr, stdout, stdin) == nullptr) return 2;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLACK);
    attron(COLOR_PAIR(1));
    for (int row = 0; row < 22; ++row) {
        char line[81];
        std::snprintf(line, sizeof line, "%-80s",
                      "    A line of text that fills a row of the screen, as a title page does.");
        mvaddstr(row, 0, line);
    }
    mvaddstr(22, 9, "Do you need instructions (Y/N) ? ");
    refresh();
    for (;;) {
        const int key = getch();
        if (key == ERR) break;
        mvaddch(22, 42, key == 127 ? ' ' : static_cast<chtype>(key & 0x7F));
        refresh();
    }
    endwin();
    return 0;
}
