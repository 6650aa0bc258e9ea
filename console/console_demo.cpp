// console_demo: the console on a real terminal. "console_demo" shows the demo
// screen; "console_demo --keys" reads keys the planner's way (stdio, one key
// without echo) and prints their codes until q. Options: --mono, --quiet.
#include "console/demo_screen.h"
#include "console/line_terminal.h"
#include "console/terminal_console.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    bool keysMode = false;
    console::TerminalOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keys") == 0)
            keysMode = true;
        else if (std::strcmp(argv[i], "--mono") == 0)
            options.monochrome = true;
        else if (std::strcmp(argv[i], "--quiet") == 0)
            options.sound = false;
        else {
            std::fprintf(stderr, "usage: console_demo [--keys] [--mono] [--quiet]\n");
            return 2;
        }
    }
    if (keysMode) {
        std::printf("Press keys (q quits):\n");
        for (;;) {
            const int k = console::readKeyNoEcho();
            if (k < 0 || k == 'q')
                break;
            std::printf("key %d\n", k);
        }
        std::printf("bye\n");
        return 0;
    }
    try {
        console::TerminalConsole term(options);
        console::runDemo(term);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "console_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
