// Everything the pointing program keeps for the whole run, and its version:
// the record every screen works on. It knows no screen; the screens and the
// run (program.h) include it.
#pragma once

#include "vosk/catalogue_file.h"
#include "vosk/clock.h"
#include "vosk/screen.h"
#include "vosk/settings.h"
#include "vosk/star.h"

#include "console/console.h"

#include <filesystem>

namespace vosk {

inline constexpr const char* VERSION_TEXT = "21-JAN-2002";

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

}  // namespace vosk
