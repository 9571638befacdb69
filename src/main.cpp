// Picks the real terminal and printer port and runs the session.
#include <cstdio>

int main() {
    std::fputs("quorvan: the program is being built; nothing to run yet\n", stderr);
    return 2;
}
