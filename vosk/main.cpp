// vosk [catalogue]: the telescope pointing assistant on the terminal.
#include "vosk/program.h"
#include "vosk/vosk.h"

#include "console/terminal_console.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace {

void usage(std::FILE* out)
{
    std::fputs("usage: vosk [catalogue]\n"
               "  Telescope pointing assistant: the readings of the hour angle and declination\n"
               "  wheels for a star typed by hand or chosen from a star catalogue, live.\n"
               "  catalogue   star catalogue file to open at start (\".cat\" is added when the\n"
               "              name has no extension)\n"
               "  vosk.cfg in the current directory holds the site; without it the built-in\n"
               "  site is used.\n"
               "  --night     the night palette, reds on black (SUITE_NIGHT=1 does the same)\n"
               "  --help      this text\n"
               "  --version   the version\n",
               out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> catalogue;
    console::TerminalOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--night") == 0) {
            options.night = true;
            continue;
        }
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("vosk, version %s\n", vosk::VERSION_TEXT);
            return 0;
        }
        if (arg[0] == '-' && arg[1] == '-') {
            std::fprintf(stderr, "vosk: unknown option %s\n", arg);
            usage(stderr);
            return 2;
        }
        if (catalogue) {
            std::fprintf(stderr, "vosk: only one catalogue may be named\n");
            usage(stderr);
            return 2;
        }
        catalogue = arg;
    }

    std::string error;
    int status = 0;
    try {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        console::TerminalConsole term(options);
        status = vosk::runVosk(term, ec ? std::filesystem::path(".") : here, catalogue, error);
    } catch (const std::exception& e) {
        // The terminal is given back by the console's destructor before this runs.
        std::fprintf(stderr, "vosk: %s\n", e.what());
        return 1;
    }
    if (!error.empty())
        std::fprintf(stderr, "vosk: %s\n", error.c_str());
    return status;
}
