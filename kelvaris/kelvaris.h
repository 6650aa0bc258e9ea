// The calculator's main program: main loop with the real-time refresh, the
// menu bar, the exit confirmation, the farewell and the settings file.
#pragma once

#include "console/console.h"
#include "kelvaris/astro.h"

#include <filesystem>
#include <string>

namespace kelvaris {

// The version the banner shows ("V 1 . 0 3").
inline constexpr const char* VERSIONTEXT = "1.03";

// Highlights menu-bar item HC (in BLR) after giving item PHC back its BLGR;
// then PHC = HC.
void HCURSOR(CALCSTATE& s);

// Runs the calculator on con with KELVARIS.PCK in folder dir, until the user
// quits through "Quit" and "Y"; returns the exit status (0, or 1 when the
// settings could not be written). sound false: the console's speaker is off.
int KELVARIS(console::Console& con, const std::filesystem::path& dir, bool sound = true);

}  // namespace kelvaris
