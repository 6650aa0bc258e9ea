// The star handed to the live display, typed by hand or read from a catalogue.
#pragma once

#include <string>

namespace vosk {

struct TARGETSTAR {
    std::string name;              // at most 20 characters
    double ra_hours = 0;           // at the equinox below
    double dec_deg = 0;            // at the equinox below
    double equinox = 1950.0;       // decimal year of the coordinates
    double eclipseDuration = 0.4;  // days, first to last contact of a minimum
    double totalityDuration = 0;   // days, its flat bottom
    double period = 1.0;           // days
    double epoch = 2450000.0;      // heliocentric Julian Date of a primary minimum
    double secondaryPhase = 0;     // phase of the secondary minimum, 0 = none
    bool ephemeris = false;        // an epoch was given: the phase is shown
};

inline constexpr std::size_t STAR_NAME_MAX = 20;

}  // namespace vosk
