// zorv [catalogue file]: the minima planner of one site build. The build's
// site is chosen at compile time by ZORV_SITE (SITE_A ... SITE_E).
#include "console/line_terminal.h"
#include "zorv/dialogue.h"
#include "zorv/planner.h"
#include "zorv/sites/sites.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::optional<std::string> catalogue;
    if (argc > 1)
        catalogue = argv[1];

    const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    zorv::StreamDialogue dialogue(std::cin, std::cout, std::cerr,
                                  {console::stdinIsTerminal(), outputIsTerminal, true, outputIsTerminal, 0});
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec)
        here = ".";
    const int status = zorv::RUNPLANNER(zorv::ZORV_SITE, dialogue, here, catalogue);
    if (outputIsTerminal)
        std::cout << "\r\n";  // the shell's prompt on a line of its own
    std::cout.flush();
    return status;
}
