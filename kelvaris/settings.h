// The calculator's settings file KELVARIS.PCK: the site (latitude,
// longitude, elevation) and the zone time correction, one value a line, and
// the limits an entered or stored value must keep.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kelvaris {

// Name of the settings file, kept in the program's working folder.
inline constexpr const char* SETTINGSNAME = "KELVARIS.PCK";

// Largest settings file read, bytes. A file the program writes has 96; a
// larger one is no settings file (a log, an image, a link to a device).
inline constexpr std::size_t SETTINGSMAXBYTES = 4096;

// Largest magnitude an entered angle, time, elevation or epoch year may have
// (degrees, hours, metres or years): far beyond any real entry, and small
// enough that everything derived from it still splits into whole units,
// minutes and seconds for display. A larger entry is ignored like an empty line.
constexpr long double ENTRYLIMIT = 1.0e6L;

// Largest zone time correction the calculator takes, hours: the clock
// reading moves the date across midnight once, so zone time minus the
// correction and the summer hour must stay within a day on either side.
// A larger entry is ignored like an empty line.
constexpr long double ZTCLIMIT = 23.0L;

// True when an entered angle, time, elevation or epoch is finite and within
// ENTRYLIMIT.
bool USABLEENTRY(long double v);

// One value of the settings file: exactly 23 characters, a blank or "-",
// one digit, ".", 14 digits, "E", the exponent's sign and 4 digits
// (15 significant digits, rounded).
std::string FMTPCK(long double x);

// What was found at the settings file's name.
enum class SETTINGSSTATE {
    ABSENT,      // nothing there: the defaults, and the file is written at quit
    READ,        // read: the four values were set
    UNREADABLE,  // a plain file that holds no settings: kept aside at quit
    NOTPLAIN,    // a folder, FIFO, device, dangling link...: left where it is, never written over
};

// Reads LAT, LNG, ELEV and ZTC from the first number of each of the first
// four lines of the file, when it is a plain file of at most SETTINGSMAXBYTES
// (a FIFO or a device is never opened for a wait or an endless read). On any
// result but READ the four values are left unchanged, and for UNREADABLE and
// NOTPLAIN error says what was wrong (file, line, problem).
SETTINGSSTATE READSETTINGS(const std::filesystem::path& file, long double& LAT, long double& LNG, long double& ELEV,
                           long double& ZTC, std::string& error);

// Writes the four values whole or not at all: to an exclusive new file
// beside the settings file, renamed over it when complete (a link there is
// replaced, never written through). False (with the reason in error) when
// it could not be written; the old file is then as it was.
bool WRITESETTINGS(const std::filesystem::path& file, long double LAT, long double LNG, long double ELEV,
                   long double ZTC, std::string& error);

// Moves an unreadable settings file aside to the first free name of
// NAME.bad, NAME.bad.1, NAME.bad.2, ..., never over an earlier one. False
// (with the reason in error) when it could not be moved.
bool KEEPASIDE(const std::filesystem::path& file, std::string& error);

}  // namespace kelvaris
