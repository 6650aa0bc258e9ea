// The site and telescope settings: vosk.cfg in the settings directory, or
// the built-in defaults when there is none; and the zone proposed at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vosk {

struct LOCALPARAMS {
    std::string location = " ";      // site name, at most 40 characters
    double longitude_hours = 0;      // positive to the east
    double latitude_deg = 0;         // positive to the north
    int baseZone = 0;                // hours local time is ahead of UT
    int zone = 0;                    // the zone chosen at start (UT = local time - zone)
    double eastHourAngleCorrection = 0;    // hours, added to the EAST hour angle wheel
    double eastDeclinationCorrection = 0;  // degrees, added to the EAST declination wheel
    double westHourAngleCorrection = 0;    // hours
    double westDeclinationCorrection = 0;  // degrees
    bool noSettingsFile = true;      // the built-in defaults are in use
};

// A settings file that could be opened but not read: which line and why.
struct SettingsError {
    int line = 0;
    std::string message;  // "vosk.cfg, line 2: ..."
};

inline constexpr const char* SETTINGS_FILE_NAME = "vosk.cfg";
inline constexpr std::size_t LOCATION_MAX = 40;

// Fills params from vosk.cfg in settingsDir, or with the built-in defaults
// when the file cannot be opened. A malformed value, or a file that ends
// before the latitude, leaves params unspecified and returns the error.
std::optional<SettingsError> READSETTINGS(const std::filesystem::path& settingsDir, LOCALPARAMS& params);

// The zone proposed at start for the local date. With a settings file: the
// system's current UTC offset (systemOffset_s, seconds) when it is a whole
// number of hours within -12..12, else the file's base zone. With the
// built-in defaults: their base zone plus one hour of summer time from the
// last Sunday of March until the day before the last Sunday of October.
int ZONEDEFAULT(const LOCALPARAMS& params, int day, int month, int year, std::optional<int> systemOffset_s);

}  // namespace vosk
