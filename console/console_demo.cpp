// console_demo: the console on a real terminal. "console_demo" shows the demo
// screen; "console_demo --keys" reads keys the planner's way (the line
// terminal, one key without echo) and prints their codes until q. Options:
// --mono, --night, --quiet, and
// for the checks of the terminal's restoration --fail=exit|exception|abort|fault,
// which ends the program that way when q is pressed, with the screen open
// (and, in a sanitizer build, --fail=memory, a memory error; elsewhere that
// option ends at once with status 77).
#include "console/demo_screen.h"
#include "console/line_terminal.h"
#include "console/terminal_console.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

bool knownFailure(const std::string& mode)
{
    return mode == "exit" || mode == "exception" || mode == "abort" || mode == "fault" || mode == "memory";
}

}  // namespace

int main(int argc, char** argv)
{
    bool keysMode = false;
    std::string failure;
    console::TerminalOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keys") == 0)
            keysMode = true;
        else if (std::strcmp(argv[i], "--mono") == 0)
            options.monochrome = true;
        else if (std::strcmp(argv[i], "--night") == 0)
            options.night = true;
        else if (std::strcmp(argv[i], "--quiet") == 0)
            options.sound = false;
        else if (std::strncmp(argv[i], "--fail=", 7) == 0 && knownFailure(argv[i] + 7))
            failure = argv[i] + 7;
        else {
            std::fprintf(stderr, "usage: console_demo [--keys] [--mono] [--night] [--quiet] [--fail=exit|exception|abort|fault|memory]\n");
            return 2;
        }
    }
    if (keysMode) {
        console::LineTerminal keys(std::cin, std::cout, std::cerr, console::LineTerminal::standardOptions());
        keys.write("Press keys (q quits):\n");
        for (;;) {
            const int k = keys.readKey();
            if (k < 0 || k == 'q')
                break;
            keys.write("key " + std::to_string(k) + "\n");
        }
        keys.write("bye\n");
        return 0;
    }
#if !defined(__SANITIZE_ADDRESS__)
    if (failure == "memory") {
        std::fprintf(stderr, "console_demo: --fail=memory needs a sanitizer build\n");
        return 77;
    }
#endif
    if (!failure.empty()) {
        console::TerminalConsole term(options);
        console::runDemo(term);
        if (failure == "exception")
            throw std::runtime_error("uncaught on purpose");
        if (failure == "exit")
            std::exit(3);
        if (failure == "abort")
            std::abort();
        if (failure == "memory") {
            // A read of a freed heap block, for AddressSanitizer to report.
            char* volatile block = new char[4]();
            delete[] block;
            return block[0];
        }
        // A real processor fault: a store into a page that allows nothing.
        void* page = mmap(nullptr, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
        return 1;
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
