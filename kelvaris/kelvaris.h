// The calculator's main program: main loop with the real-time refresh, the
// menu bar, the exit confirmation, the farewell and the settings file.
#pragma once

#include "console/console.h"
#include "kelvaris/astro.h"

#include <filesystem>
#include <string>

namespace kelvaris {

// Name of the settings file, kept in the program's working folder.
inline constexpr const char* SETTINGSNAME = "KELVARIS.PCK";

// Highlights menu-bar item HC (in BLR) after giving item PHC back its BLGR;
// then PHC = HC.
void HCURSOR(CALCSTATE& s);

// One value of the settings file: exactly 23 characters, a blank or "-",
// one digit, ".", 14 digits, "E", the exponent's sign and 4 digits
// (15 significant digits, rounded).
std::string FMTPCK(long double x);

// Reads LAT, LNG, ELEV and ZTC from the first number of each of the first
// four lines of the file. On failure returns false, leaves the four values
// unchanged and says in error what was wrong (file, line, problem).
bool READSETTINGS(const std::filesystem::path& file, long double& LAT, long double& LNG,
                  long double& ELEV, long double& ZTC, std::string& error);
// Writes the four values to a new file beside the settings file and renames
// it over the old one, so a failed write never leaves a half-written file.
// False (with the reason in error) when it could not be written.
bool WRITESETTINGS(const std::filesystem::path& file, long double LAT, long double LNG,
                   long double ELEV, long double ZTC, std::string& error);

// Runs the calculator on con with KELVARIS.PCK in folder dir, until the user
// quits through "Quit" and "Y"; returns the exit status (0, or 1 when the
// settings could not be written).
int KELVARIS(console::Console& con, const std::filesystem::path& dir);

}  // namespace kelvaris
