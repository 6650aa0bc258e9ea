// The pointing program as a whole: its state for the run, its start, and
// the run from the title screen to the user's screen given back.
#pragma once

#include "vosk/catalogue_file.h"
#include "vosk/clock.h"
#include "vosk/screen.h"
#include "vosk/settings.h"
#include "vosk/star.h"

#include "console/console.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vosk {

inline constexpr const char* VERSION_TEXT = "21-JAN-2002";

// Everything the program keeps for the whole run.
struct VOSK {
    explicit VOSK(console::Console& c) : con(c), colours(chooseColours(c.monochrome())) {}
    console::Console& con;
    std::filesystem::path settingsDir;  // where vosk.cfg and relative catalogue names are found
    Colours colours;
    LOCALPARAMS params;
    TIMESTATE time;
    OPENCATALOGUEFILE catalogue;
    TARGETSTAR lastStar;
    bool hasLastStar = false;
    char side = 'E';       // the telescope stands EAST or WEST of the pier
    bool soundOn = false;  // the minute beep of the live display
};

// Runs the program on the console: saves the screen, opens the catalogue
// named on the command line (if any), reads vosk.cfg from settingsDir, shows
// the title screen and the zone question, then the main menu until the
// observer quits; the screen is given back on every way out. Returns the
// exit status: 0, or 1 when vosk.cfg cannot be read, with the reason in
// errorMessage for main() to print once the terminal is restored.
int runVosk(console::Console& con, const std::filesystem::path& settingsDir,
            const std::optional<std::string>& catalogueName, std::string& errorMessage);

}  // namespace vosk
