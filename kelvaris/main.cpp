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

}  // namespace

int main(int argc, char** argv) {
    console::TerminalOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--night") == 0) {
            options.night = true;  // reds on black; SUITE_NIGHT=1 does the same
            continue;
        }
        std::fprintf(stderr, "kelvaris takes no arguments but --night\n");
        return 2;
    }
    int status = 0;
    std::string farewell;
    try {
        console::TerminalConsole term(options);
        status = kelvaris::KELVARIS(term, std::filesystem::current_path());
        farewell = farewellText(term);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvaris: %s\n", e.what());
        return 1;
    }
    std::fputs(farewell.c_str(), stdout);
    return status;
}
