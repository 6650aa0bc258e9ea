// kelvaris: the astronomical calculator on the terminal. Takes no arguments;
// reads and writes KELVARIS.PCK in the current directory.
#include "console/cp437.h"
#include "console/terminal_console.h"
#include "kelvaris/kelvaris.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The rows of the farewell screen that hold text, as UTF-8 lines with their
// trailing blanks cut, so they can stay on the user's own screen once the
// calculator's screen is put away.
std::string farewellText(const console::Console& con) {
    std::string out;
    int lastRow = 0;
    for (int row = 1; row <= console::ROWS; ++row)
        for (int col = 1; col <= console::COLUMNS; ++col)
            if (con.cell(col, row).ch != ' ') lastRow = row;
    for (int row = 1; row <= lastRow; ++row) {
        std::string line;
        for (int col = 1; col <= console::COLUMNS; ++col) appendUtf8(line, console::cp437ToUnicode(con.cell(col, row).ch));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

void usage(std::FILE* out) {
    std::fputs("usage: kelvaris\n"
               "  The astronomical calculator: time scales, sidereal time, the Sun, the Earth's\n"
               "  orbit, the radial-velocity correction and a star's coordinates for a date and\n"
               "  time at the site of KELVARIS.PCK in the current directory (written at quit).\n"
               "  Keys: Left and Right choose a menu, Enter opens it; in a menu Up and Down\n"
               "  choose an item, Enter alters it, Esc leaves; Quit and Y end the program.\n"
               "  --night     the night palette: reds on black (SUITE_NIGHT=1 does the same)\n"
               "  --help      this text\n"
               "  --version   the version\n",
               out);
}

}  // namespace

int main(int argc, char** argv) {
    console::TerminalOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("kelvaris, version %s\n", kelvaris::VERSIONTEXT);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--night") {
            options.night = true;  // reds on black; SUITE_NIGHT=1 does the same
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
            std::fprintf(stderr, "kelvaris: unknown option %s\n", arg.c_str());
        else
            std::fprintf(stderr, "kelvaris: takes no file or other argument (%s)\n", arg.c_str());
        usage(stderr);
        return 2;
    }
    int status = 0;
    std::string farewell;
    try {
        console::TerminalConsole term(options);
        status = kelvaris::KELVARIS(term, std::filesystem::current_path(), term.soundEnabled());
        farewell = farewellText(term);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvaris: %s\n", e.what());
        return 1;
    }
    std::fputs(farewell.c_str(), stdout);
    return status;
}
