// The pointing program's run, from the title screen to the user's screen
// given back.
#pragma once

#include "console/console.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vosk {

// Runs the program on the console: saves the screen, opens the catalogue
// named on the command line (if any), reads vosk.cfg from settingsDir, shows
// the title screen and the zone question, then the main menu until the
// observer quits; the screen is given back on every way out. Returns the
// exit status: 0, or 1 when vosk.cfg cannot be read, with the reason in
// errorMessage for main() to print once the terminal is restored.
int runVosk(console::Console& con, const std::filesystem::path& settingsDir,
            const std::optional<std::string>& catalogueName, std::string& errorMessage);

}  // namespace vosk
